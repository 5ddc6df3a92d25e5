#!/usr/bin/env bash
# Installs what is needed, builds, starts the scripted demo server on loopback and runs the client
# logged in to it ("Jolvane demo demo DEMO"). Without a display the client runs under Xvfb and
# a screenshot is saved to .demo/screenshot.png.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build"
say() { echo "run-demo.sh: $*"; }
say "installing the packages the build and the demo need"
bash "$top/tools/install-packages.sh"
say "configuring the build in $build"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
# Only what the demo runs: the client and its browser module, the demo server with its test
# certificates, the settings tool, and the resources and style sheets laid out beside the client.
# The tests and benchmarks are left for run-tests.sh.
say "building the client, its browser module, the demo server and the settings tool"
cmake --build "$build" -j "$(nproc)" --target Jolvane jvbrowser jvtestserver_app makesettings \
    jv_test_certs jv_install_folders

# A private world for the demo: its own home, configuration and data folders.
demo="$top/.demo"
rm -rf "$demo"
mkdir -p "$demo/home" "$demo/config/JolvaneLLC" "$demo/data" "$demo/runtime"
chmod 700 "$demo/runtime"
export HOME="$demo/home" XDG_CONFIG_HOME="$demo/config" XDG_DATA_HOME="$demo/data" \
    XDG_RUNTIME_DIR="$demo/runtime"

# The demo's web page lies in its data folder; the script names it by its address.
mkdir -p "$demo/data/JolvaneLLC/Jolvane"
cp "$top/tools/demo/browser.html" "$demo/data/JolvaneLLC/Jolvane/browser.html"
sed "s|DEMOPAGE|file://$demo/data/JolvaneLLC/Jolvane/browser.html|" "$top/tools/demo/demo.script" \
    >"$demo/demo.script"
say "starting the demo server on loopback (its log: $demo/server.log)"
"$build/jvtestserver" --cert "$build/certs/server.pem" --key "$build/certs/server.key" \
    --port-file "$demo/port" "$demo/demo.script" >"$demo/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$demo/port" ] && break; sleep 0.1; done
port=$(cat "$demo/port")

# The client trusts the demo CA and accepts "localhost"; its settings point at the demo server.
# The print viewer's page is as wide as the viewer opens at 1280 x 1024.
cat >"$demo/config/JolvaneLLC/Jolvane.conf" <<EOT
[General]
extraCaCertificates=$build/certs/ca.pem
allowedCertDomains=localhost

[jvPrint]
geometry\\width=620
EOT
data="$demo/data/JolvaneLLC/Jolvane"
mkdir -p "$data"
cp -r "$build/resources/." "$data/"
cp -r "$build/css" "$data/css"
"$build/tools/makesettings" --server localhost --port "$port" --app DEMO "$data/sessionsettings.dat"

# A client that ends in failure says so: the script's own status alone tells a user nothing.
client_failed() {
    echo "run-demo.sh: the client ended with exit status $1; the demo server's log is" \
        "$demo/server.log" >&2
    exit "$1"
}

if [ -n "${DISPLAY:-}" ]; then
    say "starting the client: Jolvane demo demo DEMO"
    status=0
    "$build/Jolvane" demo demo DEMO || status=$?
    [ "$status" -eq 0 ] || client_failed "$status"
    exit 0
fi
export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
say "no display: starting the client under Xvfb for a screenshot"
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    "$1" demo demo DEMO & app=$!
    sleep 8
    if ! kill -0 $app 2>/dev/null; then
        wait $app
        exit $?
    fi
    import -window root "$2/screenshot.png"
    kill $app 2>/dev/null || true
    wait $app 2>/dev/null || true
' _ "$build/Jolvane" "$demo" || status=$?
[ "$status" -eq 0 ] || client_failed "$status"
echo "No display: the demo ran under Xvfb; its screenshot is $demo/screenshot.png"
echo "The demo server's log is $demo/server.log"
