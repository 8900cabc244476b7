#!/usr/bin/env bash
# The window benchmarks in one run: each benchmark's own output, then every figure next to its
# target. Runs the programs of an optimised build folder that is already built.
# Usage: bench/windows.sh [build folder, default build/release]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT

# The build folder is timed as it stands: never configured or built here.
"$root/bench/needbuilt.sh" "$build" vellumar coldstart_minimalwindow coldstart_windowshown bench_commentlist \
    bench_markerstrip videomemory windowplayback || exit 1

rows=()
# row <figure> <measured> <target> <met>
row() { rows+=("$(printf '%-50s %-26s %-10s %s' "$1" "$2" "$3" "$4")"); }
# within <value> <limit>: "yes" when the value is at most the limit
within() { awk -v v="$1" -v l="$2" 'BEGIN { print (v != "" && v + 0 <= l + 0) ? "yes" : "no" }'; }
# json <file> <benchmark name> <field>: the field of the first run with that name
json() {
  /usr/bin/python3 -c 'import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b["name"].startswith(sys.argv[2])]
print("%.3f" % runs[0][sys.argv[3]] if runs else "")' "$@"
}

echo "== cold start to the Welcome window (bench/coldstart.sh)"
"$root/bench/coldstart.sh" "$build" | tee "$log/coldstart"
minimal=$(sed -n 's/^minimal Qt window: .* median \([0-9.]*\) ms$/\1/p' "$log/coldstart")
welcome=$(sed -n 's/^Vellumar Welcome: .* median \([0-9.]*\) ms$/\1/p' "$log/coldstart")
ratio=$(sed -n 's/^ratio \([0-9.]*\) .*/\1/p' "$log/coldstart")
row "cold start, Welcome vs minimal window (medians)" "$welcome / $minimal ms = ${ratio}x" "<= 1.5x" "$(within "$ratio" 1.5)"

echo "== the comment list with 10,000 comments (bench_commentlist)"
"$build/bench/bench_commentlist" --benchmark_out="$log/list.json" --benchmark_out_format=json
open=$(json "$log/list.json" BM_OpenFromWelcome real_time)
page=$(json "$log/list.json" BM_PageThroughList median_page_ms)
done=$(json "$log/list.json" BM_EditKeepsPlace/markDone median_edit_ms)
include=$(json "$log/list.json" BM_EditKeepsPlace/include median_edit_ms)
row "10,000 comments: Welcome to the shown list" "$open ms" "< 1000 ms" "$(within "$open" 999.999)"
row "10,000 comments: median repaint per page" "$page ms" "< 8 ms" "$(within "$page" 7.999)"
row "10,000 comments: mark done, to repainted list" "$done ms" "< 16 ms" "$(within "$done" 15.999)"
row "10,000 comments: include, to repainted list" "$include ms" "< 16 ms" "$(within "$include" 15.999)"

echo "== the marker strip with 10,000 comments (bench_markerstrip)"
"$build/bench/bench_markerstrip" --benchmark_out="$log/strip.json" --benchmark_out_format=json
move=$(json "$log/strip.json" BM_PlayheadMovePaint real_time)
resize=$(json "$log/strip.json" BM_FullRepaintAfterResize real_time)
move_ms=$(awk -v v="$move" 'BEGIN { printf "%.3f", v / 1000 }')
row "marker strip: paint per playhead move" "$move_ms ms" "< 1 ms" "$(within "$move_ms" 0.999)"
row "marker strip: full repaint after a resize" "$resize ms" "< 10 ms" "$(within "$resize" 9.999)"

echo "== resident memory with a 1080p video (bench/videomemory.sh)"
"$root/bench/videomemory.sh" "$build" | tee "$log/memory"
growth=$(awk '$1 == "growth-over-no-video" { printf "%.0f", $2 / 1024 }' "$log/memory")
rounds=$(awk '$1 == "growth-over-ten-rounds" { printf "%.1f", $2 / 1024 }' "$log/memory")
row "1080p playing 5 s: growth over no video" "$growth MB" "< 400 MB" "$(within "$growth" 399.999)"
row "1080p: ten load-and-close rounds" "$rounds MB" "< 20 MB" "$(within "$rounds" 19.999)"

echo "== GUI thread busy while 1080p plays, 10,000 comments (windowplayback)"
LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME=$log/config \
  xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bench/windowplayback" 2>/dev/null | tee "$log/playback"
figure() { awk -v name="$1" '$1 == name { print $2 }' "$log/playback"; }
busy=$(figure busy-ratio)
row "GUI thread busy 5 s, list shown / hidden" "$(figure busy-list-shown-ms) / $(figure busy-list-hidden-ms) ms = ${busy}x" \
    "<= 1.2x" "$(within "$busy" 1.2)"

echo
printf '%-50s %-26s %-10s %s\n' "figure" "measured" "target" "met"
printf '%s\n' "${rows[@]}"
