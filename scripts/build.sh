#!/usr/bin/env bash
# build.sh <build dir> [cmake options...]: configures (again when an option given differs from the folder's, or
# when an earlier configure was stopped before it generated the build files) and builds every target of the folder.
set -euo pipefail
dir=$1; shift
# Lets ccache share objects between checkouts of the tree.
export CCACHE_BASEDIR="$(cd "$(dirname "$0")/.." && pwd)"
export CCACHE_NOHASHDIR=1

# True when every option is a -DNAME=VALUE (or -DNAME:TYPE=VALUE) the folder's cache already holds.
options_held() {
    local option name value
    for option in "$@"; do
        [[ $option == -D*=* ]] || return 1
        name=${option#-D}; name=${name%%=*}; name=${name%%:*}
        value=${option#*=}
        awk -F= -v name="$name" -v value="$value" '
            { key = $1; sub(/:.*/, "", key) }
            key == name { found = 1; held = substr($0, length($1) + 2) == value }
            END { exit !(found && held) }' "$dir/CMakeCache.txt" || return 1
    done
}

# True when the folder has the file its generator builds from. A configure stopped before it generated leaves a
# cache without one.
generated() {
    local generator
    generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$dir/CMakeCache.txt")
    case $generator in
    Ninja*) [ -f "$dir/build.ninja" ] ;;
    *Makefiles) [ -f "$dir/Makefile" ] ;;
    *) true ;;
    esac
}

if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
elif ! generated || { [ $# -gt 0 ] && ! options_held "$@"; }; then
    cmake -S "$(dirname "$0")/.." -B "$dir" "$@"
fi
# VVM_JOBS limits the build jobs where several builds share the machine.
cmake --build "$dir" --parallel "${VVM_JOBS:-$(nproc)}"
