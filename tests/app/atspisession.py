"""The real application read over AT-SPI, as a screen reader reads it.

A private session bus (from which the accessibility bus and its registry start), the
application started on it with accessibility on, and helpers to walk its tree. The caller
provides the X server (xvfb-run). Scripts exit with SKIP when the bus or the AT-SPI bindings
are missing, saying why.
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(SKIP)


class Session:
    """A session bus of our own, and the application started on it."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="vellumar-atspi-")
        self.bus = None
        self.app = None
        self.log = None
        daemon = shutil.which("dbus-daemon")
        if not daemon:
            skip("dbus-daemon is not installed (Debian package dbus)")
        if not os.environ.get("DISPLAY"):
            skip("no X server: run under xvfb-run")
        self.bus = subprocess.Popen([daemon, "--session", "--nofork", "--print-address=1"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = self.bus.stdout.readline().strip()
        if not address:
            self.close()
            skip("the session bus did not start")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        # The bindings find the accessibility bus through the session bus: import them now.
        try:
            import gi
            gi.require_version("Atspi", "2.0")
            from gi.repository import Atspi
        except (ImportError, ValueError) as error:
            self.close()
            skip("the AT-SPI bindings are missing (python3-gi, gir1.2-atspi-2.0): %s" % error)
        self.atspi = Atspi
        if Atspi.init() not in (0, 1):
            self.close()
            skip("the AT-SPI registry could not be reached")

    def path(self, name):
        return os.path.join(self.folder, name)

    def launch(self, executable, files):
        """Starts the application with these files, its settings and runtime folder its own."""
        env = dict(os.environ)
        env.update({
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_QPA_PLATFORM": "xcb",
            "LIBGL_ALWAYS_SOFTWARE": "1",
            "XDG_CONFIG_HOME": self.path("config"),
            "XDG_DATA_HOME": self.path("data"),
            "XDG_CACHE_HOME": self.path("cache"),
            "XDG_RUNTIME_DIR": self.path("runtime"),
            # The sanitizers' leak report is not what these scripts look at.
            "ASAN_OPTIONS": "detect_leaks=0",
        })
        for key in ("config", "data", "cache", "runtime"):
            os.makedirs(self.path(key), mode=0o700, exist_ok=True)
        self.log = open(self.path("application.log"), "w")
        self.app = subprocess.Popen([executable] + files, env=env, stdout=self.log, stderr=subprocess.STDOUT)

    def application_log(self):
        """What the application wrote so far."""
        with open(self.path("application.log"), encoding="utf-8", errors="replace") as log:
            return log.read()

    def application(self, timeout=60):
        """The application's root accessible, once it is on the bus."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.app.poll() is not None:
                raise RuntimeError("the application ended with %s" % self.app.returncode)
            desktop = self.atspi.get_desktop(0)
            for index in range(desktop.get_child_count()):
                child = desktop.get_child_at_index(index)
                try:
                    if child is not None and child.get_process_id() == self.app.pid:
                        return child
                except Exception:
                    continue
            time.sleep(0.2)
        raise RuntimeError("the application did not appear on the accessibility bus")

    def close(self):
        if self.app is not None and self.app.poll() is None:
            self.app.send_signal(signal.SIGTERM)
            try:
                self.app.wait(10)
            except subprocess.TimeoutExpired:
                self.app.kill()
                self.app.wait()
        if self.log is not None:
            self.log.close()
        if self.bus is not None:
            self.bus.terminate()
            self.bus.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


class Heard:
    """Every event the application sends while a listener wants all of them, as a screen reader
    does, counted by source and kind."""

    def __init__(self, session):
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        self.counts = {}
        self.listener = session.atspi.EventListener.new(self._heard)
        for kind in ("object:", "window:", "focus:"):
            self.listener.register(kind)

    def _heard(self, event):
        key = (getattr(event.source, "path", "?"), event.type)
        self.counts[key] = self.counts.get(key, 0) + 1

    def pump(self, seconds):
        """Takes in what arrives for this long."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while self.context.iteration(False):
                pass
            time.sleep(0.01)

    def loudest(self):
        """The source and kind heard most often, with the count; None when nothing was."""
        if not self.counts:
            return None
        return max(self.counts.items(), key=lambda item: item[1])


def walk(accessible, depth=0):
    """Every accessible under this one, with its depth, depth first."""
    yield accessible, depth
    try:
        count = accessible.get_child_count()
    except Exception:
        return
    for index in range(count):
        child = accessible.get_child_at_index(index)
        if child is not None:
            yield from walk(child, depth + 1)


def role(accessible):
    return accessible.get_role_name()


def text(accessible):
    """The text an accessible reads out (its value), or None without a text interface."""
    if "Text" not in accessible.get_interfaces():
        return None
    return accessible.get_text(0, -1)


def states(session, accessible):
    held = accessible.get_state_set()
    return {name for name, state in (("checkable", session.atspi.StateType.CHECKABLE),
                                      ("checked", session.atspi.StateType.CHECKED),
                                      ("showing", session.atspi.StateType.SHOWING),
                                      ("focusable", session.atspi.StateType.FOCUSABLE))
            if held.contains(state)}


def find(root, wanted, timeout=30):
    """The first accessible for which `wanted` holds, waiting for it to appear."""
    deadline = time.monotonic() + timeout
    while True:
        for accessible, _ in walk(root):
            try:
                if wanted(accessible):
                    return accessible
            except Exception:
                continue
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.3)


def make_video(path, size, seconds, rate=25):
    """A test pattern video with a tone, made with the ffmpeg command line."""
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y",
                    "-f", "lavfi", "-i", "testsrc2=s=%s:r=%d:d=%d" % (size, rate, seconds),
                    "-f", "lavfi", "-i", "sine=frequency=440:duration=%d" % seconds,
                    "-c:v", "libx264", "-preset", "veryfast", "-g", "250", "-pix_fmt", "yuv420p",
                    "-c:a", "aac", path], check=True)


def make_document(path, video, rate, frames, comments):
    """A saved document over the video; comments are dicts of the stored comment fields."""
    document = {
        "version": 1, "name": os.path.basename(video),
        "frameRateNumerator": rate, "frameRateDenominator": 1, "frameRateLabel": str(rate),
        "totalFrames": frames, "width": 1920, "height": 1080,
        "videoPath": video, "comments": comments,
        "webReviewRounds": [{"number": 2, "generatedAt": "2026-03-04T10:00:00Z", "note": "Grade pass"}],
    }
    with open(path, "w", encoding="utf-8") as out:
        json.dump(document, out)
