#!/usr/bin/env bash
# Builds the fuzz targets in build-fuzz/ with clang, AddressSanitizer and libFuzzer, and runs
# each on its committed seed corpus for a bounded time. Any crash or finding fails the script.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build="$top/build-fuzz"
seconds="${JV_FUZZ_SECONDS:-60}"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DJV_BUILD_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null

targets=()
for src in "$top"/tests/fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$src" .cpp)")
done
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$top/tests/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
for target in "${targets[@]}"; do
    seeds="$top/tests/fuzz/corpus/${target#fuzz_}"
    # New inputs go to a scratch corpus; the committed seeds are only read.
    scratch=$(mktemp -d)
    echo "fuzzing $target for ${seconds}s"
    log="$build/$target.log"
    dict=()
    [ -f "$top/tests/fuzz/${target#fuzz_}.dict" ] && dict=(-dict="$top/tests/fuzz/${target#fuzz_}.dict")
    if ! "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len=4096 "${dict[@]}" \
        -artifact_prefix="$build/$target-" -print_final_stats=1 "$scratch" "$seeds" \
        >"$log" 2>&1; then
        rm -rf "$scratch"
        tail -n 60 "$log" >&2
        echo "$target failed; the input is in $build/$target-*, the whole log in $log" >&2
        exit 1
    fi
    grep -E '^stat::number_of_executed_units|^Done ' "$log" || true
    rm -rf "$scratch"
done
