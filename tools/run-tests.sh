#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test, then the bounded fuzz run and the whole
# suite again under the address, leak and undefined-behaviour sanitizers (JV_SANITIZERS=0 skips
# that last step for a quicker run by hand).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/install-packages.sh"
# The three builds take about 9 GB of disk (build/ 4.7 GB, build-asan/ 3.8 GB, build-fuzz/
# 0.3 GB): the free space is printed, for a failed link to be read by.
df -h "$top" | tail -n 1
jobs=$(nproc)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$top/build" -j "$jobs"
cd "$top/build"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs"
if [ -f "$top/tests/fuzz/CMakeLists.txt" ]; then
    bash "$top/tests/fuzz/run-fuzz.sh"
fi
if [ "${JV_SANITIZERS:-1}" != 0 ]; then
    bash "$top/tools/run-sanitizers.sh"
fi
