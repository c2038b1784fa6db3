#!/usr/bin/env bash
# The application's start, exec to microphone open, side by side with a plain Qt 6 window's exec
# to shown. The microphone is open when the private PulseAudio server announces the record
# stream (a new source output, heard through `pactl subscribe`); the plain window
# (bench/support/plain_qt_window) says "shown" at its first paint. For each start: the wall time
# and the process's CPU time up to that moment (its live threads' nanoseconds on a processor,
# /proc/<pid>/task/*/schedstat, and the clock ticks of those that ended). The starts are taken
# in rounds, one of each program per round, in an order that turns from round to round, so the
# plain window and ours see the same machine (a busy shared machine moves every start's time by
# a third between seconds): each of our starts is set against the plain window's start of its
# own round. On a private Xvfb and PulseAudio, with a session bus and the accessibility bus on
# it as a desktop session has them, and an unlocked keyring (gnome-keyring) on the session bus.
#
# Two starts of ours are timed. The returning user's: a home whose settings file an earlier
# (untimed) first start wrote, on the cloud engine with its API key in the keyring, the engine this figure has been taken on
# from the first (a build without an on-device recogniser chose it; a first start now chooses
# Whisper, so the file's engine is set to the cloud one). The first start's: an empty home each
# time, on Whisper, whose model is not there and is not fetched (HF_HUB_OFFLINE=1: the model hub
# is never reached, and a real first start's download is not a start-up figure).
#
# The dynamic loader's share comes from the same starts: exec to the moment the program's main
# is entered (its libraries loaded and relocated, their constructors run), told by a loader
# audit module (bench/support/main_stamp_audit.c); for ours that is the application's main, as
# the command hands over to it. The medians, and per program the median of its rounds' ratios
# to the plain window (with their quartiles and every round's), end the run: one run is one
# line per start of ours. Usage, from an optimised build with its benchmarks:
#   taskset -c 2-7 bench/app_startup_microphone.sh [build] [rounds]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
PYTHONPATH="$root/bench/support" python3 - "$build/src/velmora-qor" "$build/bench/plain_qt_window" "${2:-41}" \
    "$build/bench/main_stamp_audit.so" <<'PY'
import glob, json, os, queue, signal, statistics, subprocess, sys, tempfile, threading, time

import private_session_bus
import private_xvfb

app, plain, rounds, audit = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]


def ticks(stat_path):
    fields = open(stat_path).read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # user and system time, in clock ticks


def cpu_ns(pid):
    # The live threads' nanoseconds on a processor (/proc/<pid>/task/*/schedstat), and the
    # threads that already ended (those that work beside the start end before the microphone
    # opens) from what the process counts for them, in clock ticks.
    live_ns, live_ticks = 0, 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            live_ns += int(open(f"/proc/{pid}/task/{task}/schedstat").read().split()[0])
            live_ticks += ticks(f"/proc/{pid}/task/{task}/stat")
        except (OSError, IndexError):
            pass
    ended = max(0, ticks(f"/proc/{pid}/stat") - live_ticks)
    return live_ns + ended * 1e9 / os.sysconf("SC_CLK_TCK")


def main_after(prefix, pid, begin):
    """Seconds from `begin` (just before the exec) to the last main the process `pid` entered
    (exec keeps the number); the stamp files of the start (the caret reader's too) go."""
    entered = None
    for path in glob.glob(prefix + ".*"):
        if path.endswith(f".{pid}"):
            lines = open(path).read().split()
            entered = float(lines[-1]) if lines else None
        os.remove(path)
    if entered is None:
        sys.exit("no program of the start told when it entered main (is the audit module built?)")
    return entered - begin


def end(child):
    child.send_signal(signal.SIGTERM)
    try:
        child.wait(30)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()


with tempfile.TemporaryDirectory() as scratch:
    home, run = os.path.join(scratch, "home"), os.path.join(scratch, "run")
    os.makedirs(home)
    os.makedirs(run, mode=0o700)
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=run, VELMORA_LOG_PATH=os.path.join(scratch, "qor.log"),
               HF_HUB_OFFLINE="1")
    for name in ("PULSE_SERVER", "XDG_CONFIG_HOME", "HF_HOME", "HF_HUB_CACHE", "HF_ENDPOINT"):
        env.pop(name, None)
    subprocess.run(["pulseaudio", "-n", "--daemonize=yes", "--exit-idle-time=-1", "--log-level=error",
                    "--load=module-native-protocol-unix", "--load=module-null-sink sink_name=start_feed",
                    "--load=module-remap-source master=start_feed.monitor source_name=start_mic"],
                   env=env, check=True)
    pulse = int(open(os.path.join(run, "pulse", "pid")).read())
    env["PULSE_SERVER"] = "unix:" + os.path.join(run, "pulse", "native")
    subprocess.run(["pactl", "set-default-source", "start_mic"], env=env, check=True)
    xvfb, env["DISPLAY"] = private_xvfb.start(1280, 800)
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("QT_QPA_PLATFORM", None)
    env.pop("AT_SPI_BUS_ADDRESS", None)
    buses, env["DBUS_SESSION_BUS_ADDRESS"] = private_session_bus.start(env)
    # The desktop's keyring, unlocked, holding the cloud engine's API key as a returning user's does.
    keyring = subprocess.Popen(["gnome-keyring-daemon", "--foreground", "--components=secrets", "--unlock"],
                               env=dict(env, XDG_DATA_HOME=os.path.join(scratch, "data")), stdin=subprocess.PIPE,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    keyring.stdin.write(b"qor-bench-login")
    keyring.stdin.close()
    for _ in range(600):
        if subprocess.run(["secret-tool", "store", "--label=velmora-qor bench key",
                           "xdg:schema", "com.velmora.qor.GenericPassword", "service", "com.velmora.qor.cloud",
                           "account", "openai_api_key"], env=env, input=b"sk-bench-not-a-real-key",
                          capture_output=True).returncode == 0:
            break
        time.sleep(0.1)
    else:
        sys.exit("the keyring did not take the API key")

    events = queue.Queue()
    watcher = subprocess.Popen(["pactl", "subscribe"], env=env, stdout=subprocess.PIPE, text=True)

    def listen():
        for line in watcher.stdout:
            if "'new' on source-output" in line:
                events.put(time.monotonic())

    threading.Thread(target=listen, daemon=True).start()
    time.sleep(0.5)  # subscribed before the first start

    stats = os.path.join(scratch, "main")
    timed = dict(env, LD_AUDIT=audit, QOR_MAIN_STAMP=stats)

    def start_app(home):
        while not events.empty():
            events.get()
        begin = time.monotonic()
        child = subprocess.Popen([app], env=dict(timed, HOME=home), stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        opened = events.get(timeout=120)
        cpu = cpu_ns(child.pid)
        end(child)
        return opened - begin, cpu / 1e9, main_after(stats, child.pid, begin)

    def start_returning():
        return start_app(home)

    first_homes = iter(range(1_000_000))

    def start_first():
        fresh = os.path.join(scratch, f"first-{next(first_homes)}")
        os.makedirs(fresh)
        return start_app(fresh)

    def start_plain():
        begin = time.monotonic()
        child = subprocess.Popen([plain], env=timed, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True)
        if child.stdout.readline().strip() != "shown":
            sys.exit("the plain window did not show")
        shown = time.monotonic()
        cpu = cpu_ns(child.pid)
        child.stdin.close()
        child.wait(30)
        return shown - begin, cpu / 1e9, main_after(stats, child.pid, begin)

    try:
        start_app(home)  # the first start writes the settings file; untimed
        settings_path = os.path.join(home, ".config", "velmora-qor", "settings.json")
        with open(settings_path) as source:
            settings = json.load(source)
        settings.update(engineType="cloud", cloudEngineEnabled=True)
        with open(settings_path, "w") as out:
            json.dump(settings, out)
        start_returning()  # the cloud engine's first start, untimed too
        programs = {"velmora-qor, returning user (exec to microphone open)": start_returning,
                    "velmora-qor, first start (exec to microphone open)": start_first,
                    "plain Qt 6 window (exec to shown)": start_plain}
        runs = {name: [] for name in programs}
        order = list(programs)
        for turn in range(rounds):
            # Each program goes first, in the middle and last equally often.
            for name in order[turn % len(order):] + order[:turn % len(order)]:
                runs[name].append(programs[name]())
    finally:
        watcher.terminate()
        keyring.terminate()
        keyring.wait()
        private_session_bus.stop(buses)
        xvfb.terminate()
        xvfb.wait()
        os.kill(pulse, signal.SIGTERM)

def quartiles(values):
    q = statistics.quantiles(values, n=4) if len(values) > 1 else [values[0]] * 3
    return q[0], q[2]


print(f"{rounds} rounds of one start of each, in turn; medians (range)")
medians = {}
for name, values in runs.items():
    wall = [v[0] * 1000 for v in values]
    cpu = [v[1] * 1000 for v in values]
    to_main = [v[2] * 1000 for v in values]
    medians[name] = (statistics.median(wall), statistics.median(cpu), statistics.median(to_main))
    print(f"{name}: wall {medians[name][0]:.0f} ms ({min(wall):.0f}-{max(wall):.0f}), "
          f"CPU {medians[name][1]:.0f} ms ({min(cpu):.0f}-{max(cpu):.0f}), "
          f"exec to main (the loader) {medians[name][2]:.1f} ms ({min(to_main):.1f}-{max(to_main):.1f}, "
          f"{medians[name][2] / medians[name][0] * 100:.0f}% of the wall)")
names = list(medians)
yardstick_name = names[-1]
yardstick = medians[yardstick_name]
for name in names[:-1]:
    each = [mine[0] / plain[0] for mine, plain in zip(runs[name], runs[yardstick_name])]
    low, high = quartiles(each)
    ours = medians[name]
    print(f"{name.split(' (')[0]} / plain window: wall {statistics.median(each):.2f}x (median of the rounds' "
          f"ratios; quartiles {low:.2f}-{high:.2f}; ratio of the medians {ours[0] / yardstick[0]:.2f}x), "
          f"CPU {ours[1] / yardstick[1]:.2f}x, exec to main {ours[2] / yardstick[2]:.2f}x; after main "
          f"{(ours[0] - ours[2]) / (yardstick[0] - yardstick[2]):.2f}x")
    print("  each round's wall ratio: " + " ".join(f"{ratio:.2f}" for ratio in each))
PY
