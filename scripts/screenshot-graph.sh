#!/usr/bin/env bash
# Makes docs/screenshots/graph.png: a graph window on a plot recorded from the simulated
# monitor (zepctl monitor record), four channels shown, the view zoomed into the middle of the plot with
# a selection and the overview bar. ZEPLink runs off screen from a copy of the program folder
# with its own configuration, registry store and lock, so an installed or running ZEPLink is
# not touched. It runs twice: the first run opens the plot from the command line and scales
# the view to it; the second shows the kept view with a selection and a narrower time span.
# Beside OUTPUT.png it also makes OUTPUT@2x.png, the same view on a screen at a scale factor
# of 2, and OUTPUT-opened.png, the recording's graph as it opens in the main window of a
# first start (1004 x 536, the six readings along its top).
# Usage: scripts/screenshot-graph.sh [OUTPUT.png]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPLINK_BUILD_DIR:-$here/build}
out=${1:-$here/docs/screenshots/graph.png}
"$here/scripts/build.sh" ZEPLink zepctl zep60-sim zeplink_data zeplink_record_files

work=$(mktemp -d)
link=$work/zep60-link
. "$here/scripts/lib/simulator.sh"
cleanup() {
    stop_sim
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/bin" "$work/runtime" "$work/registry" "$work/plots"
chmod 700 "$work/runtime"
cp -r "$build/bin/ZEPLink" "$build/bin/ZEP60.ddb" "$build/bin/GraphSchemes.zep" "$build/bin/help" \
    "$work/bin/"

# A day of battery life in 20 seconds: a reading every 10 ms, 1500 battery seconds a second.
plot=$work/plots/discharge.zpf
start_sim --interval 10 --speed 1500 --soc 70
"$build/bin/zepctl" monitor --device "$link" record --count 2000 "$plot" >/dev/null
stop_sim
length=$("$build/bin/zepctl" plot info "$plot" | sed -n 's/^length: //p')

start_sim --soc 72
program_ini "0 0 0 1100 660" >"$work/bin/ZEPLink.ini"

# The off-screen platform's own screen is 800 pixels wide; ZEPLink keeps its window within the
# screen, so the picture gets a screen as large as a small laptop's (at a scale factor of 2,
# one with twice the pixels each way).
cat >"$work/screen.json" <<'JSON'
{"screens": [{"name": "shot", "x": 0, "y": 0, "width": 1280, "height": 800,
              "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}
JSON
cat >"$work/screen2.json" <<'JSON'
{"screens": [{"name": "shot", "x": 0, "y": 0, "width": 2560, "height": 1600,
              "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2}]}
JSON
screen=$work/screen.json

run() { # picture [files...]
    QT_QPA_PLATFORM="offscreen:configfile=$screen" XDG_RUNTIME_DIR="$work/runtime" XDG_CACHE_HOME="$work/cache" \
        ZEPLINK_REGISTRY="$work/registry" \
        ZEPLINK_SCREENSHOT="$1" ZEPLINK_SCREENSHOT_DELAY=2500 \
        timeout 60 "$work/bin/ZEPLink" "${@:2}" 2>"$work/zeplink.log" || {
        echo "ZEPLink failed:" >&2
        cat "$work/zeplink.log" >&2
        exit 1
    }
}

run "$work/first.png" "$plot"
grep -q '^Opened graph 0=' "$work/bin/ZEPLink.ini" || {
    echo "the first run kept no graph window" >&2
    exit 1
}
# The kept entry: <file> left top width height state start end, then origin and scale of the
# time axis and the six value axes, then the shown channels. Half the fitted time span from a
# quarter into the plot, a selection in it, and voltage, current, state-of-charge and
# temperature shown.
awk -v L="$length" '
/^Opened graph 0=/ {
    split($0, kv, "=")
    n = split(kv[2], f, " ")
    scale = f[10] > 1 ? f[10] / 2 : 1
    f[9] = int(L / 4 / scale) * scale
    f[10] = scale
    f[7] = int(L * 0.42)
    f[8] = int(L * 0.55)
    f[n] = 1 + 2 + 16 + 64
    line = kv[1] "=" f[1]
    for (i = 2; i <= n; i++) line = line " " f[i]
    print line
    next
}
{ print }' "$work/bin/ZEPLink.ini" >"$work/bin/ZEPLink.ini.new"
mv "$work/bin/ZEPLink.ini.new" "$work/bin/ZEPLink.ini"

mkdir -p "$(dirname "$out")"
run "$out"
[ -s "$out" ] || { echo "no picture was written" >&2; exit 1; }
echo "$out"

# The same kept view at a scale factor of 2.
screen=$work/screen2.json
run "${out%.png}@2x.png"
echo "${out%.png}@2x.png"
screen=$work/screen.json

# A first start's main window (the delivered configuration, on the simulator's port) and the
# recording opened in it.
sed -e 's/^Communication port=.*/Communication port=1/' -e "s|^COM1 device=.*|COM1 device=$link|" \
    "$here/data/ZEPLink.ini" >"$work/bin/ZEPLink.ini"
run "${out%.png}-opened.png" "$plot"
echo "${out%.png}-opened.png"
