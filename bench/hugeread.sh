#!/usr/bin/env bash
# Large comment exports: a 200 MB CSV and a Frame.io export of 1,000,000 comments, made in a
# temporary folder. Each is read by the model's worker read and, in the same run, by Python's
# csv.reader or json.load (the yardsticks); then opened in the whole application on a private X
# server, once to the end (the longest stall of the GUI thread) and once cancelled while it reads
# (the CSV a second in, the Frame.io export, read in about two seconds, 250 ms in), and once
# followed by a copy of the file opened over the open review.
# Targets: CSV within 2x csv.reader with a peak of at most 4x the file; Frame.io within 1.5x
# json.load; no stall over 100 ms; Cancel within 200 ms. The CSV is also opened from the command
# line and watched from outside (bench/reviewopen): to the shown review within 2x csv.reader, wall
# and CPU; idle within 2 s of showing, peak until then at most 4x the file; closed, resident within
# 1.5x of the Welcome window's. Yardsticks run by /usr/bin/python3, the Debian interpreter.
# Usage: bench/hugeread.sh [build folder, default build/release]; HUGEREAD_DISPLAY=:N uses that
# X server instead of starting one; HUGEREAD_PARTS="fio" (or "csv") runs only that export's part.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
# The build folder is timed as it stands: never configured or built here.
"$root/bench/needbuilt.sh" "$build" hugeread reviewopen vellumar || exit 1
program=$build/bench/hugeread
# The yardstick as users have it: the Debian interpreter, never whichever python3 a PATH finds first
# (a version manager's shim adds seconds of start-up and may run a slower build).
python=/usr/bin/python3
[[ -x $python ]] || { echo "$python is missing: install the python3 package" >&2; exit 1; }
echo "== yardstick: $python ($("$python" -c 'import sys, platform; print(platform.python_implementation(), sys.version.split()[0])'))"

scratch=$(mktemp -d)
trap 'kill ${xvfb:-} 2>/dev/null; rm -rf "$scratch"' EXIT
csv=$scratch/review.csv
fio=$scratch/review.fiojson

parts=${HUGEREAD_PARTS:-csv fio}
has() { [[ " $parts " == *" $1 "* ]]; }

"$python" - "$csv" "$fio" "$parts" <<'PY'
import json, random, sys
rng = random.Random(53)
names = ["Ana", "Bo Larsen", "Chidi", "Dana", "Émile", "Farah", "Grete", "Hiro"]
words = ("warm cool lift the shadows logo late trim head tail music loud quiet colour grade "
         "sky cut later earlier frame flash sound mix title card fade in out wider tighter").split()
def sentence(shortest=4, longest=16):
    text = " ".join(rng.choice(words) for _ in range(rng.randint(shortest, longest)))
    return text.capitalize()
parts = sys.argv[3].split()
with open(sys.argv[1], "w", encoding="utf-8", newline="") as out:
    out.write("Timecode,Comment,Author,Completed\r\n")
    size, frame = 0, 0
    while "csv" in parts and size < 200 * 1000 * 1000:
        frame += rng.randint(1, 40)
        h, rest = divmod(frame, 3600 * 24)
        m, rest = divmod(rest, 60 * 24)
        s, f = divmod(rest, 24)
        text = sentence()
        if rng.random() < 0.3:
            text = '"' + text + ', and "that" too"'.replace('"that"', '""that""')
        line = "%02d:%02d:%02d:%02d,%s,%s,%s\r\n" % (h % 24, m, s, f, text, rng.choice(names),
                                                  rng.choice(["yes", "no", ""]))
        out.write(line)
        size += len(line.encode("utf-8"))
comments = []
for i in range(1000 * 1000 if "fio" in parts else 0):
    comment = {"frame": i * 3, "text": sentence(1, 5), "owner": {"name": rng.choice(names)},
               "completed": rng.random() < 0.4}
    if rng.random() < 0.05:
        comment["annotation"] = [{"x": 1, "y": 2}]
    comments.append(comment)
export = {"asset": {"name": "Feature.mov", "fps": 23.976, "frames": 3 * 1000 * 1000 + 10,
                    "metadata": {"blob": {"streams": [{"codec_type": "video", "width": 3840, "height": 2160}]}}},
          "comments": comments}
with open(sys.argv[2], "w", encoding="utf-8") as out:
    json.dump(export, out, ensure_ascii=False, separators=(",", ":"))
PY

# timed <out> <command...>: writes "seconds", "cpu_seconds" and "peak_rss_mb" lines of the run
timed() {
  local out=$1; shift
  /usr/bin/time -f 'seconds %e\ncpu_seconds %U %S\npeak_rss_kb %M' -o "$out.raw" "$@" >/dev/null || return 1
  awk '$1 == "cpu_seconds" { printf "cpu_seconds %.3f\n", $2 + $3; next }
       $1 == "peak_rss_kb" { printf "peak_rss_mb %.1f\n", $2 / 1024; next } { print }' "$out.raw" > "$out"
}
value() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
within() { awk -v v="$1" -v l="$2" 'BEGIN { print (v != "" && v + 0 <= l + 0) ? "yes" : "no" }'; }
rows=()
row() { rows+=("$(printf '%-56s %-36s %-10s %s' "$1" "$2" "$3" "$4")"); }

csv_mb=$(awk -v b="$(stat -c %s "$csv")" 'BEGIN { printf "%.1f", b / 1048576 }')
fio_mb=$(awk -v b="$(stat -c %s "$fio")" 'BEGIN { printf "%.1f", b / 1048576 }')
echo "== files: $csv_mb MiB CSV ($(wc -l < "$csv") lines), $fio_mb MiB Frame.io JSON (1,000,000 comments)"

# compare_read <run> <file MiB> <label> <yardstick> <time target> <peak target, or empty for none>:
# rows for our read saved as <run> against the yardstick's saved as py-<run>, in wall and CPU time,
# then our peak memory against the file.
compare_read() {
  local run=$1 mb=$2 label=$3 yardstick=$4 target=$5 peak_target=$6 measure ours py r peak
  for measure in seconds cpu_seconds; do
    ours=$(value $measure "$scratch/$run"); py=$(value $measure "$scratch/py-$run"); r=$(ratio "$ours" "$py")
    row "$label read vs $yardstick ($measure)" "$ours s / $py s = ${r}x" "<= ${target}x" "$(within "$r" "$target")"
  done
  peak=$(value peak_rss_mb "$scratch/$run")
  r=$(ratio "$peak" "$mb")
  if [[ -n $peak_target ]]; then
    row "$label read, peak memory vs file" "$peak MiB / $mb MiB = ${r}x" "<= ${peak_target}x" "$(within "$r" "$peak_target")"
  else
    row "$label read, peak memory vs file" "$peak MiB / $mb MiB = ${r}x" "(none)" "-"
  fi
}

if has csv; then
  # The machine may be shared: the yardstick runs right before ours, and CPU time is set beside
  # the wall time, which other work on the machine stretches.
  echo "== CSV: Python csv.reader, then our read"
  timed "$scratch/py-csv" "$python" -c 'import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    print(sum(1 for _ in csv.reader(f)))' "$csv"
  cat "$scratch/py-csv"
  "$program" read "$csv" | tee "$scratch/csv"
  compare_read csv "$csv_mb" "200 MB CSV" csv.reader 2 4
fi

if has fio; then
  echo "== Frame.io: Python json.load, then our read"
  timed "$scratch/py-fio" "$python" -c 'import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    print(len(json.load(f)["comments"]))' "$fio"
  cat "$scratch/py-fio"
  "$program" read "$fio" | tee "$scratch/fio"
  compare_read fio "$fio_mb" "1M-comment Frame.io" json.load 1.5 ""
fi

# The X server: the one HUGEREAD_DISPLAY names, else a private one on a free display.
if [[ -n ${HUGEREAD_DISPLAY:-} ]]; then
  export DISPLAY=$HUGEREAD_DISPLAY
else
  Xvfb -displayfd 3 -screen 0 1920x1080x24 3>"$scratch/display" >/dev/null 2>&1 &
  xvfb=$!
  until [[ -s $scratch/display ]]; do sleep 0.05; done
  export DISPLAY=:$(cat "$scratch/display")
fi
export QT_QPA_PLATFORM=xcb
export XDG_CONFIG_HOME=$scratch/config XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

if has csv; then
  # As the user waits: the application started with the CSV on its command line, watched from
  # outside until the review's window is mapped (bench/reviewopen), then left alone until it is
  # idle, then the review closed. Yardstick: csv.reader run by the Debian interpreter over the same
  # file, right before, wall and CPU time. "Before the open" is the application showing its
  # Welcome window, started the same way.
  echo "== CSV from the command line to the shown review (yardstick: $python csv.reader)"
  "$build/bench/reviewopen" "Welcome to Vellumar" 3 "$build/src/app/vellumar" > "$scratch/welcome"
  rm -rf "$XDG_RUNTIME_DIR" && mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  timed "$scratch/py-csv2" "$python" -c 'import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    print(sum(1 for _ in csv.reader(f)))' "$csv"
  "$build/bench/reviewopen" --close "$(basename "$csv")" 10 "$build/src/app/vellumar" "$csv" | tee "$scratch/csv.open"
  rm -rf "$XDG_RUNTIME_DIR" && mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  shown=$(awk '$1 == "shown_ms" { printf "%.3f", $2 / 1000 }' "$scratch/csv.open")
  cpu=$(value cpu_at_shown_s "$scratch/csv.open")
  py=$(value seconds "$scratch/py-csv2"); pycpu=$(value cpu_seconds "$scratch/py-csv2")
  r=$(ratio "$shown" "$py")
  row "CSV command line to shown review vs csv.reader (wall)" "$shown s / $py s = ${r}x" "<= 2x" "$(within "$r" 2)"
  r=$(ratio "$cpu" "$pycpu")
  row "CSV command line to shown review vs csv.reader (CPU)" "$cpu s / $pycpu s = ${r}x" "<= 2x" "$(within "$r" 2)"
  busy=$(value busy_after_shown_ms "$scratch/csv.open")
  row "CSV: busy after the review shows (until <5% of a core)" "$busy ms" "<= 2000 ms" "$(within "${busy#>}" 2000)"
  peak=$(value peak_rss_until_idle_mb "$scratch/csv.open"); r=$(ratio "${peak:-0}" "$csv_mb")
  row "CSV: peak memory until idle vs file" "$peak MiB / $csv_mb MiB = ${r}x" "<= 4x" "$(within "$r" 4)"
  before=$(value rss_settled_mb "$scratch/welcome"); after=$(value rss_after_close_mb "$scratch/csv.open")
  r=$(ratio "$after" "$before")
  row "CSV: resident after closing vs before the open" "$after MiB / $before MiB = ${r}x" "<= 1.5x" "$(within "$r" 1.5)"
fi

for kind in csv fio; do
  has $kind || continue
  file=$csv; [[ $kind == fio ]] && file=$fio
  echo "== $kind opened in the application, then a copy of it opened over it"
  second=$scratch/second.${file##*.}
  ln -f "$file" "$second" 2>/dev/null || cp "$file" "$second"
  "$program" window "$file" "$second" | tee "$scratch/$kind.window"
  rm -f "$second"
  stall=$(value longest_stall_ms "$scratch/$kind.window")
  row "$kind: longest GUI stall, open to shown review" "$stall ms" "<= 100 ms" "$(within "$stall" 100)"
  stall=$(value second_open_stall_ms "$scratch/$kind.window")
  row "$kind: longest GUI stall, another review opened over it" "$stall ms" "<= 100 ms" "$(within "$stall" 100)"
  # The Frame.io read is over in about two seconds: it is cancelled sooner, while it parses.
  after=1000; [[ $kind == fio ]] && after=${HUGEREAD_FIO_CANCEL_MS:-250}
  echo "== $kind cancelled $after ms in"
  "$program" cancel "$file" "$after" | tee "$scratch/$kind.cancel"
  window=$(value cancel_to_window_ms "$scratch/$kind.cancel")
  worker=$(value cancel_to_worker_ms "$scratch/$kind.cancel")
  stall=$(value longest_stall_ms "$scratch/$kind.cancel")
  row "$kind: Cancel to the window's bar gone" "$window ms" "<= 200 ms" "$(within "$window" 200)"
  row "$kind: Cancel to the worker stopped" "$worker ms" "<= 200 ms" "$(within "$worker" 200)"
  row "$kind: longest GUI stall while read, cancelled" "$stall ms" "<= 100 ms" "$(within "$stall" 100)"
done

echo
printf '%-56s %-36s %-10s %s\n' figure measured target met
printf '%s\n' "${rows[@]}"
