#!/usr/bin/env bash
# Installs what is missing, builds, starts the monitor simulator linked at a fixed path and
# runs ZEPLink with COM1 standing for that path, so that the readings move at once. Closing
# ZEPLink stops the simulator. Arguments are passed on to ZEPLink (plot files to open).
# (To watch the simulated monitor without a display: zepctl monitor --device PATH watch.)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPLINK_BUILD_DIR:-$here/build}
"$here/scripts/build.sh"
bin=$build/bin
ini=$bin/ZEPLink.ini

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to show ZEPLink on. Run it on a desktop, or make a picture of it with" >&2
    echo "scripts/screenshot.sh." >&2
    exit 1
fi

# A fixed device name in the user's runtime folder (private to the user); without one, a
# fresh private folder.
if [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -d "$XDG_RUNTIME_DIR" ] && [ -w "$XDG_RUNTIME_DIR" ]; then
    folder=$XDG_RUNTIME_DIR/zeplink
    mkdir -p -m 700 "$folder"
    cleanup_folder=
else
    folder=$(mktemp -d "${TMPDIR:-/tmp}/zeplink.XXXXXX")
    cleanup_folder=$folder
fi
link=$folder/zep60

sim_pid=
app_pid=
stop_all() {
    for pid in $app_pid $sim_pid; do
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    app_pid=
    sim_pid=
    if [ -n "$cleanup_folder" ]; then
        rm -f "$cleanup_folder/sim.out"
        rmdir "$cleanup_folder" 2>/dev/null || true
    fi
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

"$bin/zep60-sim" --link "$link" >"$folder/sim.out" &
sim_pid=$!
# The simulator prints its device once the link is in place.
for _ in $(seq 50); do
    [ -s "$folder/sim.out" ] && break
    kill -0 "$sim_pid" 2>/dev/null || { echo "zep60-sim did not start" >&2; exit 1; }
    sleep 0.1
done
[ -s "$folder/sim.out" ] || { echo "zep60-sim did not report its device" >&2; exit 1; }

# Sets KEY=VALUE in the configuration file FILE: replaces the key's line (keys ignore case) or
# adds one before the block of "Opened" entries, which stays last. Written beside and renamed.
ini_set() {
    local file=$1 key=$2 value=$3
    awk -v key="$key" -v value="$value" '
        BEGIN { k = tolower(key); opened = (k ~ /^opened /) }
        {
            i = index($0, "=")
            if (!done && i > 0 && tolower(substr($0, 1, i - 1)) == k) {
                print key "=" value; done = 1; next
            }
            if (!done && !opened && tolower($0) ~ /^opened (reading|graph|last) [0-9]+=/) {
                print key "=" value; done = 1
            }
            print
        }
        END { if (!done) print key "=" value }' "$file" >"$file.new"
    mv "$file.new" "$file"
}

# The configuration next to the program keeps everything the user set; only the monitor's
# port is pointed at the simulator. The delivered configuration opens the six readings side by
# side on the first run; readings the user closed stay closed.
ini_set "$ini" "Communication port" 1
ini_set "$ini" "COM1 device" "$link"

echo "ZEPLink runs on the simulated ZEP-60 (COM1 = $link); closing it stops the simulator." >&2
# In the background so that a signal to this script alone still ends both programs.
"$bin/ZEPLink" "$@" &
app_pid=$!
status=0
wait "$app_pid" || status=$?
app_pid=
exit "$status"
