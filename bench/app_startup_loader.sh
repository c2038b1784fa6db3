#!/usr/bin/env bash
# The dynamic loader's share of the application's start, side by side with a plain Qt 6 window
# (the tests' Qt text field, a QApplication with one widget): the shared libraries each loads,
# and the loader's time and relocations before main (LD_DEBUG=statistics), alternating over many
# starts and reporting medians. The application starts in a scratch home on the offscreen
# platform and is ended once the loader has reported. Usage (from a build with the tests):
#   bench/app_startup_loader.sh [build-test]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-test}"
python3 - "$build/src/velmora-qor-app" "$build/tests/qor_qt_text_field" <<'PY'
import glob, os, re, statistics, subprocess, sys, tempfile, time

programs = {"velmora-qor-app": [sys.argv[1]], "plain Qt 6 window": [sys.argv[2], "hello", "5"]}

def libraries(path):
    out = subprocess.run(["ldd", path], capture_output=True, text=True).stdout
    return sum(1 for line in out.splitlines() if "=>" in line or line.strip().startswith("/"))

def one_start(argv, scratch):
    stats = os.path.join(scratch, "loader")
    env = dict(os.environ, HOME=scratch, VELMORA_LOG_PATH=os.path.join(scratch, "log"),
               QT_QPA_PLATFORM="offscreen", LD_DEBUG="statistics", LD_DEBUG_OUTPUT=stats)
    child = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    path = f"{stats}.{child.pid}"
    deadline = time.time() + 30
    text = ""
    while time.time() < deadline:
        text = open(path).read() if os.path.exists(path) else ""
        if "time needed to load objects" in text:
            break
        time.sleep(0.01)
    child.kill()
    child.wait()
    for f in glob.glob(stats + ".*"):
        os.remove(f)
    number = lambda key: int(re.search(key + r":\s+([\d,]+)", text).group(1).replace(",", ""))
    return number("total startup time in dynamic loader"), number("number of relocations")

runs = {name: [] for name in programs}
with tempfile.TemporaryDirectory() as scratch:
    for _ in range(int(os.environ.get("QOR_BENCH_REPETITIONS", "15"))):
        for name, argv in programs.items():
            runs[name].append(one_start(argv, scratch))
for name, argv in programs.items():
    cycles = statistics.median(r[0] for r in runs[name])
    relocations = statistics.median(r[1] for r in runs[name])
    print(f"{name}: {libraries(argv[0])} shared libraries, {relocations:.0f} relocations, "
          f"{cycles / 1e6:.2f} M cycles in the loader (median)")
ours, plain = (statistics.median(r[0] for r in runs[n]) for n in programs)
print(f"loader time: {ours / plain:.2f} times the plain window's")
PY
