#!/usr/bin/env bash
# Installs what is missing, builds, and shows live readings from a simulated monitor:
# zep60-sim plays the monitor on a pseudo-terminal and zepctl watches it until Ctrl+C.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEPLINK_BUILD_DIR:-$here/build}
"$here/scripts/build.sh"
bin=$build/bin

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
watch_pid=
stop_all() {
    for pid in $watch_pid $sim_pid; do
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    watch_pid=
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

echo "Simulated ZEP-60 on $(head -n 1 "$folder/sim.out"), linked as $link. Ctrl+C ends." >&2
# In the background so that a signal to this script alone still ends both programs.
"$bin/zepctl" monitor --device "$link" watch "$@" &
watch_pid=$!
status=0
wait "$watch_pid" || status=$?
watch_pid=
exit "$status"
