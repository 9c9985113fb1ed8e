#!/usr/bin/env bash
# CPU share of the running program with all six readings open on the simulated monitor,
# against the same program with no reading open, measured one after the other in this run.
# Each run lasts SECONDS (default 30) after a warm-up; the figure is the process's user and
# system time (/proc/PID/stat) over that time, in percent of one core. The program draws on an
# X server (Xvfb) when there is one to start, else off screen.
# Usage: bench/app/cpu_share.sh [SECONDS]      Goal: the six readings cost at most 1.5 % of a core.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZEPLINK_BUILD_DIR:-$here/build}
seconds=${1:-30}
warmup=5
[ -x "$build/bin/ZEPLink" ] || "$here/scripts/build.sh"

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/bin" "$work/runtime" "$work/registry" "$work/cache"
chmod 700 "$work/runtime"
cp -r "$build/bin/ZEPLink" "$build/bin/ZEP60.ddb" "$build/bin/help" "$work/bin/"

link=$work/zep60-link
"$build/bin/zep60-sim" --link "$link" >"$work/sim.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
[ -e "$link" ] || { echo "zep60-sim did not start" >&2; exit 1; }

platform=offscreen
display=
if command -v Xvfb >/dev/null 2>&1; then
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    pids+=($!)
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    if [ -s "$work/display" ]; then
        display=:$(head -n1 "$work/display")
        platform=xcb
    fi
fi

write_ini() { # $1: 1 to open the six readings
    {
        echo "Communication port=1"
        echo "System speed=0"
        echo "Window position=0 0 0 1004 536"
        echo "Auto power on=1"
        echo "Print header=1"
        echo "Print legend=1"
        echo "Fixed landscape printing=0"
        echo "Print area border=10"
        echo "COM1 device=$link"
        echo "Voltage-reading settings=3500 1 1 2"
        echo "Current-reading settings=5000 1 1"
        echo "Amphour-reading settings=2000 1 1"
        echo "Temperature-reading settings=1"
        if [ "$1" = 1 ]; then
            n=0
            for entry in "1 5 5" "2 300 5" "3 595 5" "4 890 5" "5 5 225" "6 220 225"; do
                echo "Opened reading $n=$entry"
                n=$((n + 1))
            done
        fi
    } >"$work/bin/ZEPLink.ini"
}

ticks() { # user + system time of a process, in clock ticks
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

measure() { # $1: 1 with readings; prints the share in percent of one core
    write_ini "$1"
    QT_QPA_PLATFORM=$platform DISPLAY=$display XDG_RUNTIME_DIR="$work/runtime" \
        XDG_CACHE_HOME="$work/cache" ZEPLINK_REGISTRY="$work/registry" \
        "$work/bin/ZEPLink" >"$work/zeplink.log" 2>&1 &
    local pid=$!
    pids+=($pid)
    sleep "$warmup"
    kill -0 "$pid" 2>/dev/null || { echo "ZEPLink ended early:" >&2; cat "$work/zeplink.log" >&2; exit 1; }
    local t0 s0 t1 s1
    t0=$(ticks "$pid"); s0=$(date +%s.%N)
    sleep "$seconds"
    t1=$(ticks "$pid"); s1=$(date +%s.%N)
    kill "$pid"; wait "$pid" 2>/dev/null || true
    awk -v t="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v s0="$s0" -v s1="$s1" \
        'BEGIN { printf "%.2f", 100 * t / hz / (s1 - s0) }'
}

baseline=$(measure 0)
readings=$(measure 1)
cost=$(awk -v a="$readings" -v b="$baseline" 'BEGIN { printf "%.2f", a - b }')
echo "platform:                    $platform"
echo "measured:                    ${seconds} s each, after ${warmup} s warm-up"
echo "no reading open (baseline):  ${baseline} % of one core"
echo "six readings open:           ${readings} % of one core"
echo "the six readings cost:       ${cost} % of one core (goal: at most 1.5 %)"
awk -v c="$cost" 'BEGIN { exit !(c <= 1.5) }' && echo "goal met" || echo "goal NOT met"
