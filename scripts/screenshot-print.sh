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
sim=
cleanup() {
    if [ -n "$sim" ]; then
        kill "$sim" 2>/dev/null || true
        wait "$sim" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

link=$work/zep60-link
"$build/bin/zep60-sim" --link "$link" --seed 7 --interval 10 --speed 1500 --soc 70 \
    >"$work/sim.log" 2>&1 &
sim=$!
for _ in $(seq 50); do
    [ -e "$link" ] && break
    sleep 0.1
done
[ -e "$link" ] || { cat "$work/sim.log" >&2; exit 1; }

# A day of battery life in 20 seconds: a reading every 10 ms, 1500 battery seconds a second.
plot=$work/discharge.zpf
"$build/bin/zepctl" monitor --device "$link" record --count 2000 "$plot" >/dev/null
kill "$sim"
wait "$sim" 2>/dev/null || true
sim=

LANG=C.UTF-8 "$build/bin/zepctl" plot print "$plot" --pdf "$out" --header --legend --landscape \
    --border 10
pdftoppm -png -r 60 -singlefile "$out" "${out%.pdf}"
echo "wrote $out and ${out%.pdf}.png"
