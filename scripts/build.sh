#!/usr/bin/env bash
# build.sh <build dir> [cmake options...]: configures (again when options are given) and builds.
set -euo pipefail
dir=$1; shift
# Lets ccache share objects between checkouts of the tree.
export CCACHE_BASEDIR="$(cd "$(dirname "$0")/.." && pwd)"
export CCACHE_NOHASHDIR=1
if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
elif [ $# -gt 0 ]; then
    # A folder configured earlier with other options (./run.sh leaves the tests out) takes these.
    cmake -S "$(dirname "$0")/.." -B "$dir" "$@"
fi
# VVM_JOBS limits the build jobs where several builds share the machine.
cmake --build "$dir" --parallel "${VVM_JOBS:-$(nproc)}"
