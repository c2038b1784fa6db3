#!/usr/bin/env bash
# The application's start, exec to microphone open, side by side with a plain Qt 6 window's exec
# to shown. The microphone is open when the private PulseAudio server announces the record
# stream (a new source output, heard through `pactl subscribe`); the plain window
# (bench/support/plain_qt_window) says "shown" at its first paint. For each start: the wall time
# and the process's CPU time up to that moment (its live threads' nanoseconds on a processor,
# /proc/<pid>/task/*/schedstat, and the clock ticks of those that ended). The starts alternate,
# on a private Xvfb and PulseAudio, with a session bus and the accessibility bus on it as a
# desktop session has them, and an unlocked keyring (gnome-keyring) on the session bus.
#
# Two starts of ours are timed. The returning user's: a home whose settings file an earlier
# (untimed) first start wrote, on the cloud engine with its API key in the keyring, the engine this figure has been taken on
# from the first (a build without an on-device recogniser chose it; a first start now chooses
# Whisper, so the file's engine is set to the cloud one). The first start's: an empty home each
# time, on Whisper, whose model is not there and is not fetched (HF_HUB_OFFLINE=1: the model hub
# is never reached, and a real first start's download is not a start-up figure).
#
# The dynamic loader's share comes from the same starts (LD_DEBUG=statistics, its time before
# each program's main: the command's and the application's for ours, as the command hands over
# to the application; the caret reader's, which loads beside the start, apart). The medians,
# each start's ratio to the plain window's start beside it, and the medians' ratios end the run.
# Usage, from an optimised build with its benchmarks:
#   taskset -c 2-7 bench/app_startup_microphone.sh [build] [repetitions]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
PYTHONPATH="$root/bench/support" python3 - "$build/src/velmora-qor" "$build/bench/plain_qt_window" "${2:-15}" <<'PY'
import glob, json, os, queue, re, signal, statistics, subprocess, sys, tempfile, threading, time

import private_session_bus
import private_xvfb

app, plain, repetitions = sys.argv[1], sys.argv[2], int(sys.argv[3])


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


def tsc_mhz():
    # The loader counts time-stamp counter cycles; on a processor whose counter runs at a
    # constant rate, the rate the kernel reports.
    for line in open("/proc/cpuinfo"):
        if line.startswith("cpu MHz"):
            return float(line.split(":")[1])
    return 0.0


def loader_ms(prefix, pid):
    """The loader's time (ms) in the process `pid` (every program it ran: exec keeps the
    number) and in every other process of the start (the caret reader); the files go."""
    own, others = 0, 0
    for path in glob.glob(prefix + ".*"):
        text = open(path).read()
        cycles = sum(int(n.replace(",", "")) for n in
                     re.findall(r"total startup time in dynamic loader:\s+([\d,]+)", text))
        if path.endswith(f".{pid}"):
            own += cycles
        else:
            others += cycles
        os.remove(path)
    mhz = tsc_mhz() or 1.0
    return own / mhz / 1000, others / mhz / 1000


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

    stats = os.path.join(scratch, "loader")
    timed = dict(env, LD_DEBUG="statistics", LD_DEBUG_OUTPUT=stats)

    def start_app(home):
        while not events.empty():
            events.get()
        begin = time.monotonic()
        child = subprocess.Popen([app], env=dict(timed, HOME=home), stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        opened = events.get(timeout=120)
        cpu = cpu_ns(child.pid)
        end(child)
        return (opened - begin, cpu / 1e9) + loader_ms(stats, child.pid)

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
        return (shown - begin, cpu / 1e9) + loader_ms(stats, child.pid)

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
        for _ in range(repetitions):
            for name, start in programs.items():
                runs[name].append(start())
    finally:
        watcher.terminate()
        keyring.terminate()
        keyring.wait()
        private_session_bus.stop(buses)
        xvfb.terminate()
        xvfb.wait()
        os.kill(pulse, signal.SIGTERM)

print(f"{repetitions} starts of each, alternating; medians (range)")
medians = {}
for name, values in runs.items():
    wall = [v[0] * 1000 for v in values]
    cpu = [v[1] * 1000 for v in values]
    loader = [v[2] for v in values]
    beside = [v[3] for v in values]
    medians[name] = (statistics.median(wall), statistics.median(cpu), statistics.median(loader))
    print(f"{name}: wall {medians[name][0]:.0f} ms ({min(wall):.0f}-{max(wall):.0f}), "
          f"CPU {medians[name][1]:.0f} ms ({min(cpu):.0f}-{max(cpu):.0f}), "
          f"dynamic loader {medians[name][2]:.1f} ms ({min(loader):.1f}-{max(loader):.1f}, "
          f"{medians[name][2] / medians[name][0] * 100:.0f}% of the wall)"
          + (f", beside it in the caret reader {statistics.median(beside):.1f} ms" if max(beside) > 0 else ""))
names = list(medians)
yardstick_name = names[-1]
yardstick = medians[yardstick_name]
for name in names[:-1]:
    each = [mine[0] / plain[0] for mine, plain in zip(runs[name], runs[yardstick_name])]
    ours = medians[name]
    print(f"{name.split(' (')[0]} / plain window: wall {ours[0] / yardstick[0]:.2f}x, CPU {ours[1] / yardstick[1]:.2f}x, "
          f"dynamic loader {ours[2] / yardstick[2]:.2f}x; each start's wall ratio "
          + " ".join(f"{ratio:.2f}" for ratio in each))
PY
