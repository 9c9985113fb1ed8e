# Starting and stopping the monitor simulator in the scripts, and the configuration of a ZEPLink
# that talks to it; sourced, not run.
# Needs build (the build folder), work (a scratch folder) and link (where the simulator puts
# its device link). start_sim passes its arguments on to zep60-sim, waits for the link and
# ends the script, showing the simulator's output, if it never comes; stop_sim ends the
# simulator (a script's cleanup calls it).
sim=
start_sim() { # zep60-sim options...
    "$build/bin/zep60-sim" --link "$link" --seed 7 "$@" >"$work/sim.log" 2>&1 &
    sim=$!
    for _ in $(seq 50); do
        [ -e "$link" ] && return 0
        sleep 0.1
    done
    echo "zep60-sim did not start:" >&2
    cat "$work/sim.log" >&2
    exit 1
}
stop_sim() {
    if [ -n "$sim" ]; then
        kill "$sim" 2>/dev/null || true
        wait "$sim" 2>/dev/null || true
        sim=
    fi
}

# The ZEPLink.ini of a ZEPLink started from a scratch copy of its program folder to talk to the
# simulator on COM1, with the given window position ("0 0 0 WIDTH HEIGHT") and the printing
# defaults; a script adds its own lines after it.
program_ini() { # WINDOW_POSITION
    cat <<INI
Communication port=1
System speed=0
Window position=$1
Auto power on=1
Print header=1
Print legend=1
Fixed landscape printing=0
Print area border=10
COM1 device=$link
INI
}
