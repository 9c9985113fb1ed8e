#!/usr/bin/env bash
# zepctl monitor publish under load, run by hand: zep60-sim sends 50 status messages a second
# to the bridge, which publishes to a mosquitto of its own on 127.0.0.1 (no persistence); a
# subscriber counts the states that arrive. Every tenth of the run it prints the status messages
# the simulator sent and the states that arrived per second since the last line, the bridge's
# CPU share (of one core) and its resident memory;
# at the end the whole run's figures and the memory at start and end (the goal: flat).
#
#   ./scripts/build.sh zepctl zep60-sim && bench/mqtt/run.sh [SECONDS] [MESSAGES_PER_SECOND]
#
# Defaults: 600 seconds, 50 messages a second.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=${ZEPLINK_BUILD_DIR:-$here/build}/bin
duration=${1:-600}
rate=${2:-50}
interval_ms=$((1000 / rate))
work=$(mktemp -d)
pids=()
. "$here/scripts/lib/broker.sh"
cleanup() {
    end_processes
    rm -rf "$work"
}
trap cleanup EXIT

start_broker

"$bin/zep60-sim" --link "$work/zep60" --interval "$interval_ms" --log "$work/sim.log" > "$work/sim.out" &
pids+=($!)
sleep 0.5
mosquitto_sub -h 127.0.0.1 -p "$port" -t zeplink/zep60/state > "$work/states" &
pids+=($!)
"$bin/zepctl" monitor --device "$work/zep60" publish --broker "127.0.0.1:$port" 2> "$work/publish.err" &
bridge=$!
pids+=("$bridge")

ticks_per_s=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$bridge/stat"; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$bridge/status"; }
states() { wc -l < "$work/states"; }
sent() { grep -c '"sent":"readings"' "$work/sim.log" || true; }
now_ms() { date +%s%3N; }

sleep 5 # warm-up: connection, discovery, first states
start_ms=$(now_ms); start_ticks=$(cpu_ticks); start_states=$(states); start_rss=$(rss_kb)
start_sent=$(sent)
printf '%8s %10s %10s %8s %10s\n' "seconds" "sent/s" "states/s" "CPU %" "RSS kB"
printf '%8d %10s %10s %8s %10d\n' 0 - - - "$start_rss"
step=$((duration / 10)); [ "$step" -lt 1 ] && step=1
last_ms=$start_ms; last_ticks=$start_ticks; last_states=$start_states; last_sent=$start_sent
elapsed=0
while [ "$elapsed" -lt "$duration" ]; do
    sleep "$step"
    elapsed=$((elapsed + step))
    t=$(now_ms); c=$(cpu_ticks); s=$(states); r=$(rss_kb); n=$(sent)
    awk -v n=$((n - last_sent)) -v s=$((s - last_states)) -v c=$((c - last_ticks)) \
        -v ms=$((t - last_ms)) -v hz="$ticks_per_s" -v e="$elapsed" -v r="$r" \
        'BEGIN { printf "%8d %10.1f %10.1f %8.2f %10d\n", e, n * 1000 / ms, s * 1000 / ms,
                 100 * c / hz * 1000 / ms, r }'
    last_ms=$t; last_ticks=$c; last_states=$s; last_sent=$n
done
end_rss=$(rss_kb)
awk -v n=$((last_sent - start_sent)) -v s=$((last_states - start_states)) \
    -v c=$((last_ticks - start_ticks)) -v ms=$((last_ms - start_ms)) -v hz="$ticks_per_s" \
    -v r0="$start_rss" -v r1="$end_rss" \
    'BEGIN { printf "whole run: %.1f status messages/s sent, %.1f states/s published (%.2f %%), CPU %.2f %% of one core, RSS %d kB at start, %d kB at end (%+d kB)\n",
             n * 1000 / ms, s * 1000 / ms, 100 * s / n, 100 * c / hz * 1000 / ms, r0, r1, r1 - r0 }'
if [ -s "$work/publish.err" ]; then
    echo "bridge said:"; cat "$work/publish.err"
fi
