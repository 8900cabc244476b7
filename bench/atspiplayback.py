#!/usr/bin/python3
"""How fast the application answers a screen reader while its 1080p video plays.

The real application opens a saved review of the 30-second 1080p test pattern video (25 fps)
with 15 comments. Three questions a screen reader asks are timed over the accessibility bus,
each a round trip to the application (cached values dropped first): the playhead readout's
text, the name of the Play button, and the marker strip's first child. Each is asked 20 times,
250 ms apart, first with the video paused, then while it plays (the Play button pressed over
AT-SPI). Prints each time, the median and the longest per question and state, and how far the
readout moved while playing (it must have been playing).

Target while playing: median under 20 ms, longest under 50 ms, for every question.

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
MEDIAN_TARGET_MS = 20
LONGEST_TARGET_MS = 50


def timed(question):
    began = time.perf_counter()
    answer = question()
    return (time.perf_counter() - began) * 1000, answer


def measure(questions):
    """Each question asked READS times, interleaved, 250 ms apart: name -> list of ms."""
    times = {name: [] for name in questions}
    for _ in range(READS):
        for name, question in questions.items():
            took, _ = timed(question)
            times[name].append(took)
        time.sleep(0.25)
    return times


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
        strip = at.find(app, lambda a: a.get_name() == "Comment markers", timeout=60)
        if play is None or readout is None or strip is None:
            print("no Play button, playhead readout or marker strip: is the video loaded?")
            return 1

        def value():
            readout.clear_cache()
            return at.text(readout)

        def name():
            play.clear_cache()
            return play.get_name()

        def child():
            strip.clear_cache()
            return strip.get_child_at_index(0)

        questions = {"readout text": value, "button name": name, "strip child": child}
        # Loaded and standing still.
        time.sleep(2)
        paused = measure(questions)

        start = value()
        play.do_action(0)
        # Playing once the readout has moved.
        deadline = time.monotonic() + 30
        while value() == start and time.monotonic() < deadline:
            time.sleep(0.1)
        first = value()
        playing = measure(questions)
        last = value()

        met = True
        for state, times in (("paused", paused), ("playing", playing)):
            for question, took in times.items():
                median = statistics.median(took)
                longest = max(took)
                print("%-8s %-13s median %6.1f ms  longest %6.1f ms  reads %s" % (
                    state, question, median, longest, " ".join("%.1f" % t for t in took)))
                if state == "playing":
                    met = met and median < MEDIAN_TARGET_MS and longest < LONGEST_TARGET_MS
        print("readout-from %s" % first)
        print("readout-to %s" % last)
        print("target (playing: median < %d ms, longest < %d ms): %s" % (
            MEDIAN_TARGET_MS, LONGEST_TARGET_MS, "met" if met else "NOT met"))
        return 0
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main())
