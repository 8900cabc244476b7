"""A Document window with a 50-comment review read over AT-SPI, as a screen reader reads it:
every marker dot is named by its comment as its row reads it and described by its timecode and
state, and the playhead readout reads the timecode it shows. Prints the part of the tree read.

Usage (under an X server): atspi_markerdots.py <vellumar executable>
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspisession as at  # noqa: E402

COMMENTERS = ["Ana", "Ben", "Cleo"]


def timecode(frame, rate=25):
    seconds, frames = divmod(frame, rate)
    minutes, seconds = divmod(seconds, 60)
    hours, minutes = divmod(minutes, 60)
    return "%02d:%02d:%02d:%02d" % (hours, minutes, seconds, frames)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    session = at.Session()
    failures = []
    try:
        video = session.path("clip.mp4")
        at.make_video(video, "320x180", 10)
        comments = [{"frame": 5 * n, "text": "Note %d" % n, "commenter": COMMENTERS[n % 3],
                     "completed": n % 4 == 1} for n in range(50)]
        document = session.path("Fifty.vellumar")
        at.make_document(document, video, 25, 250, comments)
        session.launch(sys.argv[1], [document])
        app = session.application()

        strip = at.find(app, lambda a: a.get_name() == "Comment markers", timeout=60)
        readout = at.find(app, lambda a: a.get_name() == "Playhead position", timeout=60)
        if strip is None or readout is None:
            print("FAIL: no marker strip or playhead readout")
            print(session.application_log()[-4000:])
            return 1
        print("%s %r (%d children)" % (at.role(strip), strip.get_name(), strip.get_child_count()))
        read = []
        for index in range(strip.get_child_count()):
            dot = strip.get_child_at_index(index)
            read.append((at.role(dot), dot.get_name(), dot.get_description()))
            print("  %s %r description %r" % read[-1])
        wanted = [("push button", "%s: %s" % (c["commenter"], c["text"]),
                   "%s, %s" % (timecode(c["frame"]), "done" if c["completed"] else "not done")) for c in comments]
        if read != wanted:
            failures.append("the dots read otherwise than their rows: first difference %r" %
                            next(((r, w) for r, w in zip(read, wanted) if r != w), (len(read), len(wanted))))
        shown = at.text(readout)
        print("%s %r text %r description %r interfaces %s" % (
            at.role(readout), readout.get_name(), shown, readout.get_description(), readout.get_interfaces()))
        if shown is None or not re.fullmatch(r"\d\d:\d\d:\d\d:\d\d", shown):
            failures.append("the readout reads %r, no timecode" % shown)
        if "Value" in readout.get_interfaces():
            # What the bridge lists for every label; the readout itself gives no number.
            print("  numeric value as the bridge reads it: %r" % readout.get_current_value())
    finally:
        session.close()
    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print("Every dot reads as its comment; the readout reads its timecode.")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
