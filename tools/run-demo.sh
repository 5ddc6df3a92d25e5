#!/usr/bin/env bash
# Installs what is needed, builds, and runs the client. Without a display it runs under Xvfb and
# saves a screenshot to .demo/screenshot.png.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/tools/install-packages.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j "$(nproc)"

demo="$top/.demo"
mkdir -p "$demo/home" "$demo/config" "$demo/data"
export HOME="$demo/home" XDG_CONFIG_HOME="$demo/config" XDG_DATA_HOME="$demo/data"

if [ -n "${DISPLAY:-}" ]; then
    exec "$top/build/Jolvane"
fi
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    "$1" & app=$!
    sleep 6
    import -window root "$2/screenshot.png"
    kill $app 2>/dev/null || true
    wait $app 2>/dev/null || true
' _ "$top/build/Jolvane" "$demo"
echo "No display: the demo ran under Xvfb; its screenshot is $demo/screenshot.png"
