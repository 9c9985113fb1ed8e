#!/usr/bin/env bash
# Installs what is missing, builds, and runs the monitor simulator with a live watch on it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPLINK_BUILD_DIR:-$here/build}
"$here/scripts/build.sh"
echo "zep60-sim and the live view come with the monitor link; nothing to run yet." >&2
exit 1
