#!/usr/bin/env bash
# Times every edit pass over a large plot file against cp of the same file, in the same run,
# and reports each pass's peak resident memory. Then times the edit commands as a person runs
# them (zepctl plot copy|cut|delete|crop|paste, which also check the plot while they read it)
# against cp of the same file on tmpfs (/dev/shm), best of the runs, with their peak memory.
# Both tables list every run and the load average at each.
#   bench/plot/run.sh [RECORDS] [FOLDER]
# RECORDS defaults to 100000000 (an 800 MB plot); FOLDER to build/bench-plot. The folder needs
# about 3.2 times the plot's size free; with less, the plot is made as large as fits. The
# command series needs about 3.2 times the plot in /dev/shm (it is skipped otherwise).
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
records=${1:-100000000}
folder=${2:-$here/build/bench-plot}
bench=$here/build/bin/bench_plot
zepctl=$here/build/bin/zepctl
reps=${BENCH_REPS:-5}
[ -x "$bench" ] && [ -x "$zepctl" ] || "$here/scripts/build.sh" bench_plot zepctl
mkdir -p "$folder"

free_kb=$(df -Pk "$folder" | awk 'NR==2 {print $4}')
fit=$(( free_kb * 1024 / 8 * 10 / 32 - 1000000 ))
if [ "$records" -gt "$fit" ]; then
    echo "Only $(( free_kb / 1024 )) MB free in $folder: using $fit records instead of $records."
    records=$fit
fi

plot=$folder/plot.zpf
clip=$folder/clip.tmp
small=$folder/small-clip.tmp
out=$folder/out.tmp
"$bench" generate "$plot" "$records"
# The paste passes take a clipboard of about 1 % of the plot.
"$bench" generate "$small" $(( records / 100 ))
cat "$plot" "$small" > /dev/null # both start from the page cache, as cp does

measure() { # label command... ; prints "label seconds maxrss_kb load"
    local label=$1
    shift
    /usr/bin/time -f "$label %e %M" -o "$folder/time.txt" "$@" > /dev/null
    echo "$(cat "$folder/time.txt") $(cut -d' ' -f1 /proc/loadavg)"
}

results=$folder/results.txt
: > "$results"
for rep in $(seq "$reps"); do
    measure cp cp --reflink=never "$plot" "$out" >> "$results"
    rm -f "$out"
    for pass in copy cut delete crop; do
        measure "$pass" "$bench" "$pass" "$plot" "$out" "$clip" >> "$results"
        rm -f "$out" "$clip"
    done
    for pass in paste-before paste-after paste-over; do
        measure "$pass" "$bench" "$pass" "$plot" "$out" "$small" >> "$results"
        rm -f "$out"
    done
done

echo "plot: $records records ($(( records * 8 / 1000000 )) MB), $reps runs each, median wall time"
awk '
    { t[$1] = t[$1] " " $2; if ($3 > m[$1]) m[$1] = $3; if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 }
      load = load " " $4 }
    function median(list,   a, k, i, j, x) {
        k = split(list, a, " ")
        for (i = 2; i <= k; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
        return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
    }
    END {
        base = median(t["cp"])
        printf "%-13s %9s %9s %12s   %s\n", "pass", "seconds", "x cp", "peak RSS MB", "every run"
        for (i = 1; i <= n; i++) {
            p = order[i]; s = median(t[p])
            printf "%-13s %9.2f %9.2f %12.1f  %s\n", p, s, s / base, m[p] / 1024, t[p]
        }
        printf "load average (1 min) at the runs:%s\n", load
    }' "$results"

# The commands, on tmpfs: each edits a fresh copy of the plot (the copy is not timed).
shm=/dev/shm/zeplink-bench-plot.$$
shm_free_kb=$(df -Pk /dev/shm | awk 'NR==2 {print $4}')
if [ "$shm_free_kb" -lt $(( records * 8 * 32 / 10 / 1024 )) ]; then
    echo "Not enough room in /dev/shm for the commands: skipped."
else
    mkdir -p "$shm"
    trap 'rm -rf "$shm"' EXIT
    cp "$plot" "$shm/pristine.zpf"
    cp "$small" "$shm/small.tmp"
    length=$("$zepctl" plot info "$shm/pristine.zpf" | awk '/^length:/ {print $2}')
    S=$(( length / 4 ))
    E=$(( length / 2 ))
    work=$shm/plot.zpf
    commands=$folder/commands.txt
    : > "$commands"
    for rep in $(seq "$reps"); do
        cp "$shm/pristine.zpf" "$work"
        measure cp cp --reflink=never "$work" "$shm/out.zpf" >> "$commands"
        rm -f "$shm/out.zpf"
        for verb in copy cut delete crop paste; do
            cp "$shm/pristine.zpf" "$work"
            rm -f "$shm/clip.tmp"
            case $verb in
                copy|cut) args=(--start "$S" --end "$E" --clipboard "$shm/clip.tmp") ;;
                delete|crop) args=(--start "$S" --end "$E") ;;
                paste) args=(--clipboard "$shm/small.tmp" --mode after) ;;
            esac
            measure "zepctl-$verb" "$zepctl" plot "$verb" "$work" "${args[@]}" >> "$commands"
        done
    done
    echo
    echo "zepctl plot commands on tmpfs, $reps runs each, best wall time"
    awk '
        { if (!($1 in b) || $2 < b[$1]) b[$1] = $2; if ($3 > m[$1]) m[$1] = $3
          if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 }; all[$1] = all[$1] " " $2
          load = load " " $4 }
        END {
            printf "%-14s %9s %9s %12s   %s\n", "command", "seconds", "x cp", "peak RSS MB", "every run"
            for (i = 1; i <= n; i++) {
                p = order[i]
                printf "%-14s %9.2f %9.2f %12.1f  %s\n", p, b[p], b[p] / b["cp"], m[p] / 1024, all[p]
            }
            printf "load average (1 min) at the runs:%s\n", load
        }' "$commands"
    rm -rf "$shm"
fi
rm -f "$plot" "$small" "$clip" "$out" "$folder/time.txt"
