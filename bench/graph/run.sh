#!/usr/bin/env bash
# Long recordings in a graph window. Makes two plots whose six drawn channels change every
# second, one of POINTS points per channel (default 10 million: a 480 MB plot) and one of
# 10 thousand, and measures, with the whole plot in view in a 1200 x 700 drawing area:
#   - the frame time of the long plot against the short one (goal: at most 1.5 times), and of
#     the long plot at the finest time scale (32 pixels a second, lines in steps),
#   - the time of one wheel step over the long plot (the zoom about the pointer and the frame
#     it shows) against a plain frame of it (goal: at most 1.5 times),
#   - the time to open the long plot (working copy, point lists, pyramids) against cp of the
#     same file (goal: at most 2.5 times, best of 5),
#   - the time of an edit as the graph window makes it: a cut of the middle tenth through the
#     window's document (undo snapshot, pass, reload of the lists and pyramids) against cp of
#     the same file (goal: at most 3 times),
#   - the peak resident memory of opening and painting it (goal: under 1.5 x the file size),
#   - a recording's live graph: the records of six moving channels fed as the recording
#     session hands them over, LIVE_RECORDS of them (default 10 million): the processor time
#     a record costs on average up to LIVE_RECORDS (the lists' moves as they grow included)
#     against up to 10 thousand (goal: at most 1.5 times), and the frame of the view
#     following the newest second at 2 seconds a pixel at both (goal: at most 1.5 times).
#     LIVE_ONLY=1 runs only it.
#   bench/graph/run.sh [POINTS] [FOLDER]
# FOLDER defaults to build/bench-graph and needs about 3.2 times the long plot's size free.
# BENCH_REPS (default 5) runs of each; medians of wall time are reported (and of processor
# time, which shows through the noise of a busy machine), with the best runs and every run of
# the open, the edit and cp, the load average at each run, and what writing as much fresh memory as the open takes costs the machine
# (see docs/graph-drawing.md for why). Builds bench_graph into $ZEPLINK_BUILD_DIR (default
# ./build) through scripts/build.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${ZEPLINK_BUILD_DIR:-$here/build}
points=${1:-10000000}
folder=${2:-$build/bench-graph}
reps=${BENCH_REPS:-5}
small_points=10000
live_records=${LIVE_RECORDS:-10000000}
bench=$build/bin/bench_graph
"$here/scripts/build.sh" bench_graph > /dev/null
mkdir -p "$folder"

# The live graph first: it needs no plot files.
: > "$folder/live.txt"
for rep in $(seq "$reps"); do
    out=$(QT_QPA_PLATFORM=offscreen "$bench" live "$live_records")
    small=$(sed -n 's/^live .*: \([0-9.]*\) ns a record up to 10k.*/\1/p' <<< "$out")
    large=$(sed -n 's/^live .*(\([0-9.]*\) ns a record on average.*/\1/p' <<< "$out")
    last=$(sed -n 's/^live .*, \([0-9.]*\) ns a record of the last 100k.*/\1/p' <<< "$out")
    frames=$(sed -n 's/^live frame \([0-9.]*\) ms at 10k, \([0-9.]*\) ms at .*/\1 \2/p' <<< "$out")
    echo "$small $large $frames $(cut -d' ' -f1 /proc/loadavg) $last" >> "$folder/live.txt"
done
awk -v records="$live_records" '
    function median(list,   a, k, i, j, x) {
        k = split(list, a, " ")
        for (i = 2; i <= k; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
        return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
    }
    { a = a " " $1; b = b " " $2; f1 = f1 " " $3; f2 = f2 " " $4; load = load " " $5; l = l " " $6 }
    END {
        A = median(a); B = median(b); F1 = median(f1); F2 = median(f2)
        label = records >= 1e6 ? sprintf("%gM", records / 1e6) : sprintf("%gk", records / 1e3)
        printf "live graph (processor time), medians of %d runs: append up to 10k%s ns, up to %s%s ns (the last 100k records%s ns); frame at 10k%s ms, at %s%s ms; load average (1 min)%s\n", NR, a, label, b, l, f1, label, f2, load
        printf "live-graph: append per record %.1f ns at 10k and %.1f ns at %s, frame %.2f/%.2f ms ratio %.2f\n", A, B, label, F1, F2, F2 / F1
    }' "$folder/live.txt"
rm -f "$folder/live.txt"
[ "${LIVE_ONLY:-0}" = 1 ] && exit 0

need_kb=$(( points * 6 * 8 * 42 / 10 / 1024 ))
free_kb=$(df -Pk "$folder" | awk 'NR==2 {print $4}')
if [ "$need_kb" -gt "$free_kb" ]; then
    echo "Need $(( need_kb / 1024 )) MB free in $folder, have $(( free_kb / 1024 )) MB." >&2
    exit 1
fi

big=$folder/long.zpf
small=$folder/short.zpf
work=$folder/Temp000.tmp
out=$folder/cp.tmp
export QT_QPA_PLATFORM=offscreen
"$bench" generate "$big" "$points" > /dev/null 2>&1
"$bench" generate "$small" "$small_points" > /dev/null 2>&1
cat "$big" "$small" > /dev/null # both start from the page cache, as cp does

results=$folder/results.txt
: > "$results"
: > "$folder/edits.txt"
timed() { # label command... ; appends "label seconds cpu_seconds maxrss_kb load [frame_ms|open_s|edit_s]"
    local label=$1
    shift
    local output
    output=$(/usr/bin/time -f "%e %U %S %M" -o "$folder/time.txt" "$@" 2> /dev/null)
    # What the program measured itself: a frame's time, or the open's without the program's
    # own start and end.
    local frame
    frame=$(sed -n 's/^frame \([0-9.]*\) ms.*/\1/p; s/^open \([0-9.]*\) s.*/\1/p; s/^edit \([0-9.]*\) s.*/\1/p' <<< "$output")
    [ "$label" = edit ] && echo "  $output" >> "$folder/edits.txt"
    read -r wall user sys rss < "$folder/time.txt"
    local load
    load=$(cut -d' ' -f1 /proc/loadavg)
    echo "$label $wall $(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }') $rss $load $frame" >> "$results"
}
size=$(stat -c %s "$big")
# As much memory as the open's lists and pyramids take for this plot (0.32 of its size), and a
# little more.
fill_mb=$(( size * 3 / 8 / 1000000 + 16 ))
for rep in $(seq "$reps"); do
    # The targets never exist beforehand: a window's working file always gets a new name.
    rm -f "$out" "$work"
    timed cp cp --reflink=never "$big" "$out"
    rm -f "$out"
    timed open "$bench" open "$big" "$work"
    rm -f "$work"
    timed frame-long "$bench" frame "$big" "$work"
    rm -f "$work"
    timed frame-short "$bench" frame "$small" "$work"
    rm -f "$work"
    timed frame-wheel "$bench" frame-view "$big" "$work" wheel
    rm -f "$work"
    timed frame-finest "$bench" frame-view "$big" "$work" finest
    rm -f "$work"
    timed edit "$bench" edit "$big" "$work"
    rm -f "$work" "$folder"/*.undo "$folder/Clipboard.tmp"
done
# What fresh memory itself costs here: written after a few idle seconds, and again at once.
for rep in 1 2 3; do
    sleep 3
    timed fill-idle "$bench" fill "$fill_mb"
    timed fill-again "$bench" fill "$fill_mb"
done

awk -v size="$size" -v fill_mb="$fill_mb" -v points="$points" -v reps="$reps" '
    function least(list,   a, k, i, x) {
        k = split(list, a, " ")
        x = a[1]
        for (i = 2; i <= k; i++) if (a[i] < x) x = a[i]
        return x
    }
    function median(list,   a, k, i, j, x) {
        k = split(list, a, " ")
        for (i = 2; i <= k; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
        return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
    }
    { wall[$1] = wall[$1] " " $2; cpu[$1] = cpu[$1] " " $3; if ($4 > peak[$1]) peak[$1] = $4; load[$1] = load[$1] " " $5; if (NF > 5) frame[$1] = frame[$1] " " $6 }
    END {
        # The open takes the time the program measured around it (working copy, lists and
        # pyramids), without starting and ending the benchmark program; cp takes its whole run.
        cp = median(wall["cp"]); open = median(frame["open"]); ed = median(frame["edit"])
        fl = median(frame["frame-long"]); fs = median(frame["frame-short"])
        fw = median(frame["frame-wheel"]); ff = median(frame["frame-finest"])
        m = (peak["frame-long"] > peak["open"] ? peak["frame-long"] : peak["open"]) / 1024
        printf "long plot: %d points x 6 channels, %.0f MB; medians of %d runs\n", points, size / 1e6, reps
        printf "frame: long %.2f ms, short %.2f ms; long after a wheel step %.2f ms, at 32 pixels a second %.2f ms\n", fl, fs, fw, ff
        printf "open %.2f s (program run %.2f s), cp %.2f s; processor time of the runs: open %.2f s, cp %.2f s\n", open, median(wall["open"]), cp, median(cpu["open"]), median(cpu["cp"])
        printf "edit (cut of the middle tenth: snapshot, pass, reload) %.2f s; processor time of the runs %.2f s\n", ed, median(cpu["edit"])
        printf "best runs: open %.2f s, edit %.2f s, cp %.2f s, ratios open/cp %.2f, edit/cp %.2f\n", least(frame["open"]), least(frame["edit"]), least(wall["cp"]), least(frame["open"]) / least(wall["cp"]), least(frame["edit"]) / least(wall["cp"])
        printf "runs: open%s; edit%s; cp%s\n", frame["open"], frame["edit"], wall["cp"]
        printf "load average (1 min) at the runs: open%s; edit%s; cp%s\n", load["open"], load["edit"], load["cp"]
        printf "fresh memory: writing %d MB takes %.2f s after 3 idle seconds, %.2f s at once after\n", fill_mb, median(wall["fill-idle"]), median(wall["fill-again"])
        printf "peak resident memory %.0f MB (goal under %.0f MB)\n", m, 1.5 * size / 1048576
        printf "graph-view: wheel step/frame %.2f, finest/10k %.2f\n", fw / fl, ff / fs
        printf "graph-frame: 10M/10k ratio %.2f, open/cp ratio %.2f, edit/cp ratio %.2f, peak %.0f MB\n", fl / fs, open / cp, ed / cp, m
    }' "$results" > "$folder/summary.txt"
# The summary, with the edit runs' parts before its last line.
head -n -1 "$folder/summary.txt"
echo "edit runs:"
cat "$folder/edits.txt"
tail -n 1 "$folder/summary.txt"
rm -f "$folder/summary.txt" "$folder/edits.txt"
rm -f "$big" "$small" "$work" "$out" "$folder/time.txt"
