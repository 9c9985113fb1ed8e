#!/usr/bin/env bash
# Makes docs/screenshots/setup-welcome.png and docs/screenshots/setup-progress.png: the
# installer's first page and its progress page while it installs from the medium the build
# laid out. Runs off screen with a scratch home, data folders and registry store, so nothing of
# yours is installed or changed.
# Usage: scripts/setup-screenshots.sh [OUTPUT-FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPLINK_BUILD_DIR:-$here/build}
out=${1:-$here/docs/screenshots}
"$here/scripts/build.sh" medium setup-screenshots

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/runtime" "$out"
chmod 700 "$work/runtime"
env -u XDG_CURRENT_DESKTOP QT_QPA_PLATFORM=offscreen HOME="$work/home" \
    XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime" \
    ZEPLINK_REGISTRY="$work/registry" \
    "$build/buildtools/setup-screenshots" "$build/medium" \
    "$out/setup-welcome.png" "$out/setup-progress.png"
echo "$out/setup-welcome.png $out/setup-progress.png"
