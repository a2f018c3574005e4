#!/usr/bin/env bash
# The editor's start beside a bare Qt window (bench/bare_window.cpp), from
# exec to the MapNotify of the program's own top-level window and to its
# first drawing (orvanta_startup_probe says which events exactly), on a
# private Xvfb with openbox. Runs PAIRS pairs, each beside a third start, of
# the same bare window with one label and the program's icon
# (bench/text_window.cpp): the least a window showing text and that icon
# costs. The order turns from one round to the next, after a warm-up run of
# each. Prints each round, the medians, the median of the rounds' ratios and
# the peak resident memory (the child's maxrss when it is killed, once
# painted, as /usr/bin/time -f %M counts it). On a machine of more than two
# cores, `taskset -c 0,1` before it measures what two cores give.
# Usage: bench/startup_bench.sh [PAIRS (10)] [BUILD FOLDER (build/release)]
set -euo pipefail
cd "$(dirname "$0")/.."
pairs=${1:-10}
build=$(cd "${2:-build/release}" && pwd)
editor=$build/src/app/orvanta
bare=$build/bench/orvanta_bare_window
text=$build/bench/orvanta_text_window
probe=$build/bench/orvanta_startup_probe
for program in "$editor" "$bare" "$text" "$probe"; do
  [ -x "$program" ] || { echo "startup_bench: no $program: build $build first" >&2; exit 1; }
done

# A display of its own, below those the window and smoke tests pick
# (200-799), and folders of its own: no real settings, state or recovery
# file is read or touched.
display=
for n in $(seq 80 99); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    display=:$n
    break
  fi
done
[ -n "$display" ] || { echo "startup_bench: displays :80 to :99 are all taken" >&2; exit 1; }
work=$(mktemp -d)
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=
cleanup() {
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state \
  XDG_CACHE_HOME=$work/cache
mkdir -m 700 "$XDG_RUNTIME_DIR"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done

# One start: prints "<ms to mapped> <ms to painted> <peak KB>". Each begins
# with no state, as after a clean end: a killed run leaves its recovery lock
# behind.
run() {
  rm -rf "$XDG_STATE_HOME"
  "$probe" "$1"
}

# openbox names itself before it maps windows: the warm-up waits until
# it does, which also brings the programs into the page cache.
ready=
for _ in $(seq 20); do
  if run "$bare" >/dev/null 2>&1 && run "$editor" >/dev/null 2>&1 && run "$text" >/dev/null 2>&1; then
    ready=1
    break
  fi
done
[ -n "$ready" ] || { echo "startup_bench: no window was mapped on $display" >&2; exit 1; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "startup_bench: $pairs pairs on $display; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "ms from exec to the window mapped / painted, peak KB; ratios of the mapped times"
row='%5s  %6s %6s %6s  %6s %6s %6s  %6s %6s %6s  %7s %7s\n'
printf "$row" "" "" bare "" "" editor "" "" text "" editor/ text/
printf "$row" round mapped paint KB mapped paint KB mapped paint KB bare bare
results=$work/results
for i in $(seq "$pairs"); do
  case $((i % 3)) in
    1) order="bare editor text" ;;
    2) order="editor text bare" ;;
    0) order="text bare editor" ;;
  esac
  for which in $order; do
    case $which in
      bare) read -r bmap bpaint bkb < <(run "$bare") ;;
      editor) read -r emap epaint ekb < <(run "$editor") ;;
      text) read -r tmap tpaint tkb < <(run "$text") ;;
    esac
  done
  ratio=$(awk -v e="$emap" -v b="$bmap" 'BEGIN { printf "%.3f", e / b }')
  floor=$(awk -v t="$tmap" -v b="$bmap" 'BEGIN { printf "%.3f", t / b }')
  printf "$row" "$i" "$bmap" "$bpaint" "$bkb" "$emap" "$epaint" "$ekb" "$tmap" "$tpaint" "$tkb" "$ratio" "$floor"
  echo "$bmap $bpaint $bkb $emap $epaint $ekb $tmap $tpaint $tkb" >>"$results"
done
echo "startup_bench: load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

# The median of a column, or of the ratio of two columns round by round.
column() { awk -v c="$1" '{ print $c }' "$results" | median; }
ratio() { awk -v a="$1" -v b="$2" '{ print $a / $b }' "$results" | median; }
printf 'median ms to mapped: bare Qt window %s, editor %s, text window %s\n' "$(column 1)" "$(column 4)" "$(column 7)"
printf 'median ms to painted: bare Qt window %s, editor %s, text window %s\n' "$(column 2)" "$(column 5)" "$(column 8)"
printf 'median of the rounds ratios, editor / bare: %.3fx mapped, %.3fx painted\n' "$(ratio 4 1)" "$(ratio 5 2)"
printf 'text window / bare (the least a window with text and the icon costs): %.3fx mapped; editor / text window: %.3fx\n' \
  "$(ratio 7 1)" "$(ratio 4 7)"
awk -v b="$(column 3)" -v e="$(column 6)" -v t="$(column 9)" 'BEGIN {
  printf "median peak memory: bare Qt window %.1f MB, editor %.1f MB, text window %.1f MB\n", b / 1024, e / 1024, t / 1024
}'
