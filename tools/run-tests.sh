#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test, then the bounded fuzz run and the whole
# suite again under the address, leak and undefined-behaviour sanitizers (JV_SANITIZERS=0 skips
# that last step for a quicker run by hand). It ends with a summary of each stage and the time it
# took; its last line counts the tests of all stages as "N passed, N failed", and the exit status
# is not 0 when any stage failed.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
logs="$top/build/test-logs"
started=$(date +%s)
jobs=$(nproc)

# One line per stage for the summary; the counts of every stage's tests.
summary=()
passed=0
failed=0
stage_failed=0

took() {
    local seconds=$(($(date +%s) - $1))
    if [ "$seconds" -ge 60 ]; then
        echo "$((seconds / 60)) min $((seconds % 60)) s"
    else
        echo "$seconds s"
    fi
}

note() { summary+=("$(printf '%-12s %s' "$1:" "$2")"); }

# A stage's counts, from ctest's closing line ("95% tests passed, 6 tests failed out of 120");
# a stage that failed before its tests ran counts as one failed test.
count_ctest() {
    local name=$1 status=$2 log=$3 begun=$4 line total bad
    line=$(grep -Eo '[0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    if [ -n "$line" ]; then
        bad=${line%% *}
        total=${line##* }
        passed=$((passed + total - bad))
        failed=$((failed + bad))
        note "$name" "$((total - bad)) passed, $bad failed ($(took "$begun"))"
        [ "$status" -eq 0 ] && [ "$bad" -eq 0 ] && return 0
    else
        failed=$((failed + 1))
        note "$name" "failed before its tests ran ($(took "$begun")); see $log"
    fi
    stage_failed=1
    return 1
}

# The fuzz stage names each target as it starts it and stops at the first that fails.
count_fuzz() {
    local status=$1 log=$2 begun=$3 run
    run=$(grep -Ec '^fuzzing fuzz_[A-Za-z0-9_]+ for ' "$log")
    if [ "$status" -eq 0 ]; then
        passed=$((passed + run))
        note fuzz "$run targets run, 0 failed ($(took "$begun"))"
        return 0
    fi
    stage_failed=1
    failed=$((failed + 1))
    if [ "$run" -eq 0 ]; then
        note fuzz "failed before any target ran ($(took "$begun")); see $log"
    else
        passed=$((passed + run - 1))
        note fuzz "$run targets run, 1 failed ($(took "$begun")); see $log"
    fi
    return 1
}

# Whatever ends the script, a failed step included, the summary comes last.
finish() {
    local status=$?
    trap - EXIT
    [ "$status" -ne 0 ] && stage_failed=1
    # A step that failed before any test ran (the packages, the build) counts as one failed.
    [ "$stage_failed" -ne 0 ] && [ "$failed" -eq 0 ] && failed=1
    echo
    echo "run-tests.sh: summary"
    local line
    for line in "${summary[@]}"; do
        echo "  $line"
    done
    echo "  all stages took $(took "$started")"
    echo "$passed passed, $failed failed"
    [ "$stage_failed" -eq 0 ] || exit 1
    exit 0
}
trap finish EXIT

# The build and its set-up: without them there is nothing to test.
begun=$(date +%s)
if ! bash "$top/tools/install-packages.sh"; then
    note packages "failed ($(took "$begun"))"
    exit 1
fi
# The three builds take about 9 GB of disk (build/ 4.7 GB, build-asan/ 3.8 GB, build-fuzz/
# 0.3 GB): the free space is printed, for a failed link to be read by.
df -h "$top" | tail -n 1
begun=$(date +%s)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if ! cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    >/dev/null || ! cmake --build "$top/build" -j "$jobs"; then
    note build "failed ($(took "$begun"))"
    exit 1
fi
note build "done ($(took "$begun"))"
mkdir -p "$logs"

begun=$(date +%s)
status=0
(cd "$top/build" && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure \
    -j "$jobs") 2>&1 | tee "$logs/tests.log" || status=$?
count_ctest tests "$status" "$logs/tests.log" "$begun"

# The later stages take minutes each (the sanitizer suite far longer): after a failed stage
# they are not run, and the failure is not kept waiting for them.
if [ -f "$top/tests/fuzz/CMakeLists.txt" ]; then
    if [ "$stage_failed" -ne 0 ]; then
        note fuzz "not run: an earlier stage failed"
    else
        begun=$(date +%s)
        status=0
        bash "$top/tests/fuzz/run-fuzz.sh" 2>&1 | tee "$logs/fuzz.log" || status=$?
        count_fuzz "$status" "$logs/fuzz.log" "$begun"
    fi
fi
if [ "${JV_SANITIZERS:-1}" = 0 ]; then
    note sanitizers "skipped (JV_SANITIZERS=0)"
elif [ "$stage_failed" -ne 0 ]; then
    note sanitizers "not run: an earlier stage failed"
else
    begun=$(date +%s)
    status=0
    bash "$top/tools/run-sanitizers.sh" 2>&1 | tee "$logs/sanitizers.log" || status=$?
    count_ctest sanitizers "$status" "$logs/sanitizers.log" "$begun"
fi
