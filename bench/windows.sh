#!/usr/bin/env bash
# The window benchmarks in one run: each figure printed next to its target, then a table of
# all of them. A benchmark whose program is not in this tree is listed as such.
# Usage: bench/windows.sh [build folder, default build/release]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT

rows=()
# row <figure> <measured> <target> <met: yes|no|->
row() { rows+=("$(printf '%-52s %-22s %-16s %s' "$1" "$2" "$3" "$4")"); }
missing() { row "$1" "${3:-not in this tree}" "$2" "-"; }
# within <value> <limit>: "yes" when value <= limit
within() { awk -v v="$1" -v l="$2" 'BEGIN { print (v != "" && v <= l) ? "yes" : "no" }'; }

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLUMAR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target vellumar coldstart_minimalwindow windowplayback >/dev/null || exit 1

echo "== cold start to the Welcome window (bench/coldstart.sh)"
"$root/bench/coldstart.sh" "$build" | tee "$log/coldstart"
minimal=$(sed -n 's/^minimal Qt window: .* median \([0-9.]*\) ms$/\1/p' "$log/coldstart")
welcome=$(sed -n 's/^Vellumar Welcome: .* median \([0-9.]*\) ms$/\1/p' "$log/coldstart")
ratio=$(sed -n 's/^ratio \([0-9.]*\) .*/\1/p' "$log/coldstart")
row "cold start: Welcome vs minimal window (medians)" "${welcome:-?} / ${minimal:-?} ms = ${ratio:-?}x" "<= 1.5x" \
    "$(within "${ratio:-}" 1.5)"

missing "10,000-comment document: Welcome to shown list" "< 1 s"
missing "10,000 comments: median repaint per page" "< 8 ms"
missing "10,000 comments: one edit to repainted list" "< 16 ms"
missing "marker strip, 10,000 comments: paint per playhead move" "< 1 ms"
missing "marker strip: full repaint after a resize" "< 10 ms"
missing "1080p video: ten load-and-close cycles" "< 20 MB growth"

echo "== the Document window playing 1080p with 10,000 comments (windowplayback)"
LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME=$log/config \
  xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bench/windowplayback" 2>/dev/null | tee "$log/playback"
figure() { sed -n "s/^$1 \([0-9.]*\)$/\1/p" "$log/playback"; }
if [[ -n $(figure busy-ratio) ]]; then
  row "1080p video loaded and playing 5 s: resident growth" "$(figure rss-growth-mb) MB" "< 400 MB" \
      "$(within "$(figure rss-growth-mb)" 399.999)"
  row "GUI thread busy while playing: list shown / hidden" \
      "$(figure busy-list-shown-ms) / $(figure busy-list-hidden-ms) ms = $(figure busy-ratio)x" "<= 1.2x" \
      "$(within "$(figure busy-ratio)" 1.2)"
else
  missing "1080p video loaded and playing 5 s: resident growth" "< 400 MB" "no player in the window"
  missing "GUI thread busy while playing: list shown / hidden" "<= 1.2x" "no player in the window"
fi

echo
printf '%-52s %-22s %-16s %s\n' "figure" "measured" "target" "met"
printf '%s\n' "${rows[@]}"
