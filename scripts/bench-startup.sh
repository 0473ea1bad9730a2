#!/usr/bin/env bash
# bench-startup.sh [runs]: how long the program takes to its first frame, against an empty
# 1020x700 Qt Widgets window (bench/EmptyWindow.cpp) on the same machine. Both are started alternately,
# runs times each (default 30), under QT_QPA_PLATFORM=offscreen and under Xvfb; the script prints the
# medians and their ratio per platform. Each program times itself from the launch time handed to it in
# VVM_FIRST_FRAME_SINCE to the end of its first expose event (app/FirstFrameProbe), then ends at once;
# it also gives the processor time all its threads used until then, and the main thread's own, which a
# busy machine distorts least (the way to the first frame runs on the main thread; helper threads work
# beside it).
# A benchmark, not a test: run it on an otherwise idle machine and compare ratios, not seconds. BENCH_DIR
# names the build folder.
set -euo pipefail
export LC_ALL=C # $EPOCHREALTIME and printf use the locale's decimal separator
runs=${1:-30}
source "$(dirname "$0")/bench-folder.sh"
program=$bench_dir/program/VornVuzozaMouse
yardstick=$bench_dir/bench/vvm_bench_emptywindow

# A home of its own: the program's per-user files and its single-instance lock stay out of the user's.
home=$(mktemp -d)
mkdir -m 700 "$home/runtime"
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$home"
}
trap cleanup EXIT

# Seconds from launch to the first frame of the command given, and the processor seconds used until then.
first_frame() {
    local since=$EPOCHREALTIME out
    out=$(env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
              XDG_RUNTIME_DIR="$home/runtime" \
              VVM_FIRST_FRAME_SINCE="$since" "$@" 2>"$home/stderr" | sed -n 's/^first-frame //p')
    if [ -z "$out" ]; then
        echo "bench-startup: $1 reported no first frame; its last messages:" >&2
        tail -n 5 "$home/stderr" >&2
        exit 1
    fi
    echo "$out"
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Runs both alternately (which goes first alternates too) and prints one line of results.
measure() {
    local name=$1 i e r empty=() real=()
    # Warm-up: file caches, fonts and the program's first-start folders.
    e=$(first_frame "$yardstick")
    r=$(first_frame "$program")
    for ((i = 0; i < runs; i++)); do
        if ((i % 2)); then
            r=$(first_frame "$program")
            e=$(first_frame "$yardstick")
        else
            e=$(first_frame "$yardstick")
            r=$(first_frame "$program")
        fi
        empty+=("$e")
        real+=("$r")
    done
    local column e r line="$name $runs"
    # Per column: the empty window's median, the program's median and their ratio.
    for column in 1 2 3; do
        e=$(printf '%s\n' "${empty[@]}" | cut -d' ' -f$column | median)
        r=$(printf '%s\n' "${real[@]}" | cut -d' ' -f$column | median)
        line+=" $e $r $(awk -v a="$r" -v b="$e" 'BEGIN { print a / b }')"
    done
    # shellcheck disable=SC2086 # the line is split into printf's arguments on purpose
    printf '%-10s %5d %9.4f %9.4f %6.2f %9.4f %9.4f %6.2f %9.4f %9.4f %6.2f\n' $line
}

printf '%-10s %5s %9s %9s %6s %9s %9s %6s %9s %9s %6s\n' platform runs "empty" program ratio "empty cpu" \
    "cpu" ratio "empty main" "main" ratio
QT_QPA_PLATFORM=offscreen measure offscreen

if command -v Xvfb >/dev/null; then
    # -displayfd: Xvfb picks a free display and writes its number once it accepts clients.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$home/display" 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq 200); do
        [ -s "$home/display" ] && break
        sleep 0.05
    done
    DISPLAY=:$(head -n 1 "$home/display") QT_QPA_PLATFORM=xcb measure xvfb
else
    echo "xvfb: Xvfb not installed (apt-get install xvfb)"
fi
