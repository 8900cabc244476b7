#!/usr/bin/env bash
# How long the application's windows go unanswered, measured from outside the process: the whole
# application (bench/windowstalls.cpp, the real video surface) runs on a private Xvfb while
# windowstalls_probe, an X client of its own, sends the window manager's ping to its window every
# 10 ms and times each answer, which the GUI thread gives from its event loop. The steps, each
# from its hand-off until the result has been shown for a second:
#   the first Document window (a 10-line CSV handed over to the Welcome window);
#   a 200 MB CSV read and applied; a 1,000,000-comment Frame.io export read and applied;
#   a small review opened over the million-comment one;
#   a 3 GB web review reply (sparse, not a document) read until it says so;
#   the 200 MB CSV cancelled a second in with the window's Cancel (and how long the worker ran on);
#   10,000 and 20,000 files handed over at once (half gone, half no reader's, the last a CSV).
# Targets: no wait over 100 ms in any step; the worker stopped within 200 ms of the Cancel click.
# Usage: bench/windowstalls.sh [build folder, default build/release]; the folder must hold a
# build of the windowstalls and windowstalls_probe targets, which this script does not make.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
driver=$build/bench/windowstalls
probe=$build/bench/windowstalls_probe
for program in "$driver" "$probe"; do
  [[ -x $program ]] || { echo "missing $program: build the windowstalls targets in $build" >&2; exit 1; }
done

scratch=$(mktemp -d)
# WINDOWSTALLS_KEEP=1 keeps the files (and the pings) for a profile of the same steps.
if [[ -n ${WINDOWSTALLS_KEEP:-} ]]; then
  trap 'kill ${probe_pid:-} ${xvfb:-} 2>/dev/null; echo "files kept in $scratch"' EXIT
else
  trap 'kill ${probe_pid:-} ${xvfb:-} 2>/dev/null; rm -rf "$scratch"' EXIT
fi
mkdir -p "$scratch/many"
small=$scratch/Small.csv
csv=$scratch/Large.csv
fio=$scratch/Large.fiojson
reply=$scratch/Reply_R01_Zoe.vellumarreview

python3 - "$small" "$csv" "$fio" <<'PY'
import json, random, sys
rng = random.Random(63)
names = ["Ana", "Bo Larsen", "Chidi", "Dana", "Émile", "Farah", "Grete", "Hiro"]
words = "warm cool lift the shadows logo late trim head tail music loud quiet colour grade sky cut".split()
def sentence(shortest=4, longest=16):
    return " ".join(rng.choice(words) for _ in range(rng.randint(shortest, longest))).capitalize()
def timecode(frame):
    h, rest = divmod(frame, 3600 * 24); m, rest = divmod(rest, 60 * 24); s, f = divmod(rest, 24)
    return "%02d:%02d:%02d:%02d" % (h % 24, m, s, f)
with open(sys.argv[1], "w", encoding="utf-8") as out:
    out.write("Timecode,Comment,Author\n")
    for i in range(9):
        out.write("%s,%s,%s\n" % (timecode(24 * i + 5), sentence(), rng.choice(names)))
with open(sys.argv[2], "w", encoding="utf-8", newline="") as out:
    out.write("Timecode,Comment,Author,Completed\r\n")
    size, frame = 0, 0
    while size < 200 * 1000 * 1000:
        frame += rng.randint(1, 40)
        line = "%s,%s,%s,%s\r\n" % (timecode(frame), sentence(), rng.choice(names), rng.choice(["yes", "no", ""]))
        out.write(line)
        size += len(line.encode("utf-8"))
comments = [{"frame": i * 3, "text": sentence(1, 5), "owner": {"name": rng.choice(names)},
             "completed": rng.random() < 0.4} for i in range(1000 * 1000)]
with open(sys.argv[3], "w", encoding="utf-8") as out:
    json.dump({"asset": {"name": "Feature.mov", "fps": 23.976, "frames": 3 * 1000 * 1000 + 10},
               "comments": comments}, out, ensure_ascii=False, separators=(",", ":"))
PY
# 3 GB that start as a reply and go on as a hole: nothing of it is written to the disk.
printf '{"version":1,"name":"' > "$reply"
truncate -s 3G "$reply"

Xvfb -displayfd 3 -screen 0 1600x1000x24 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
until [[ -s $scratch/display ]]; do sleep 0.05; done
export DISPLAY=:$(cat "$scratch/display")
export QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

"$driver" "$small" "$csv" "$fio" "$reply" "$scratch/many" > "$scratch/driver" &
driver_pid=$!
"$probe" "$driver_pid" "$scratch/pings" &
probe_pid=$!
wait "$driver_pid"
status=$?
kill -TERM "$probe_pid"; wait "$probe_pid"; probe_pid=
cat "$scratch/driver"
[[ $status -eq 0 ]] || echo "the driver failed ($status)" >&2

echo
printf '%-62s %-14s %-10s %s\n' figure measured target met
# Per step: the pings sent between its start and end, their longest wait and their count.
awk -v pings="$scratch/pings" '
  BEGIN { while ((getline line < pings) > 0) { split(line, f, " "); n++; sent[n] = f[1]; waited[n] = f[2] } }
  $1 == "phase" {
    longest = -1; count = 0
    for (i = 1; i <= n; i++) if (sent[i] >= $3 && sent[i] <= $4) { count++; if (waited[i] > longest) longest = waited[i] }
    label = sprintf("%s: longest unanswered ping (%d pings)", $2, count)
    if (count == 0) printf "%-62s %-14s %-10s %s\n", label, "no pings", "<= 100 ms", "no"
    else printf "%-62s %-14s %-10s %s\n", label, sprintf("%.1f ms", longest), "<= 100 ms", (longest <= 100 ? "yes" : "no")
  }
  $1 ~ /_seconds$/ { printf "%-62s %-14s %-10s %s\n", $1 " (hand-off to done)", $2 " s", "-", "-" }
  $1 == "cancel_to_worker_stopped_ms" { printf "%-62s %-14s %-10s %s\n", "200 MB CSV: Cancel click to worker stopped", $2 " ms", "<= 200 ms", ($2 <= 200 ? "yes" : "no") }
  $1 == "cancel_to_bar_gone_ms" { printf "%-62s %-14s %-10s %s\n", "200 MB CSV: Cancel click to bar gone", $2 " ms", "-", "-" }
  $1 == "review_kept" { printf "%-62s %-14s %-10s %s\n", "200 MB CSV cancelled: the review before stays", $2, "1", ($2 == 1 ? "yes" : "no") }
' "$scratch/driver"
exit $status
