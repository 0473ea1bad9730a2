#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the simulated devices.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh build -DVVM_TESTS=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: starting under a virtual X server (xvfb-run)."
    exec xvfb-run -a build/program/VornVuzozaMouse "$@"
fi
exec build/program/VornVuzozaMouse "$@"
