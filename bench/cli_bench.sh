#!/usr/bin/env bash
# orvanta-cli beside the tools people use for the same batch jobs, each set
# timed in interleaved rounds (one run of every command a round) on the same
# random 256 x 256 skins (2,000 by default), with the medians of wall time,
# user and system time (getrusage of the command alone) printed for each:
#   gray    orvanta-cli gray -j1 and -jN (N: the cores), ImageMagick's
#           mogrify -colorspace Gray, a Python loop with Pillow, and cp
#           with a sync: the floor, the same bytes written durably;
#   export  orvanta-cli export --region all -j1 and -jN, and a loop of
#           ImageMagick's convert with one -crop a region.
# Every command writes 24-bit BMP files into a fresh folder. Then the
# orvanta-cli commands again with the skins and the results in memory
# (/dev/shm), where nothing waits for the disk, beside cp -r of the same
# files there: its system time is the least that reading and writing them
# takes. Last, wall time against CPU time (user + system) of gray -j1 on 10,
# 100 and 300 skins in memory: a batch that waits on itself shows a wall
# time above its CPU time. At the end it prints the ratios: how many times
# faster -j1 is than each other tool, how close -jN comes to N times -j1
# (1.00 is linear scaling), system time and system calls per file against
# cp -r's, and wall against CPU time. A kernel that splits CPU time between
# user and system at its timer ticks (CONFIG_TICK_CPU_ACCOUNTING, a tick
# every 4 ms at 250 Hz) makes a few percent of system time noise: many
# rounds tell more.
#
#   bench/cli_bench.sh [PROGRAM [SKINS]]   everything
#   bench/cli_bench.sh idle [PROGRAM]      the wall against CPU time alone
#
# PROGRAM defaults to build/release/src/cli/orvanta-cli. The other tools are
# optional (Debian: imagemagick python3-pil): one that is missing, or a
# convert or mogrify on the PATH that is not ImageMagick's own program (a
# wrapper script), is left out, and the output says so and names those that
# ran. Not part of CI: it takes some minutes and measures the machine it
# runs on.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=all
if [ "${1:-}" = idle ]; then
  mode=idle
  shift
fi
program=$(realpath "${1:-build/release/src/cli/orvanta-cli}")
count=${2:-2000}
if [ ! -x "$program" ]; then
  echo "cli_bench: no $program; build it first: cmake --preset release && cmake --build --preset release" >&2
  exit 1
fi

cores=$(nproc)
work=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-cli-bench.XXXXXX")
# The same skins in memory (tmpfs), where a sync costs nothing: there the
# -jN ratio shows how the work itself scales, apart from the disk.
memory=$(mktemp -d /dev/shm/orvanta-cli-bench.XXXXXX)
trap 'rm -rf "$work" "$memory"' EXIT

# Random 24-bit skins: makeSkins FOLDER COUNT.
makeSkins() {
  python3 - "$1" "$2" <<'PY'
import os, struct, sys
folder, count = sys.argv[1], int(sys.argv[2])
os.makedirs(folder)
pixels = 256 * 256 * 3
header = b"BM" + struct.pack("<IHHI", 54 + pixels, 0, 0, 54) + struct.pack(
    "<IiiHHIIiiII", 40, 256, 256, 1, 24, 0, pixels, 2835, 2835, 0, 0)
for i in range(count):
    with open(os.path.join(folder, f"skin{i:05d}.bmp"), "wb") as f:
        f.write(header + os.urandom(pixels))
PY
}

# The timer: rounds of every command of a set in turn, each after its
# preparation, each round starting one command later (so that none always
# follows the same one), and the medians. A command without shell syntax runs by
# itself (its * patterns expanded here), so that its times are its own.
cat >"$work/timer.py" <<'PY'
import glob, json, os, shlex, statistics, subprocess, sys, time

# timer.py ROUNDS RESULTS.json then lines on stdin: name TAB prepare TAB command
rounds, results = int(sys.argv[1]), sys.argv[2]
commands = [line.rstrip("\n").split("\t") for line in sys.stdin if line.strip()]
runs = {name: [] for name, _, _ in commands}
for round in range(rounds):
    for name, prepare, command in commands[round % len(commands):] + commands[:round % len(commands)]:
        subprocess.run(prepare, shell=True, check=True)
        if any(c in command for c in "&|;<>()$"):
            argv = ["sh", "-c", command]
        else:
            argv = [a for word in shlex.split(command) for a in (sorted(glob.glob(word)) if "*" in word else [word])]
        start = time.perf_counter()
        child = subprocess.Popen(argv, stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
        if status != 0:
            sys.exit(f"cli_bench: {name} failed (status {status})")
        runs[name].append((wall, usage.ru_utime, usage.ru_stime))
medians = {}
for name, times in runs.items():
    wall, user, system = (statistics.median(t[i] for t in times) for i in range(3))
    ratio = statistics.median(t[0] / (t[1] + t[2]) for t in times)
    medians[name] = {"wall": wall, "user": user, "sys": system, "wallPerCpu": ratio}
    print(f"  {name:40s} wall {wall:8.4f} s   user {user:7.4f} s   sys {system:7.4f} s   wall/CPU {ratio:5.2f}")
json.dump(medians, open(results, "w"))
PY
timer() { python3 "$work/timer.py" "$@"; }

echo "cli_bench: $program, $cores cores, load average $(cut -d' ' -f1-3 /proc/loadavg)" \
  "(other work on the cores skews every ratio)"

# Wall time against CPU time of small batches: 10, 100 and 300 of the skins
# in memory, one worker.
idle() {
  local folder=$memory/idle
  makeSkins "$folder" 300
  echo "cli_bench: gray -j1 on 10, 100 and 300 skins in memory, 7 rounds:"
  for n in 10 100 300; do
    printf 'gray -j1, %s skins\t%s\t%s\n' "$n" "rm -rf $memory/out && mkdir $memory/out" \
      "$program gray -q -j1 -o $memory/out $(seq -f "$folder/skin%05g.bmp" 0 $((n - 1)) | tr '\n' ' ')"
  done | timer 7 "$work/idle.json"
  python3 - "$work/idle.json" <<'PY'
import json, sys
print("wall against CPU time (user + system), in memory (target: at most 1.30):")
for name, m in json.load(open(sys.argv[1])).items():
    print(f"  {name:24s} {m['wallPerCpu']:5.2f}   ({m['wall'] * 1000:.1f} ms wall, {(m['user'] + m['sys']) * 1000:.1f} ms CPU)")
PY
}
if [ "$mode" = idle ]; then
  idle
  exit 0
fi

# The real ImageMagick program of that name, not a wrapper on the PATH: an
# executable that is not a script and says it is ImageMagick.
imageMagick() {
  local candidate real
  while IFS= read -r candidate; do
    real=$(realpath "$candidate")
    if [ "$(head -c 2 "$real")" != "#!" ] && "$real" -version 2>/dev/null | head -1 | grep -q ImageMagick; then
      echo "$real"
      return
    fi
  done < <(type -ap "$1")
}
mogrify=$(imageMagick mogrify)
convert=$(imageMagick convert)
# Debian's Pillow belongs to Debian's Python, which another python3 on the
# PATH may hide.
python=
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import PIL' 2>/dev/null; then
    python=$candidate
    break
  fi
done
for tool in mogrify convert; do
  if [ -n "${!tool}" ]; then
    echo "cli_bench: $tool: ${!tool}, $("${!tool}" -version | head -1)"
  else
    echo "cli_bench: no $tool of ImageMagick's own (a wrapper script is not taken): its rows are left out"
  fi
done
if [ -n "$python" ]; then
  echo "cli_bench: Pillow: $(command -v "$python")"
else
  echo "cli_bench: no Python with Pillow: its row is left out"
fi

skins=$work/skins
out=$work/out
echo "cli_bench: $count random skins in $skins"
makeSkins "$skins" "$count"
cp -r "$skins" "$memory/skins"

cat >"$work/pillow_gray.py" <<'PY'
import os, sys
from PIL import Image, ImageOps
source, target = sys.argv[1], sys.argv[2]
for name in sorted(os.listdir(source)):
    with Image.open(os.path.join(source, name)) as skin:
        ImageOps.grayscale(skin).convert("RGB").save(os.path.join(target, name))
PY

# The region rectangles as a crop loop has to spell them out (width x
# height + left + top, from the editor's region table).
cat >"$work/crop_loop.sh" <<'SH'
convert=$1 source=$2 target=$3
for skin in "$source"/*.bmp; do
  name=$(basename "$skin" .bmp)
  mkdir -p "$target/$name"
  "$convert" "$skin" \
    \( +clone -crop 128x185+128+0 +repage -write "BMP3:$target/$name/Face.bmp" +delete \) \
    \( +clone -crop 108x128+84+128 +repage -write "BMP3:$target/$name/Shirt.bmp" +delete \) \
    \( +clone -crop 26x72+0+0 +repage -write "BMP3:$target/$name/Foot Solb.bmp" +delete \) \
    \( +clone -crop 30x72+26+0 +repage -write "BMP3:$target/$name/Foot Upper.bmp" +delete \) \
    \( +clone -crop 38x33+56+51 +repage -write "BMP3:$target/$name/Hand.bmp" +delete \) \
    \( +clone -crop 38x51+56+0 +repage -write "BMP3:$target/$name/Left Fore Arm.bmp" +delete \) \
    \( +clone -crop 34x84+94+0 +repage -write "BMP3:$target/$name/Right Fore Arm.bmp" +delete \) \
    \( +clone -crop 84x171+0+85 +repage -write "BMP3:$target/$name/Pants.bmp" +delete \) \
    null:
done
SH

# Each run starts with nothing left to write from the run before, so a sync
# of orvanta-cli's waits only for its own files.
fresh="rm -rf $out && mkdir $out && sync"
echo "cli_bench: gray on the disk, 5 rounds:"
{
  printf '%s\t%s\t%s\n' "orvanta-cli gray -j1" "$fresh" "$program gray -q -j1 -o $out $skins/*.bmp"
  printf '%s\t%s\t%s\n' "orvanta-cli gray -j$cores" "$fresh" "$program gray -q -j$cores -o $out $skins/*.bmp"
  [ -z "$mogrify" ] ||
    printf '%s\t%s\t%s\n' "mogrify -colorspace Gray" "$fresh" \
      "$mogrify -path $out -colorspace Gray -type TrueColor $skins/*.bmp"
  [ -z "$python" ] || printf '%s\t%s\t%s\n' "Pillow loop" "$fresh" "$python $work/pillow_gray.py $skins $out"
  printf '%s\t%s\t%s\n' "cp and sync" "$fresh" "cp -r $skins/. $out && sync -f $out"
} | timer 5 "$work/gray.json"
echo "cli_bench: export on the disk, 3 rounds:"
{
  printf '%s\t%s\t%s\n' "orvanta-cli export -j1" "$fresh" "$program export --region all -q -j1 -o $out $skins/*.bmp"
  printf '%s\t%s\t%s\n' "orvanta-cli export -j$cores" "$fresh" \
    "$program export --region all -q -j$cores -o $out $skins/*.bmp"
  [ -z "$convert" ] ||
    printf '%s\t%s\t%s\n' "convert -crop loop" "$fresh" "bash $work/crop_loop.sh $convert $skins $out"
} | timer 3 "$work/export.json"

echo "cli_bench: in memory, 7 rounds:"
mfresh="rm -rf $memory/out && mkdir $memory/out"
{
  printf '%s\t%s\t%s\n' "gray -j1" "$mfresh" "$program gray -q -j1 -o $memory/out $memory/skins/*.bmp"
  printf '%s\t%s\t%s\n' "gray -j$cores" "$mfresh" "$program gray -q -j$cores -o $memory/out $memory/skins/*.bmp"
  printf '%s\t%s\t%s\n' "export -j1" "$mfresh" \
    "$program export --region all -q -j1 -o $memory/out $memory/skins/*.bmp"
  printf '%s\t%s\t%s\n' "export -j$cores" "$mfresh" \
    "$program export --region all -q -j$cores -o $memory/out $memory/skins/*.bmp"
  printf '%s\t%s\t%s\n' "cp -r" "rm -rf $memory/out" "cp -r $memory/skins $memory/out"
} | timer 7 "$work/memory.json"
# System calls per file of gray -j1 and cp -r in memory, counted by strace
# (each process and thread), where it is installed.
if command -v strace >/dev/null; then
  calls() { strace -f -c -U calls -o "$work/calls" "$@" >/dev/null && awk '$2 == "total" { print $1 }' "$work/calls"; }
  rm -rf "$memory/out" && mkdir "$memory/out"
  echo "{\"gray -j1\": $(calls "$program" gray -q -j1 -o "$memory/out" "$memory"/skins/*.bmp)," >"$work/calls.json"
  rm -rf "$memory/out"
  echo "\"cp -r\": $(calls cp -r "$memory/skins" "$memory/out")}" >>"$work/calls.json"
else
  echo "cli_bench: no strace: the system calls per file are left out"
  echo "{}" >"$work/calls.json"
fi
rm -rf "$memory/skins" "$memory/out"
idle

python3 - "$work/gray.json" "$work/export.json" "$cores" "$work/memory.json" "$count" "$work/calls.json" <<'PY'
import json, sys
cores, count = int(sys.argv[3]), int(sys.argv[5])
calls = json.load(open(sys.argv[6]))
def load(path):
    return {name: m["wall"] for name, m in json.load(open(path)).items()}
gray, export, memory = load(sys.argv[1]), load(sys.argv[2]), json.load(open(sys.argv[4]))
one, many = gray["orvanta-cli gray -j1"], gray[f"orvanta-cli gray -j{cores}"]
print(f"\ngray, {cores} cores:")
print(f"  orvanta-cli -j1 / cp and sync   {one / gray['cp and sync']:7.2f}x   (copying the same bytes to the disk durably)")
if "mogrify -colorspace Gray" in gray:
    print(f"  mogrify / orvanta-cli -j1       {gray['mogrify -colorspace Gray'] / one:7.1f}x   (target: at least 10x)")
if "Pillow loop" in gray:
    print(f"  Pillow loop / orvanta-cli -j1   {gray['Pillow loop'] / one:7.1f}x   (target: at least 5x)")
print(f"  -j{cores} speed-up over -j1          {one / many:7.2f}x   = {one / many / cores:.2f} of linear (target: at least 0.80)")
one, many = export["orvanta-cli export -j1"], export[f"orvanta-cli export -j{cores}"]
print(f"export --region all, {cores} cores:")
if "convert -crop loop" in export:
    print(f"  convert -crop loop / -j1        {export['convert -crop loop'] / one:7.1f}x")
print(f"  -j{cores} speed-up over -j1          {one / many:7.2f}x   = {one / many / cores:.2f} of linear")
wall = {name: m["wall"] for name, m in memory.items()}
print(f"in memory (tmpfs: no disk to wait for), {cores} cores:")
for command in ("gray", "export"):
    one, many = wall[f"{command} -j1"], wall[f"{command} -j{cores}"]
    print(f"  {command} -j{cores} speed-up over -j1 {one / many:7.2f}x   = {one / many / cores:.2f} of linear" +
          ("   (target: at least 0.80)" if command == "gray" else ""))
ours, cp = memory["gray -j1"]["sys"], memory["cp -r"]["sys"]
print(f"  system time per file: gray -j1 {ours / count * 1e6:.0f} us, cp -r {cp / count * 1e6:.0f} us:"
      f" {ours / cp:.2f}x   (target: at most 1.00)")
if calls:
    ours, cp = calls["gray -j1"] / count, calls["cp -r"] / count
    print(f"  system calls per file: gray -j1 {ours:.1f}, cp -r {cp:.1f}: {ours / cp:.2f}x")
PY
