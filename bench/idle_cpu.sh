#!/usr/bin/env bash
# What the running application costs while nobody speaks: velmora-qor on a private X server
# (Xvfb) and a private PulseAudio server whose default microphone carries silence, with the
# capture open as it always is. After the capture has opened and a warm-up, it reads the
# process's user + system time from /proc/<pid>/stat over a window and prints the share of one
# core it used, and how often its threads woke (voluntary context switches per second).
# The goal is 0.5 % of one core or less.
#
#   bench/idle_cpu.sh [build-dir] [seconds] [repetitions]     (defaults: build, 30, 3)
#
# Pin it as any benchmark: taskset -c N bench/idle_cpu.sh. It needs Xvfb and pulseaudio (both
# in scripts/setup) and runs as root or as a user.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
window="${2:-30}"
repetitions="${3:-3}"
app="$build/src/velmora-qor"
[ -x "$app" ] || { echo "no application at $app (build the velmora-qor target)" >&2; exit 1; }

scratch="$(mktemp -d /tmp/qor-idle-XXXXXX)"
pulse_pid="" xvfb_pid="" app_pid=""
cleanup() {
    for pid in "$app_pid" "$xvfb_pid" "$pulse_pid"; do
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

ticks="$(getconf CLK_TCK)"
cpu_ticks() {  # utime + stime of the whole process (all threads)
    local stat
    stat="$(cat "/proc/$app_pid/stat")"
    stat="${stat##*) }"
    awk '{ print $12 + $13 }' <<<"$stat"
}
switches() {  # voluntary context switches summed over the threads
    cat /proc/"$app_pid"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}
for run in $(seq "$repetitions"); do
    c0="$(cpu_ticks)" s0="$(switches)"
    sleep "$window"
    c1="$(cpu_ticks)" s1="$(switches)"
    awk -v c="$((c1 - c0))" -v s="$((s1 - s0))" -v hz="$ticks" -v w="$window" -v r="$run" \
        'BEGIN { printf "run %d: idle_cpu_percent_of_one_core=%.2f wakeups_per_s=%.1f over %d s\n", r, 100 * c / hz / w, s / w, w }'
done
