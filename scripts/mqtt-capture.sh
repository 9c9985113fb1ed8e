#!/usr/bin/env bash
# Shows what an MQTT subscriber (a home-automation hub) sees from `zepctl monitor publish`: a
# broker of its own on 127.0.0.1, the simulated monitor, the bridge for a few seconds, and every
# message on "#" as "topic payload" lines (retained ones marked "r"). docs/mqtt.md quotes it.
# Usage: scripts/mqtt-capture.sh [SECONDS]   (default 4)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${ZEPLINK_BUILD_DIR:-$here/build}/bin
seconds=${1:-4}
"$here/scripts/build.sh" zepctl zep60-sim >/dev/null
work=$(mktemp -d)
pids=()
. "$here/scripts/lib/broker.sh"
cleanup() {
    end_processes
    rm -rf "$work"
}
trap cleanup EXIT

start_broker
"$bin/zep60-sim" --link "$work/zep60" --soc 72 --seed 7 >"$work/sim.out" &
pids+=($!)
sleep 0.5
mosquitto_sub -h 127.0.0.1 -p "$port" -t '#' -F '%r %t %p' >"$work/live" 2>/dev/null &
pids+=($!)
sleep 0.3
"$bin/zepctl" monitor --device "$work/zep60" publish --broker "127.0.0.1:$port" --id boat 2>"$work/publish.err" &
bridge=$!
sleep "$seconds"
kill -TERM "$bridge"
wait "$bridge" || true
sleep 0.3
echo "# a hub subscribed while the bridge ran for $seconds s and ended:"
cat "$work/live"
echo "# a hub that subscribes afterwards (retained messages):"
mosquitto_sub -h 127.0.0.1 -p "$port" -t '#' -F '%r %t %p' -W 1 2>/dev/null || true
echo "# the bridge's standard error:"
cat "$work/publish.err"
