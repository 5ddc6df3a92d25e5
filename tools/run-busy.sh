#!/usr/bin/env bash
# Runs a command with the machine loaded, to show that the tests wait for causes and not for a
# time: one busy process per core (JV_BUSY sets another count) runs beside it, each a small loop
# started here and ended by its pid when the command ends. Without a command it runs the normal
# suite in build/, which must be built already. The command's exit status is the script's.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
count="${JV_BUSY:-$(nproc)}"
pids=()
stop() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
}
trap stop EXIT
for ((i = 0; i < count; ++i)); do
    (while :; do :; done) &
    pids+=("$!")
done
if [ $# -eq 0 ]; then
    cd "$top/build"
    set -- xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "${JV_JOBS:-$(nproc)}"
fi
"$@"
