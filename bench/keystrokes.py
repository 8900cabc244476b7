#!/usr/bin/python3
"""Typing in the duration field with a 10,000-comment review open, timed as the user waits.

For each comment export format the reader reads without a video (CSV, tab-separated, Avid
locator text, Avid locator XML, marker EDL) a 10,000-comment export is opened in the real
application from the command line, on an X server with its video surface. An X client
(bench/keystrokes, built in the build folder) clicks into a field and types, each key sent
through XTest and timed until the window's answer: its reply to a ping sent after the key and
its repaint (see keystrokes.cpp). Each key in the duration field reads the export again.

Yardstick, in the same run and the same window: the same keys in a field that starts no
re-read (the web review page's round note, a setting of the page only).
Targets: the duration field's median within 16 ms, its longest within 33 ms.

The fields are found over AT-SPI in a launch of their own (accessibility on), then the timed
launch runs without accessibility, as most users run it, at the same screen size.

Usage (under an X server, e.g. xvfb-run -a -s "-screen 0 1920x1080x24"):
    bench/keystrokes.py [build folder, default build/release] [formats, default all]
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "app"))
import atspisession as at  # noqa: E402

COMMENTS = 10000
# A user typing a length and taking it back: each key a different length (or none).
KEYS = ["1", "2", "3", "4", "5", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace"] * 3
PAUSE_MS = 120
DURATION = "Total duration in frames"
YARDSTICK = "Round note"


def timecode(i):
    frame = i * 5
    return "%02d:%02d:%02d:%02d" % (1 + frame // 90000, frame // 1500 % 60, frame // 25 % 60, frame % 25)


def csv_export(sep):
    authors = ["Ana Ruiz", "", "Ben Okafor", "Unknown"]
    notes = ["Colour looks warm here", '"Trim the head, keep the beat"',
             '"Two things:\n- lower the music\n- fix the title"', "Flash frame before the logo"]
    lines = [sep.join(["Timecode", "Comment", "Commenter", "Completed"])]
    for i in range(COMMENTS):
        lines.append(sep.join([timecode(i), notes[i % 4], authors[i % 4], "Yes" if i % 2 else "No"]))
    return "\n".join(lines) + "\n"


def avid_text_export():
    return "".join("Ana\t%s\tV1\tred\tNote %d about the colour\t1\tGrade\r\n" % (timecode(i), i)
                   for i in range(COMMENTS))


def avid_xml_export():
    def pair(name, value):
        return ('<AvProp id="ATTR" name="OMFI:ATTB:Name" type="string">%s</AvProp>'
                '<AvProp id="ATTR" name="OMFI:ATTB:StringAttribute" type="string">%s</AvProp>' % (name, value))
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<Avid:StreamItems xmlns:Avid="urn:x">\n']
    for i in range(COMMENTS):
        out.append('<AvClass id="ATTR">' + pair("_ATN_CRM_TC", timecode(i))
                   + pair("_ATN_CRM_COM", "Note %d about the colour" % i) + pair("_ATN_CRM_USER", "Ana")
                   + "</AvClass>\n")
    return "".join(out) + "</Avid:StreamItems>\n"


def edl_export():
    out = ["TITLE: Review\nFCM: NON-DROP FRAME\n\n"]
    for i in range(COMMENTS):
        at_ = timecode(i)
        out.append("%03d  001      V     C        %s %s %s %s\n Note %d about the colour |C:ResolveColorBlue |M:Ana |D:1\n\n"
                   % (i % 1000 + 1, at_, at_, at_, at_, i))
    return "".join(out)


FORMATS = {
    "csv": ("Review.csv", lambda: csv_export(",")),
    "tab": ("Review.tsv", lambda: csv_export("\t")),
    "avidtext": ("Review.txt", avid_text_export),
    "avidxml": ("Review.xml", avid_xml_export),
    "edl": ("Review.edl", edl_export),
}


def environment(folder, accessible):
    env = dict(os.environ)
    env.update({
        "QT_QPA_PLATFORM": "xcb",
        "XDG_CONFIG_HOME": os.path.join(folder, "config"),
        "XDG_DATA_HOME": os.path.join(folder, "data"),
        "XDG_CACHE_HOME": os.path.join(folder, "cache"),
        "XDG_RUNTIME_DIR": os.path.join(folder, "runtime"),
    })
    if accessible:
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    else:
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    for key in ("config", "data", "cache", "runtime"):
        os.makedirs(os.path.join(folder, key), mode=0o700, exist_ok=True)
    return env


def walk_outside_lists(accessible):
    """The accessibles under this one, not descending into lists (10,000 rows over the bus)."""
    yield accessible
    try:
        if at.role(accessible) in ("list", "list box", "table", "tree", "tree table"):
            return
        count = accessible.get_child_count()
    except Exception:
        return
    for index in range(count):
        child = accessible.get_child_at_index(index)
        if child is not None:
            yield from walk_outside_lists(child)


def field_centres(session, executable, path, names):
    """Screen centres of the named fields, from a launch with accessibility on (one session bus
    for every launch: the bindings stay with the first bus they reach)."""
    session.launch(executable, [path])
    try:
        app = session.application()
        # The question about where the export's video is, answered as the timed run does.
        cancel = at.find(app, lambda a: at.role(a) == "push button" and a.get_name() == "Cancel", timeout=20)
        if cancel is not None:
            cancel.do_action(0)
            time.sleep(1)
        centres = {}
        deadline = time.monotonic() + 90
        while len(centres) < len(names) and time.monotonic() < deadline:
            for accessible in walk_outside_lists(app):
                try:
                    name = accessible.get_name()
                    if (name in names and name not in centres and at.role(accessible) in ("text", "entry")
                            and "Component" in accessible.get_interfaces()):
                        box = accessible.get_extents(session.atspi.CoordType.SCREEN)
                        if box.width > 0 and box.height > 0:
                            centres[name] = (box.x + box.width // 2, box.y + box.height // 2)
                except Exception:
                    continue
            time.sleep(0.5)
        return centres
    finally:
        stop(session.app)
        session.log.close()
        session.log = None
        session.app = None


def stop(app):
    app.terminate()
    try:
        app.wait(10)
    except subprocess.TimeoutExpired:
        app.kill()
        app.wait()


def type_keys(keystrokes, title, centre, first=()):
    out = subprocess.run([keystrokes, title, str(centre[0]), str(centre[1]), str(PAUSE_MS)] + list(first) + KEYS,
                         capture_output=True, text=True, timeout=300)
    if out.returncode != 0:
        raise RuntimeError(out.stderr.strip())
    figures = {}
    for line in out.stdout.splitlines():
        key, _, rest = line.partition(" ")
        figures[key] = rest
    return [float(v) for v in figures["key-ms"].split()]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "release")
    wanted = sys.argv[2].split(",") if len(sys.argv) > 2 else list(FORMATS)
    executable = os.path.join(build, "src", "app", "vellumar")
    keystrokes = os.path.join(build, "bench", "keystrokes")
    for program in (executable, keystrokes):
        if not os.access(program, os.X_OK):
            print("%s is missing: build it first (cmake --build %s --target vellumar keystrokes)" % (program, build))
            return 1
    print("timed: key sent (XTest) -> the window's ping reply and last repaint, %d keys %d ms apart, "
          "10,000 comments, no video" % (len(KEYS), PAUSE_MS))
    print("yardstick: the same keys in the \"%s\" field (starts no re-read), same window" % YARDSTICK)
    print("load average at start: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
    rows = []
    failed = False
    session = at.Session()
    with tempfile.TemporaryDirectory(prefix="vellumar-keys-") as folder:
      try:
        for kind in wanted:
            name, make = FORMATS[kind]
            path = os.path.join(folder, name)
            with open(path, "w", encoding="utf-8", newline="") as out:
                out.write(make())
            centres = field_centres(session, executable, path, {DURATION, YARDSTICK})
            if DURATION not in centres or YARDSTICK not in centres:
                print("%s: fields not found over AT-SPI: %s" % (kind, sorted(centres)))
                failed = True
                continue
            app = subprocess.Popen([executable, path], env=environment(os.path.join(folder, "run-" + kind), False),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                title = name
                # Escape first: the question about where the export's video is.
                yard = type_keys(keystrokes, title, centres[YARDSTICK], ["@Escape"])
                keys = type_keys(keystrokes, title, centres[DURATION])
            finally:
                stop(app)
            median, longest = statistics.median(keys), max(keys)
            ymedian, ylongest = statistics.median(yard), max(yard)
            ok = median <= 16 and longest <= 33
            failed = failed or not ok
            print("== %s: duration key-ms %s" % (kind, " ".join("%.1f" % k for k in keys)))
            print("   %s: yardstick key-ms %s" % (kind, " ".join("%.1f" % k for k in yard)))
            rows.append("%-9s %8.1f %8.1f %10.1f %10.1f %7.2fx  %s" % (
                kind, median, longest, ymedian, ylongest, median / ymedian if ymedian else 0, "yes" if ok else "no"))
      finally:
        session.close()
    print("load average at end: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
    print()
    print("%-9s %8s %8s %10s %10s %8s  %s" % ("format", "median", "longest", "yard-med", "yard-long", "ratio",
                                           "met (<= 16 ms median, <= 33 ms longest)"))
    for row in rows:
        print(row)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
