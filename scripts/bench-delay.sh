#!/usr/bin/env bash
# bench-delay.sh: how late a 10 ms timer on the GUI thread comes (p50, p99, max) in the two seconds after
# start, while a device opens, while it switches its profile and while a configuration is imported, and the
# resident memory at the selection page and with the device open; each beside the empty window's
# (bench/EmptyWindow.cpp), from the same run. Then the same with the cable mouse holding a macro on every
# button but the left one (bench/MacroMouse.cpp writes its devices file): its opening, its profile switch and
# the import each fill every macro file, nothing in them edited.
# A benchmark, not a test: run it on an otherwise idle machine. BENCH_DIR names the build folder.
set -euo pipefail
source "$(dirname "$0")/bench-common.sh"

bench_gui pages

echo
echo "The cable mouse with a macro on every button but the left one:"
mkdir "$bench_home/macro-mouse"
"$bench_dir/program/vvm_bench_macromouse" "$bench_home/macro-mouse"
VVM_SIM_DEVICES="$bench_home/macro-mouse/devices.ini" bench_gui pages
