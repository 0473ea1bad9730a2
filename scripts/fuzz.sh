#!/usr/bin/env bash
# fuzz.sh [seconds]: builds the fuzz targets (fuzz/) with clang and libFuzzer in build-fuzz, then runs
# each for that many seconds (default 60) on its seeds, with fuzz/dict/<target>.dict where there is one. A
# crash, an input that takes over 10 s or a process over 2 GB fails the run; the input that did it is left
# in build-fuzz/fuzz-run/<target>/findings/. New corpus entries go to $FUZZ_CORPUS/<target>/ (default
# ~/.cache/vorn-vuzoza-mouse-fuzz), outside the repository and the build folder, so every run, from any
# checkout, starts where the last one stopped. Once its fault is mended, keep a finding as a regression
# input in fuzz/crashes/<target>/.
# FUZZ_TARGETS="ConfigIni Language" runs only those; FUZZ_JOBS=n runs n targets side by side;
# FUZZ_LEAKS=1 also checks for leaks (much slower: Qt's and the library's caches grow during a run).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=${1:-60}
build="$root/build-fuzz"
run="$build/fuzz-run"
corpus_root=${FUZZ_CORPUS:-${XDG_CACHE_HOME:-$HOME/.cache}/vorn-vuzoza-mouse-fuzz}

"$root/scripts/install-deps.sh"
packages=(clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

export CCACHE_BASEDIR="$root"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
          -DVVM_FUZZ=ON -DVVM_TESTS=OFF
fi
cmake --build "$build" --parallel "${VVM_JOBS:-$(nproc)}" --target vvm_fuzz

targets=${FUZZ_TARGETS:-$(cd "$build/fuzz" && ls ./*.seeds | sed 's|^\./||; s|\.seeds$||')}

fuzz_one() {
    local target=$1
    local dir="$run/$target"
    local corpus="$corpus_root/$target"
    rm -rf "$dir/seeds" "$dir/findings"
    mkdir -p "$dir/seeds" "$corpus" "$dir/findings"
    local dict=()
    if [ -f "$root/fuzz/dict/$target.dict" ]; then dict=(-dict="$root/fuzz/dict/$target.dict"); fi
    # libFuzzer fuzzes from folders only: the seed files and folders are copied into one.
    while IFS= read -r seed; do
        [ -n "$seed" ] || continue
        if [ -d "$seed" ]; then
            find "$seed" -type f -exec cp -t "$dir/seeds" {} +
        elif [ -f "$seed" ]; then
            cp "$seed" "$dir/seeds/"
        fi
    done < "$build/fuzz/$target.seeds"
    echo "== $target: ${seconds} s"
    # The program folder holds the shipped files the targets read besides their input.
    if (cd "$build/program" && ASAN_OPTIONS=abort_on_error=0 \
            "./fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -detect_leaks="${FUZZ_LEAKS:-0}" \
            -artifact_prefix="$dir/findings/" -print_final_stats=1 "${dict[@]}" "$corpus" "$dir/seeds") \
            > "$dir/log.txt" 2>&1; then
        echo "== $target: passed ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/log.txt" | grep -o '[0-9]*$') runs)"
    else
        echo "== $target: FAILED, see $dir/log.txt and $dir/findings/"
        tail -n 40 "$dir/log.txt"
        return 1
    fi
}

failed=()
jobs=${FUZZ_JOBS:-1}
if [ "$jobs" -gt 1 ]; then
    export -f fuzz_one
    export run build seconds root corpus_root
    printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'fuzz_one {}' || failed+=(some)
else
    for target in $targets; do
        fuzz_one "$target" || failed+=("$target")
    done
fi
if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing found faults: ${failed[*]}"
    exit 1
fi
echo "Every target ran ${seconds} s without a fault."
