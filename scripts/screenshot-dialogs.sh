#!/usr/bin/env bash
# Makes docs/screenshots/setup.png and docs/screenshots/batch-programmer.png: the ZEP-60 Setup
# dialog with the simulated monitor's settings, and the Batch Programmer after programming
# the Default preset into it; environment-general.png, environment.png and
# environment-system.png: the three pages of the Environment Setup dialog. Runs off screen; no
# display needed.
# Usage: scripts/screenshot-dialogs.sh [OUTPUT_FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPLINK_BUILD_DIR:-$here/build}
out=${1:-$here/docs/screenshots}
"$here/scripts/build.sh" zep60-sim zeplink-dialog-shot zeplink_record_files

work=$(mktemp -d)
sim=
cleanup() {
    [ -n "$sim" ] && { kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT

link=$work/zep60-link
"$build/bin/zep60-sim" --link "$link" --seed 7 >"$work/sim.log" 2>&1 &
sim=$!
for _ in $(seq 50); do
    [ -e "$link" ] && break
    sleep 0.1
done
[ -e "$link" ] || { echo "zep60-sim did not start:" >&2; cat "$work/sim.log" >&2; exit 1; }

mkdir -p "$out"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" \
    timeout 60 "$build/bin/zeplink-dialog-shot" --device "$link" "$out"
