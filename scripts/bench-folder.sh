# Sourced by the bench-*.sh scripts: builds the benchmarks' folder, BENCH_DIR (build-bench by default), and
# leaves bench_dir naming it. A new folder is configured without the tests. A folder configured before (the
# test build, say) keeps its options and is built whole, so the tests in it are never older than their sources.
# The build's progress goes to stderr, so a first build is not silent and the figures on stdout stay clean.
bench_dir=${BENCH_DIR:-build-bench}
cd "$(dirname "$0")/.."
if [ -f "$bench_dir/CMakeCache.txt" ]; then
    ./scripts/build.sh "$bench_dir" >&2
else
    ./scripts/build.sh "$bench_dir" -DVVM_TESTS=OFF >&2
fi
