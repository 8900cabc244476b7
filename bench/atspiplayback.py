#!/usr/bin/python3
"""How fast the application answers a screen reader while its 1080p video plays.

The real application opens a saved review of the 30-second 1080p test pattern video (25 fps),
the Play button is pressed over AT-SPI, and while the picture plays the playhead readout is
read 20 times over the accessibility bus, 250 ms apart; each read is one round trip to the
application (its cached values dropped first). Prints each time and the median
(target: under 100 ms), and how far the readout moved meanwhile (it must be playing).

Usage (under an X server, e.g. xvfb-run -a -s "-screen 0 1920x1080x24"):
    bench/atspiplayback.py [path to the vellumar executable, default build/release/src/app/vellumar]
"""

import os
import statistics
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "app"))
import atspisession as at  # noqa: E402

READS = 20


def main():
    executable = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "release", "src", "app", "vellumar")
    session = at.Session()
    try:
        video = session.path("pattern1080p.mp4")
        at.make_video(video, "1920x1080", 30)
        document = session.path("Pattern.vellumar")
        at.make_document(document, video, 25, 750, [
            {"frame": frame, "text": "Note %d" % frame, "commenter": "Ana"} for frame in range(0, 750, 50)])
        session.launch(executable, [document])
        app = session.application()

        play = at.find(app, lambda a: at.role(a) == "push button" and a.get_name() == "Play", timeout=60)
        readout = at.find(app, lambda a: a.get_name() == "Playhead position", timeout=60)
        if play is None or readout is None:
            print("no Play button or playhead readout: is the video loaded?")
            return 1

        def value():
            readout.clear_cache()
            return at.text(readout)

        start = value()
        play.do_action(0)
        # Playing once the readout has moved.
        deadline = time.monotonic() + 30
        while value() == start and time.monotonic() < deadline:
            time.sleep(0.1)
        times = []
        first = value()
        for _ in range(READS):
            began = time.perf_counter()
            last = value()
            times.append((time.perf_counter() - began) * 1000)
            time.sleep(0.25)
        print("reads-ms " + " ".join("%.1f" % t for t in times))
        print("readout-from %s" % first)
        print("readout-to %s" % last)
        print("median-read-ms %.1f" % statistics.median(times))
        print("max-read-ms %.1f" % max(times))
        return 0
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main())
