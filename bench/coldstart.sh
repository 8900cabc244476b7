#!/usr/bin/env bash
# Cold start to the Welcome window: from process start until the window is mapped on a private
# X server, median of 15 launches, against a Qt Widgets program that opens one window, timed in
# the same run with the launches interleaved. Target: the application within 1.5 times it.
# Usage: bench/coldstart.sh [build folder, default build/release]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
# The build folder is timed as it stands: never configured or built here.
"$root/bench/needbuilt.sh" "$build" vellumar coldstart_minimalwindow coldstart_windowshown || exit 1
launches=15

scratch=$(mktemp -d)
# Without -noreset the server resets each time its last client leaves, between two launches,
# and a launch that connects during the reset finds no display.
Xvfb -displayfd 3 -noreset -screen 0 1920x1080x24 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$scratch"' EXIT
until [[ -s $scratch/display ]]; do sleep 0.05; done
export DISPLAY=:$(cat "$scratch/display")
export QT_QPA_PLATFORM=xcb
# A settings folder of its own, so the user's settings neither slow nor change the runs.
export XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# Milliseconds from the start of the program until a window with this title is mapped, told by
# the X server's map event (polling, as `xdotool search --sync` does every half second, hides
# most of the difference between two programs).
time_launch() {
  local title=$1; shift
  "$build/bench/coldstart_windowshown" "$title" "$@" 2>/dev/null
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

app=() minimal=()
for ((i = 0; i < launches; i++)); do
  minimal+=("$(time_launch "Minimal Window" "$build/bench/coldstart_minimalwindow")")
  app+=("$(time_launch "Welcome to Vellumar" "$build/src/app/vellumar")")
done
app_median=$(printf '%s\n' "${app[@]}" | median)
minimal_median=$(printf '%s\n' "${minimal[@]}" | median)
ratio=$(awk -v a="$app_median" -v m="$minimal_median" 'BEGIN { printf "%.2f", a / m }')
echo "minimal Qt window: ${minimal[*]} ms, median $minimal_median ms"
echo "Vellumar Welcome:  ${app[*]} ms, median $app_median ms"
echo "ratio $ratio (target at most 1.5)"
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.5) }'
