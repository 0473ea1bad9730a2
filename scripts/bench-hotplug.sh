#!/usr/bin/env bash
# bench-hotplug.sh: hot-plug storms on the selection page, 100 and 1,000 calls a second for 10 s: how late
# a 10 ms timer on the GUI thread comes during each and in the second after (p50, p99, max), beside the
# empty window idling (bench/EmptyWindow.cpp) in the same run; when the window was idle again after each;
# the resident memory's growth over 10,000 calls; then a storm of 1,000 calls a second with a device open.
# A benchmark, not a test: run it on an otherwise idle machine. BENCH_DIR names the build folder.
set -euo pipefail
source "$(dirname "$0")/bench-common.sh"

bench_gui storm
