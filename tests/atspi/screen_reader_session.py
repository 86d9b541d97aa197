"""A private desktop session for one screen-reader test: a virtual screen
(Xvfb), a session bus of its own, the accessibility bus on it, and the
program under test with Qt's accessibility bridge on. Every process started
here runs in a process group of its own and is ended with it, whatever the
test's outcome."""
import os
import signal
import subprocess
import tempfile
import time

AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
NEEDED = ("Xvfb", "dbus-daemon", AT_SPI_BUS_LAUNCHER)


def missing_tools():
    """The tools this session needs that the machine lacks."""
    def present(tool):
        if os.path.isabs(tool):
            return os.access(tool, os.X_OK)
        return any(os.access(os.path.join(d, tool), os.X_OK) for d in os.environ.get("PATH", "").split(os.pathsep))
    return [tool for tool in NEEDED if not present(tool)]


def wait_for(what, probe, timeout=20.0, step=0.1):
    """Polls probe() until it returns something true; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError("gave up waiting for " + what)
        time.sleep(step)


def read_line(stream, timeout):
    """The first line a child writes to `stream`, within `timeout` seconds."""
    import select
    ready, _, _ = select.select([stream], [], [], timeout)
    if not ready:
        raise TimeoutError("a helper process printed nothing")
    return stream.readline().decode().strip()


class Session:
    def __init__(self):
        self.processes = []
        self.folder = tempfile.TemporaryDirectory(prefix="velmor-atspi-")
        self.env = {k: v for k, v in os.environ.items() if not k.startswith(("DBUS_", "AT_SPI", "QT_"))}
        self.env.pop("DISPLAY", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env["XDG_RUNTIME_DIR"] = self.folder.name
        self.env["HOME"] = self.folder.name

    def start(self, argv, env=None, **kwargs):
        process = subprocess.Popen(argv, env=env or self.env, start_new_session=True, stdin=subprocess.DEVNULL,
                                   **kwargs)
        self.processes.append(process)
        return process

    def __enter__(self):
        try:
            xvfb = self.start(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            self.env["DISPLAY"] = ":" + read_line(xvfb.stdout, 20)
            bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            self.env["DBUS_SESSION_BUS_ADDRESS"] = read_line(bus.stdout, 20)
            self.start([AT_SPI_BUS_LAUNCHER, "--launch-immediately"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # pyatspi finds the buses through these when it is first imported.
            for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
                os.environ[name] = self.env[name]
        except BaseException:
            self.close()
            raise
        return self

    def start_program(self, program, cwd):
        """Starts the window with Qt's bridge to the accessibility bus on."""
        env = dict(self.env)
        env.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        return self.start([program], env=env, cwd=cwd)

    def close(self):
        # Last started first: the program before the buses it talks to.
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in reversed(self.processes):
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait(timeout=5)
            # The group may hold children the leader left behind (the
            # accessibility bus's own daemon and registry).
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.processes.clear()
        self.folder.cleanup()

    def __exit__(self, *exc):
        self.close()
        return False
