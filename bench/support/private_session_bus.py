"""A session bus with the accessibility bus on it, as every desktop session has them."""
import os, shutil, signal, subprocess, sys, tempfile, time

# The session's rules without the machine's service folders: nothing starts on demand (a desktop
# portal backend installed there would start on the bus and could outlive it).
CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:path={socket}</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>
"""


def start(env):
    """Starts a session bus and the accessibility bus launcher in `env` (DISPLAY set). Returns
    the processes to end with `stop` and the session bus's address."""
    folder = tempfile.mkdtemp(prefix="qor-bench-bus-")
    config = os.path.join(folder, "bus.conf")
    with open(config, "w") as out:
        out.write(CONFIG.format(socket=os.path.join(folder, "bus")))
    read, write = os.pipe()
    bus = subprocess.Popen(["dbus-daemon", f"--config-file={config}", "--nofork", f"--print-address={write}"],
                           pass_fds=(write,), env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           start_new_session=True)
    bus.folder = folder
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
    try:
        os.killpg(bus.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    bus.wait()
    shutil.rmtree(bus.folder, ignore_errors=True)
