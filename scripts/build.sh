#!/usr/bin/env bash
# build.sh <build dir> [cmake options...]: configures once and builds.
set -euo pipefail
dir=$1; shift
if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$(dirname "$0")/.." -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
cmake --build "$dir" --parallel "$(nproc)"
