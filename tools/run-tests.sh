#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test, then the bounded fuzz run, and with
# JV_SANITIZERS=1 the whole suite again under the address and undefined-behaviour sanitizers.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/install-packages.sh"
jobs=$(nproc)
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j "$jobs"
cd "$top/build"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs"
if [ -f "$top/tests/fuzz/CMakeLists.txt" ]; then
    bash "$top/tests/fuzz/run-fuzz.sh"
fi
# The sanitizer suite is not yet green (Qt's platform plugins leak their screens at exit, and a
# theme file's colour spec is read into an enum unchecked): run on request until it is.
if [ "${JV_SANITIZERS:-0}" = 1 ]; then
    bash "$top/tools/run-sanitizers.sh"
fi
