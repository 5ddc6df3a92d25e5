#!/usr/bin/env bash
# Builds the whole program and test suite in build-asan/ with AddressSanitizer (leaks included)
# and UndefinedBehaviorSanitizer, and runs every test with them. gcc, as for the normal build, so
# that the same warnings hold; any sanitizer report fails its test and so the script.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-asan"
jobs="${JV_JOBS:-$(nproc)}"
sanitize="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
# The leak check stops every thread to scan them, and its tracer crashes on the web engine's
# threads: the browser tests run with both sanitizers but without the leak check at exit.
browser_options="detect_leaks=0:detect_stack_use_after_return=0"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# Everything runs several times slower: the time each test may take and the limits of the
# tests' waits are raised to match. Line tables are all the reports need: every test program
# carries its own copy of the library, and with full debug information the build took 7 GB of
# disk instead of 3.
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS="$sanitize" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" -DJV_TEST_TIMEOUT=900 \
    -DJV_TEST_WAIT_SCALE=4 \
    -DJV_BROWSER_TEST_ASAN_OPTIONS="$browser_options" >/dev/null
cmake --build "$build" -j "$jobs"

supp="$top/tests/sanitizer"
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs"
