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
link=$work/zep60-link
. "$here/scripts/lib/simulator.sh"
cleanup() {
    stop_sim
    rm -rf "$work"
}
trap cleanup EXIT

start_sim

mkdir -p "$out"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work" \
    timeout 60 "$build/bin/zeplink-dialog-shot" --device "$link" "$out"
