"""A session bus with the accessibility bus on it, as every desktop session has them."""
import os, signal, subprocess, sys, time


def start(env):
    """Starts a session bus and the accessibility bus launcher in `env` (DISPLAY set). Returns
    the processes to end with `stop` and the session bus's address."""
    read, write = os.pipe()
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", f"--print-address={write}"],
                           pass_fds=(write,), env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    address = b""
    while not address.endswith(b"\n"):
        chunk = os.read(read, 256)
        if not chunk:
            sys.exit("dbus-daemon did not start")
        address += chunk
    os.close(read)
    address = address.decode().strip()
    with_bus = dict(env, DBUS_SESSION_BUS_ADDRESS=address)
    # A group of its own: the launcher, the accessibility bus's daemon and the registry it starts.
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=with_bus,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        asked = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                "org.a11y.Bus.GetAddress"], env=with_bus, capture_output=True)
        if asked.returncode == 0:
            return (bus, launcher), address
        time.sleep(0.05)
    stop((bus, launcher))
    sys.exit("the accessibility bus launcher did not answer")


def stop(processes):
    bus, launcher = processes
    try:
        os.killpg(launcher.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    launcher.wait()
    bus.terminate()
    bus.wait()
