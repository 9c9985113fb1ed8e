#!/usr/bin/env bash
# Makes docs/screenshots/recording-live.png: the New Recording dialog with its live graph after
# a minute of recording the simulated monitor (an hour of battery life in that minute).
# ZEPLink runs on a virtual screen (Xvfb) from a copy of the program folder, with its own
# configuration, registry store and lock, so an installed or running ZEPLink is not touched;
# the keyboard does what a person would: File > New (Ctrl+N), then OK in the setup dialog.
# Needs Xvfb and xdotool (scripts/setup-deps.sh installs them).
# Usage: scripts/screenshot-recording.sh [OUTPUT.png]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPLINK_BUILD_DIR:-$here/build}
out=${1:-$here/docs/screenshots/recording-live.png}
seconds=${RECORDING_SECONDS:-60}
"$here/scripts/build.sh" ZEPLink zep60-sim zeplink_data zeplink_record_files

work=$(mktemp -d)
link=$work/zep60-link
. "$here/scripts/lib/simulator.sh"
server=
program=
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null || true
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    stop_sim
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/bin" "$work/runtime" "$work/registry"
chmod 700 "$work/runtime"
cp -r "$build/bin/ZEPLink" "$build/bin/ZEP60.ddb" "$build/bin/GraphSchemes.zep" "$build/bin/help" \
    "$work/bin/"
start_sim --soc 80

program_ini "0 0 0 1100 700" >"$work/bin/ZEPLink.ini"

# A free display of the virtual screen.
display=
for n in $(seq 70 99); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    server=$!
    for _ in $(seq 100); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        sleep 0.05
    done
    [ -e "/tmp/.X11-unix/X$n" ] && display=:$n && break
done
[ -n "$display" ] || { echo "no virtual screen (Xvfb)" >&2; exit 1; }
export DISPLAY=$display

# The picture is taken after the start, the two key presses and the recording's minute.
delay=$(( (seconds + 12) * 1000 ))
mkdir -p "$(dirname "$out")"
rm -f "$out"
QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" XDG_CACHE_HOME="$work/cache" \
    ZEPLINK_REGISTRY="$work/registry" \
    ZEPLINK_SCREENSHOT="$out" ZEPLINK_SCREENSHOT_DELAY=$delay \
    "$work/bin/ZEPLink" 2>"$work/zeplink.log" &
program=$!

window() { # title pattern: waits for the program's visible window so titled, prints its id
    for _ in $(seq 100); do
        id=$(xdotool search --all --onlyvisible --pid "$program" --name "^$1\$" 2>/dev/null | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    echo "no window '$1' appeared" >&2
    cat "$work/zeplink.log" >&2
    exit 1
}
main=$(window 'ZEP-?Link.*') || exit 1
sleep 2 # the monitor is found
xdotool windowfocus --sync "$main" key --clearmodifiers ctrl+n
setup=$(window "New Recording") || exit 1
sleep 1
# Current recorded with the voltage (a click on its box), then OK.
xdotool mousemove --window "$setup" 24 56 click 1
sleep 0.5
xdotool windowfocus --sync "$setup"
xdotool key --clearmodifiers Return
for _ in $(seq 50); do
    [ "$(xdotool search --all --onlyvisible --pid "$program" --name '^New Recording$' 2>/dev/null | grep -vc "^$setup\$")" -gt 0 ] && break
    sleep 0.1
done

wait "$program" || { echo "ZEPLink failed:" >&2; cat "$work/zeplink.log" >&2; exit 1; }
program=
[ -s "$out" ] || { echo "no picture was written" >&2; cat "$work/zeplink.log" >&2; exit 1; }
echo "$out"
