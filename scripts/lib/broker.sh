# A mosquitto of the script's own on 127.0.0.1 for the MQTT scripts; sourced, not run.
# Needs work (a scratch folder) and the array pids (the processes end_processes ends, which
# the script's cleanup calls). start_broker tries up to five random ports, sets port to the
# one the broker listens on and ends the script, showing the broker's output, if none works.
start_broker() {
    local broker
    for _ in 1 2 3 4 5; do
        port=$((20000 + RANDOM % 40000))
        printf 'listener %s 127.0.0.1\nallow_anonymous true\npersistence false\n' "$port" \
            >"$work/broker.conf"
        [ "$(id -u)" -eq 0 ] && echo "user root" >>"$work/broker.conf"
        mosquitto -c "$work/broker.conf" 2>"$work/broker.log" &
        broker=$!
        sleep 0.5
        if kill -0 "$broker" 2>/dev/null; then
            pids+=("$broker")
            return 0
        fi
    done
    echo "mosquitto did not start:" >&2
    cat "$work/broker.log" >&2
    exit 1
}
end_processes() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
