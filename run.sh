#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the simulated devices.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# build/ keeps the options it has: a test build stays one, and its tests are built with the program. A new
# folder is configured without the tests.
if [ -f build/CMakeCache.txt ]; then
    ./scripts/build.sh build
else
    ./scripts/build.sh build -DVVM_TESTS=OFF
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: starting under a virtual X server (xvfb-run)."
    exec xvfb-run -a build/program/VornVuzozaMouse "$@"
fi
exec build/program/VornVuzozaMouse "$@"
