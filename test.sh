#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: first the normal build, then the
# AddressSanitizer + UndefinedBehaviorSanitizer build (skip it with --quick).
set -euo pipefail
cd "$(dirname "$0")"
quick=0
[ "${1:-}" = "--quick" ] && quick=1

./scripts/install-deps.sh
jobs=$(nproc)

./scripts/build.sh build -DVVM_TESTS=ON
# A build without tests must fail here, not pass on "No tests were found".
(cd build && ctest --output-on-failure --no-tests=error --parallel "$jobs")

if [ $quick -eq 0 ]; then
    ./scripts/build.sh build-asan -DVVM_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DVVM_TESTS=ON
    (cd build-asan && ctest --output-on-failure --no-tests=error --parallel "$jobs" -LE slow)
fi
