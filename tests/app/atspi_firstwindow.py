"""The first Document window of a run, read over AT-SPI: every marker dot is a button named as
its row and described by its timecode and state, every
comment row says whether it is included and what its badges say, and every control a user can
reach has a name. Then the video plays: nothing is told more than four times a second.

Usage (under an X server): atspi_firstwindow.py <vellumar executable>
"""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspisession as at  # noqa: E402

# Roles a user acts on: each needs a name to be heard as more than its kind.
CONTROL_ROLES = {"push button", "toggle button", "check box", "radio button", "combo box", "text",
                 "slider", "spin button", "page tab", "list", "scroll bar",
                 # Busy bars are heard while work runs; unnamed, they say only "progress bar".
                 "progress bar"}
# Scroll bars are named by their orientation only; Qt gives them no name of their own.
UNNAMED_ALLOWED = {"scroll bar"}


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    session = at.Session()
    failures = []

    def expect(condition, message):
        if not condition:
            failures.append(message)

    try:
        video = session.path("clip.mp4")
        at.make_video(video, "320x180", 4)
        document = session.path("Review.vellumar")
        at.make_document(document, video, 25, 100, [
            {"frame": 0, "text": "Opening shot", "commenter": "Ana"},
            {"frame": 25, "text": "Colour is off", "commenter": "Ben", "completed": True},
            {"frame": 50, "text": "Mark the cut", "commenter": "Ana", "hasAnnotation": True},
            {"frame": 75, "text": "Client reply", "commenter": "Cleo", "reviewRound": 2},
        ])
        session.launch(sys.argv[1], [document])
        app = session.application()

        strip = at.find(app, lambda a: a.get_name() == "Comment markers")
        expect(strip is not None, "no marker strip named 'Comment markers'")
        if strip is not None:
            dots = [strip.get_child_at_index(i) for i in range(strip.get_child_count())]
            expect(len(dots) == 4, "the strip shows %d dots, not 4" % len(dots))
            # Each dot reads as its row does, described by its timecode and state.
            wanted_dots = [("Ana: Opening shot", "00:00:00:00, not done"),
                           ("Ben: Colour is off", "00:00:01:00, done"),
                           ("Ana: Mark the cut  [drawing]", "00:00:02:00, not done"),
                           ("Cleo: Client reply", "00:00:03:00, not done")]
            read_dots = [(dot.get_name(), dot.get_description()) for dot in dots]
            expect(all(at.role(dot) == "push button" for dot in dots) and read_dots == wanted_dots,
                   "the dots read as %r" % read_dots)

        # The player badge needs the video: wait until the first row says the player is on it.
        playing_here = at.find(app, lambda a: at.role(a) == "list item"
                               and "Player is here" in (a.get_description() or ""), timeout=60)
        expect(playing_here is not None, "no row says 'Player is here' once the video is loaded")
        rows = at.find(app, lambda a: at.role(a) == "list" and a.get_name() == "Comments")
        expect(rows is not None, "no list named 'Comments'")
        if rows is not None:
            items = [rows.get_child_at_index(i) for i in range(rows.get_child_count())]
            items = [item for item in items if at.role(item) == "list item"]
            by_text = {item.get_name(): item for item in items}
            wanted = {
                "Ana: Opening shot": ["Include this comment", "Player is here", "00:00:00:00"],
                "Ben: Colour is off": ["Include this comment", "00:00:01:00", "Marked complete in the review"],
                "Ana: Mark the cut  [drawing]": ["Include this comment", "00:00:02:00", "Has a drawing"],
                "Cleo: Client reply": ["Include this comment", "00:00:03:00", "Round 2"],
            }
            for name, labels in wanted.items():
                item = by_text.get(name)
                if item is None:
                    failures.append("no row named %r among %r" % (name, sorted(by_text)))
                    continue
                expect("checked" in at.states(session, item),
                       "row %r is not checked: %r" % (name, at.states(session, item)))
                description = item.get_description() or ""
                for label in labels:
                    expect(label in description, "row %r lacks %r in %r" % (name, label, description))
            expect("Player is here" not in by_text.get("Ben: Colour is off").get_description(),
                   "the player badge shows on a row the player is not on")

        for name in ("Frame rate", "Round"):
            menu = at.find(app, lambda a, n=name: at.role(a) == "combo box" and a.get_name() == n, timeout=5)
            expect(menu is not None, "no menu named %r" % name)

        unnamed = []
        for accessible, _ in at.walk(app):
            try:
                kind = at.role(accessible)
                if kind not in CONTROL_ROLES or kind in UNNAMED_ALLOWED:
                    continue
                parent = accessible.get_parent()
                # A menu's list of choices is its popup, named by the menu.
                if kind == "list" and at.role(parent) == "combo box":
                    continue
                name = (accessible.get_name() or "").strip()
                # A menu named by its current choice says what is chosen, never what for.
                choice = at.text(accessible) if kind == "combo box" else None
                if not name or name == choice:
                    unnamed.append("%s %r in %s %r" % (kind, name, at.role(parent), parent.get_name()))
            except Exception:
                continue
        expect(not unnamed, "controls without a name: " + "; ".join(unnamed))

        play = at.find(app, lambda a: at.role(a) == "push button" and a.get_name() == "Play", timeout=5)
        readout = at.find(app, lambda a: a.get_name() == "Playhead position", timeout=5)
        if play is not None and readout is not None:
            heard = at.Heard(session)
            heard.pump(0.5)
            heard.counts.clear()
            began = time.monotonic()
            play.do_action(0)
            heard.pump(2.0)
            elapsed = time.monotonic() - began
            readout.clear_cache()
            shown = at.text(readout)
            expect(shown not in ("00:00:00:00", None), "the readout did not move: %r" % shown)
            expect(shown is not None and re.fullmatch(r"\d\d:\d\d:\d\d:\d\d", shown),
                   "the readout's value is no timecode: %r" % shown)
            loudest = heard.loudest()
            expect(loudest is None or loudest[1] <= 4 * elapsed + 1,
                   "told %d times in %.1f s while playing: %r" % (loudest[1], elapsed, loudest[0])
                   if loudest else "")
        else:
            failures.append("no Play button or playhead readout")
        if failures:
            print("The application's output:\n" + session.application_log()[-4000:])
    finally:
        session.close()

    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print("The first Document window reads as it shows.")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
