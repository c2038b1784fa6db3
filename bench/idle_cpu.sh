#!/usr/bin/env bash
# What the running application costs while nobody speaks: velmora-qor on a private X server
# (Xvfb) and a private PulseAudio server whose default microphone carries silence, with the
# capture open as it always is. After the capture has opened and a warm-up, it reads the
# process's user + system time from /proc/<pid>/stat over a window and prints the share of one
# core it used, and how often its threads woke (voluntary context switches per second), with the
# threads that woke most. The goals: 0.5 % of one core or less, and wake-ups at the rate of the
# capture's record fragments (64 ms: 15.6 a second) plus the one-second watchdog. Beside it,
# over the same windows, PulseAudio's own recorder (pacat --record, as parecord, with 64 ms
# fragments) on the same microphone: what capturing alone costs on this machine at this moment.
# Each run ends with the two ratios, velmora-qor over pacat (the aim: 1.5 or less for both),
# which hold on a busy machine where the shares alone do not, and the last line gives the
# median of the runs' ratios. CPU time is each thread's time on a processor in nanoseconds
# (/proc/<pid>/task/*/schedstat), not the 10 ms ticks of /proc/<pid>/stat: over 20 s the two
# processes run for 10 to 20 ticks, and one tick more or less moved a ratio by a tenth.
#
#   bench/idle_cpu.sh [build-dir] [seconds] [repetitions]     (defaults: build, 20, 5)
#
# Pin it as any benchmark: taskset -c N bench/idle_cpu.sh. It needs Xvfb and pulseaudio (both
# in scripts/setup) and runs as root or as a user.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
window="${2:-20}"
repetitions="${3:-5}"
app="$build/src/velmora-qor"
[ -x "$app" ] || { echo "no application at $app (build the velmora-qor target)" >&2; exit 1; }

scratch="$(mktemp -d /tmp/qor-idle-XXXXXX)"
pulse_pid="" xvfb_pid="" app_pid="" reference_pid=""
cleanup() {
    for pid in "$reference_pid" "$app_pid" "$xvfb_pid" "$pulse_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    for pid in "$app_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && wait "$pid" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

mkdir -p "$scratch/home" "$scratch/run"
chmod 700 "$scratch/run"
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" VELMORA_LOG_PATH="$scratch/qor.log"
unset PULSE_SERVER
pulseaudio -n --daemonize=yes --exit-idle-time=-1 --log-level=error \
    --load=module-native-protocol-unix \
    --load="module-null-sink sink_name=idle_feed" \
    --load="module-remap-source master=idle_feed.monitor source_name=idle_mic"
pulse_pid="$(cat "$scratch/run/pulse/pid")"
export PULSE_SERVER="unix:$scratch/run/pulse/native"
pactl set-default-source idle_mic

# The first display number nobody holds.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display"

"$app" >"$scratch/app.log" 2>&1 &
app_pid=$!
# Wait for the capture's open line, then let start-up work settle.
for _ in $(seq 300); do
    grep -q "HAL 캡처.*열림" "$VELMORA_LOG_PATH" 2>/dev/null && break
    kill -0 "$app_pid" 2>/dev/null || { echo "velmora-qor exited; its output:" >&2; cat "$scratch/app.log" >&2; exit 1; }
    sleep 0.1
done
grep -q "HAL 캡처.*열림" "$VELMORA_LOG_PATH" || { echo "the capture never opened; the log:" >&2; cat "$VELMORA_LOG_PATH" >&2; exit 1; }
sleep 5

cpu_ns() {  # nanoseconds on a processor, summed over the process's threads
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f\n", n }'
}
switches() {  # voluntary context switches summed over the threads
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}
per_thread() {  # "tid name switches" for every thread; the main thread (Qt's loop) as "main"
    local task name
    for task in /proc/"$1"/task/*; do
        name="$(tr ' ' _ <"$task/comm" 2>/dev/null)"
        [ "${task##*/}" = "$1" ] && name="main"
        awk -v tid="${task##*/}" -v name="$name" \
            '/^voluntary_ctxt_switches/ { print tid, name, $2 }' "$task/status" 2>/dev/null || true
    done
}
snapshot() {  # pid tag: the process's counters and its threads' before or after a window
    cpu_ns "$1" >"$scratch/$2.cpu"
    switches "$1" >"$scratch/$2.switches"
    per_thread "$1" >"$scratch/$2.threads"
}
report() {  # label run tag: one line of figures, then the threads that woke, busiest first
    local c s
    c="$(( $(cat "$scratch/$3.after.cpu") - $(cat "$scratch/$3.before.cpu") ))"
    s="$(( $(cat "$scratch/$3.after.switches") - $(cat "$scratch/$3.before.switches") ))"
    awk -v c="$c" -v s="$s" -v w="$window" -v r="$2" -v l="$1" \
        'BEGIN { printf "%s run %d: idle_cpu_percent_of_one_core=%.3f wakeups_per_s=%.1f over %d s\n", l, r, 100 * c / 1e9 / w, s / w, w }'
    awk -v w="$window" 'NR == FNR { before[$1] = $3; next }
        { n = $3 - ($1 in before ? before[$1] : 0); if (n > 0) printf "    %-16s %6.1f/s\n", $2, n / w }' \
        "$scratch/$3.before.threads" "$scratch/$3.after.threads" | sort -k2 -rn | head -8
    echo "$c $s" >"$scratch/$3.delta"
}

# The yardstick: PulseAudio's own recorder on the same microphone with the same fragment size,
# running beside the application so both see the same machine.
pacat --record --device=idle_mic --latency-msec=64 --format=float32le >/dev/null &
reference_pid=$!
sleep 5
echo "the capture's record fragments: 15.6 a second (64 ms)"
for run in $(seq "$repetitions"); do
    snapshot "$app_pid" app.before
    snapshot "$reference_pid" ref.before
    sleep "$window"
    snapshot "$app_pid" app.after
    snapshot "$reference_pid" ref.after
    report velmora-qor "$run" app
    report "pacat --record" "$run" ref
    read -r app_cpu app_wakeups <"$scratch/app.delta"
    read -r ref_cpu ref_wakeups <"$scratch/ref.delta"
    awk -v ac="$app_cpu" -v aw="$app_wakeups" -v rc="$ref_cpu" -v rw="$ref_wakeups" -v r="$run" \
        'BEGIN { printf "side by side run %d: cpu_ratio=%s wakeup_ratio=%s (velmora-qor / pacat --record)\n", r,
                 (rc > 0 ? sprintf("%.2f", ac / rc) : "n/a"), (rw > 0 ? sprintf("%.2f", aw / rw) : "n/a") }'
    [ "$ref_cpu" -gt 0 ] && echo "$app_cpu $ref_cpu" | awk '{ print $1 / $2 }' >>"$scratch/cpu.ratios"
    [ "$ref_wakeups" -gt 0 ] && echo "$app_wakeups $ref_wakeups" | awk '{ print $1 / $2 }' >>"$scratch/wakeup.ratios"
done
median() {  # of the numbers in a file, one a line
    [ -s "$1" ] || { echo n/a; return; }
    sort -g "$1" | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
echo "side by side, median of $repetitions runs: cpu_ratio=$(median "$scratch/cpu.ratios")" \
    "wakeup_ratio=$(median "$scratch/wakeup.ratios") (velmora-qor / pacat --record)"
kill "$reference_pid" 2>/dev/null || true
wait "$reference_pid" 2>/dev/null || true
