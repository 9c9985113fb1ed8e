#!/usr/bin/env bash
# Makes docs/screenshots/print.pdf and print.png: the printed page of a plot recorded from the
# simulated monitor (zepctl monitor record), drawn by `zepctl plot print` with header and legend in
# landscape, and its page turned into a PNG with pdftoppm (poppler-utils, needed only here).
# Usage: scripts/screenshot-print.sh [OUTPUT.pdf]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPLINK_BUILD_DIR:-$here/build}
out=${1:-$here/docs/screenshots/print.pdf}
"$here/scripts/build.sh" zepctl zep60-sim zeplink_record_files

work=$(mktemp -d)
link=$work/zep60-link
. "$here/scripts/lib/simulator.sh"
cleanup() {
    stop_sim
    rm -rf "$work"
}
trap cleanup EXIT

start_sim --interval 10 --speed 1500 --soc 70

# A day of battery life in 20 seconds: a reading every 10 ms, 1500 battery seconds a second.
plot=$work/discharge.zpf
"$build/bin/zepctl" monitor --device "$link" record --count 2000 "$plot" >/dev/null
stop_sim

LANG=C.UTF-8 "$build/bin/zepctl" plot print "$plot" --pdf "$out" --header --legend --landscape \
    --border 10
pdftoppm -png -r 60 -singlefile "$out" "${out%.pdf}"
echo "wrote $out and ${out%.pdf}.png"
