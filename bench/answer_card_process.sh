#!/usr/bin/env bash
# The answer cards' cost in the real application: the time from a Stop hook with an answer to its
# card's page shown (the log's "답변 카드 표시" line), for the first card and the later ones, and
# the resident memory of the engine's renderer processes per open card (their PSS and RSS
# summed once five cards are open, divided by five). The cards sharing one renderer, as the
# application starts its engine, side by side with a renderer of its own per card (the engine's
# own model, chosen here by the user's engine flags, which win over the application's), in
# alternation. Each start runs in a scratch home on a private Xvfb (QOR_BENCH_PLATFORM=offscreen
# runs without one); QOR_BENCH_SCREENSHOT=<file.png> keeps a picture of the screen with the
# shared renderer's five cards (the last run's). Usage, from an optimised build:
#   taskset -c 2-7 bench/answer_card_process.sh [build] [repetitions]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
PYTHONPATH="$root/bench/support" python3 - "$build/src/velmora-qor" "${2:-3}" <<'PY'
import json, os, signal, socket, statistics, subprocess, sys, tempfile, time

import private_xvfb

command, repetitions = sys.argv[1], int(sys.argv[2])
cards = 5  # the stack's most open cards
models = {
    "one shared renderer": {},
    # The engine's own ceiling of renderers: in practice one per card.
    "a renderer per card": {"QTWEBENGINE_CHROMIUM_FLAGS": "--renderer-process-limit=82"},
}
answer = ("## Done\n\nThe tests pass. What changed:\n\n" +
          "".join(f"- **Step {i}**: the parser keeps its chunks between renders, item {i}.\n" for i in range(12)) +
          "\n```cpp\nint main() {\n    return run();\n}\n```\n\n| file | lines |\n|---|---|\n| a.cpp | 120 |\n| b.cpp | 80 |\n")


def private_display():
    if os.environ.get("QOR_BENCH_PLATFORM") == "offscreen":
        return None, {"QT_QPA_PLATFORM": "offscreen"}
    server, display = private_xvfb.start(1920, 1080)
    return server, {"QT_QPA_PLATFORM": "xcb", "DISPLAY": display}


def answers_ping(path):
    try:
        with socket.socket(socket.AF_UNIX) as s:
            s.settimeout(5)
            s.connect(path)
            s.sendall(b'{"op":"ping"}\n')
            return b'"ok":true' in s.recv(4096).replace(b" ", b"")
    except OSError:
        return False


def children(pid):
    found = []
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            found += [int(c) for c in open(f"/proc/{pid}/task/{task}/children").read().split()]
        except OSError:
            pass
    return found


def is_engine(pid):
    try:
        return os.path.basename(os.readlink(f"/proc/{pid}/exe")) == "QtWebEngineProcess"
    except OSError:
        return False


def renderers(pid):
    """The engine's renderer processes: the ones its zygotes (the application's children) fork."""
    return [child for zygote in children(pid) if is_engine(zygote) for child in children(zygote) if is_engine(child)]


def resident(pid, key):
    try:
        for line in open(f"/proc/{pid}/smaps_rollup"):
            if line.startswith(key + ":"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0


def screenshot(display, path):
    """The X screen as a PNG, through libX11's XGetImage (24-bit TrueColor, as Xvfb runs here)."""
    import ctypes, struct, zlib

    class XImage(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                    ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                    ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                    ("bits_per_pixel", ctypes.c_int)]

    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    connection = x11.XOpenDisplay(display.encode())
    image = x11.XGetImage(connection, x11.XDefaultRootWindow(connection), 0, 0, 1920, 1080, 0xFFFFFFFF, 2).contents
    raw = ctypes.string_at(image.data, image.bytes_per_line * image.height)
    rows = bytearray()
    for y in range(image.height):
        row = raw[y * image.bytes_per_line:y * image.bytes_per_line + 4 * image.width]  # B G R X
        rgb = bytearray(3 * image.width)
        rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
        rows += b"\0" + rgb
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b""))
    x11.XCloseDisplay(ctypes.c_void_p(connection))


def one_run(extra, display):
    with tempfile.TemporaryDirectory() as home:
        config = os.path.join(home, ".config", "velmora-qor")
        os.makedirs(config)
        with open(os.path.join(config, "agent.json"), "w") as f:
            f.write('{"enabled":true,"announce":false,"answerCard":true,"cardReply":false}')
        log = os.path.join(home, "app.log")
        sock = os.path.join(config, "agent.sock")
        env = dict(os.environ, HOME=home, VELMORA_LOG_PATH=log, VELMORA_AGENT_SOCK=sock, **display, **extra)
        app = subprocess.Popen([command], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 120
        while not answers_ping(sock):
            if time.time() > deadline:
                sys.exit("the application did not answer on its socket")
            time.sleep(0.02)
        shown = []
        for i in range(cards):
            stop = {"hook_event_name": "Stop", "session_id": f"s{i}", "cwd": f"/w/card{i}",
                    "last_assistant_message": answer}
            line = f"답변 카드 표시: card{i} "
            start = time.monotonic()
            subprocess.run([command, "--agent-hook"], input=json.dumps(stop).encode(), env=env,
                           stdout=subprocess.DEVNULL, check=True)
            while line not in open(log, encoding="utf-8", errors="replace").read():
                if time.monotonic() - start > 120:
                    sys.exit(f"card {i} was not shown")
                time.sleep(0.002)
            shown.append(time.monotonic() - start)
            time.sleep(0.5)
        time.sleep(1)
        if os.environ.get("QOR_BENCH_SCREENSHOT") and "DISPLAY" in display and not extra:
            screenshot(display["DISPLAY"], os.environ["QOR_BENCH_SCREENSHOT"])
        processes = renderers(app.pid)
        pss = sum(resident(p, "Pss") for p in processes) / 1024
        rss = sum(resident(p, "Rss") for p in processes) / 1024
        app.send_signal(signal.SIGTERM)
        try:
            app.wait(30)
        except subprocess.TimeoutExpired:
            app.kill()
            app.wait()
        return shown, len(processes), pss, rss


server, display = private_display()
try:
    runs = {name: [] for name in models}
    for _ in range(repetitions):
        for name, extra in models.items():
            runs[name].append(one_run(extra, display))
finally:
    if server:
        server.terminate()
        server.wait()

print(f"{repetitions} starts of each, alternating; {cards} cards each; medians")
for name in models:
    first = statistics.median(r[0][0] for r in runs[name])
    later = statistics.median(t for r in runs[name] for t in r[0][1:])
    count = statistics.median(r[1] for r in runs[name])
    pss = statistics.median(r[2] for r in runs[name]) / cards
    rss = statistics.median(r[3] for r in runs[name]) / cards
    print(f"{name}: first card {first:.2f} s, later cards {later:.2f} s "
          f"(slowest {max(t for r in runs[name] for t in r[0][1:]):.2f} s); "
          f"{count:.0f} renderer processes; per open card {pss:.1f} MB PSS, {rss:.1f} MB RSS")
PY
