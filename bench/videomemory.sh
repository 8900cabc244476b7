#!/bin/sh
# Resident memory of the Document window with a 1080p H.264 video under Xvfb with Mesa's
# software OpenGL: the growth while it plays for 5 seconds over the same window without a
# video (target under 400 MB), and the growth over ten load-and-close rounds (target under
# 20 MB). Usage: bench/videomemory.sh <build folder>
set -eu
build=${1:-build/release}
"$(dirname "$0")/needbuilt.sh" "$build" videomemory || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=s=1920x1080:r=25:d=30 -c:v libx264 -preset veryfast \
    -g 250 -pix_fmt yuv420p "$work/pattern.mp4"
printf 'Timecode,Comment\n00:00:01:00,first\n00:00:10:00,second\n00:00:20:00,third\n' >"$work/pattern.csv"
for mode in play cycles; do
    LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" \
        "$build/bench/videomemory" "$mode" "$work/pattern.mp4" "$work/pattern.csv"
done
