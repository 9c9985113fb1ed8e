#!/usr/bin/env bash
# Makes docs/screenshots/readings.png: the main window with all six readings open on the
# simulated monitor. ZEPLink runs off screen from a copy of the program folder, with its own
# configuration, registry store and lock, so an installed or running ZEPLink is not touched.
# Usage: scripts/screenshot.sh [OUTPUT.png]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPLINK_BUILD_DIR:-$here/build}
out=${1:-$here/docs/screenshots/readings.png}
"$here/scripts/build.sh"

work=$(mktemp -d)
link=$work/zep60-link
. "$here/scripts/lib/simulator.sh"
cleanup() {
    stop_sim
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/bin" "$work/runtime" "$work/registry"
chmod 700 "$work/runtime"
cp -r "$build/bin/ZEPLink" "$build/bin/ZEP60.ddb" "$build/bin/help" "$work/bin/"
start_sim --soc 72

{
    program_ini "0 0 0 1004 536"
    cat <<INI
Voltage-reading settings=3500 1 1 2
Current-reading settings=5000 1 1
Amphour-reading settings=2000 1 1
Temperature-reading settings=1
Opened reading 0=1 5 5
Opened reading 1=2 300 5
Opened reading 2=3 595 5
Opened reading 3=4 890 5
Opened reading 4=5 5 225
Opened reading 5=6 220 225
INI
} >"$work/bin/ZEPLink.ini"

# The off-screen platform's own screen is 800 pixels wide; ZEPLink keeps its window within the
# screen, so the picture gets a screen as large as a small laptop's.
cat >"$work/screen.json" <<'JSON'
{"screens": [{"name": "shot", "x": 0, "y": 0, "width": 1280, "height": 800,
              "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}
JSON

mkdir -p "$(dirname "$out")"
QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json" XDG_RUNTIME_DIR="$work/runtime" XDG_CACHE_HOME="$work/cache" \
    ZEPLINK_REGISTRY="$work/registry" \
    ZEPLINK_SCREENSHOT="$out" ZEPLINK_SCREENSHOT_DELAY=4000 \
    timeout 60 "$work/bin/ZEPLink" 2>"$work/zeplink.log" || {
    echo "ZEPLink failed:" >&2
    cat "$work/zeplink.log" >&2
    exit 1
}
[ -s "$out" ] || { echo "no picture was written" >&2; exit 1; }
echo "$out"
