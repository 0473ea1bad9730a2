# Sourced by the bench-*.sh scripts: builds the benchmark folder, gives each run a home of its own and prints
# the program's figures beside the empty window's (bench/EmptyWindow.cpp), measured in the same run.
export LC_ALL=C
source "$(dirname "$0")/bench-folder.sh"
bench_home=$(mktemp -d)
trap 'rm -rf "$bench_home"' EXIT
mkdir -m 700 "$bench_home/runtime"

# Runs a command offscreen in the benchmark home; its output goes to stdout.
bench_run() {
    rm -rf "$bench_home/data" "$bench_home/config"
    env HOME="$bench_home" XDG_DATA_HOME="$bench_home/data" XDG_CONFIG_HOME="$bench_home/config" \
        XDG_RUNTIME_DIR="$bench_home/runtime" QT_QPA_PLATFORM=offscreen "$@" 2>"$bench_home/stderr"
}

# The empty window idling for the given milliseconds: "rss-kib N" and "idle p50 .. p99 .. max .. ticks ..".
bench_empty() {
    VVM_BENCH_IDLE_MS=$1 bench_run "$bench_dir/bench/vvm_bench_emptywindow"
}

# Prints the probe lines of the program's output ($1) against the empty window's idle line in $2.
bench_delays() {
    awk -v empty="$2" '
        BEGIN {
            split(empty, e, " ")
            printf "%-14s %8s %8s %8s %6s %7s   %s\n", "ms late", "p50", "p99", "max", "ticks", "max at",
                   "ratio to the empty window (p50 p99 max)"
            printf "%-14s %8.2f %8.2f %8.2f %6d %7d\n", "empty idle", e[3], e[5], e[7], e[9], e[11]
        }
        $2 == "p50" {
            printf "%-14s %8.2f %8.2f %8.2f %6d %7d   %.2f %.2f %.2f\n", $1, $3, $5, $7, $9, $11,
                   $3 / (e[3] > 0.01 ? e[3] : 0.01), $5 / (e[5] > 0.01 ? e[5] : 0.01), $7 / (e[7] > 0.01 ? e[7] : 0.01)
        }
        $1 ~ /-ms$/ { printf "%-28s %s\n", $1, $2 }' <<<"$1"
}

# Prints the resident-memory lines of the program's output ($1, in KiB) against the empty window's ($2, KiB), in
# MB: each name says MB for the KiB the program wrote.
bench_memory() {
    awk -v empty="$2" '
        { name = $1; sub(/-kib/, "-mb", name) }
        $1 ~ /^rss-.*-kib$/ {
            printf "%-22s %8.1f MB   empty window %6.1f MB   +%5.1f MB   ratio %.2f\n", name, $2 / 1024, empty / 1024,
                   ($2 - empty) / 1024, $2 / empty
        }
        $1 ~ /^growth-kib/ { printf "%-30s %+8.2f MB\n", name, $2 / 1024 }' <<<"$1"
}

bench_load() {
    echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
}

# The whole run of one bench/GuiBench mode ($1): the empty window idling 10 s, then the program; the load
# before and after, since the machine's other work shows in every figure.
bench_gui() {
    bench_load
    local empty program
    empty=$(bench_empty 10000)
    program=$(bench_run "$bench_dir/program/vvm_bench_gui" "$1")
    bench_delays "$program" "$(grep '^idle ' <<<"$empty")"
    bench_memory "$program" "$(awk '$1 == "rss-kib" { print $2 }' <<<"$empty")"
    grep '^notices\|^error' <<<"$program" || true
    bench_load
}
