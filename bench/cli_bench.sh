#!/usr/bin/env bash
# orvanta-cli beside the tools people use for the same batch jobs, each set
# in one hyperfine run on the same random 256 x 256 skins (2,000 by default):
#   gray    orvanta-cli gray -j1 and -jN (N: the cores), ImageMagick's
#           mogrify -colorspace Gray, a Python loop with Pillow, and cp
#           with a sync: the floor, the same bytes written durably;
#   export  orvanta-cli export --region all -j1 and -jN, and a loop of
#           ImageMagick's convert with one -crop a region.
# Every command writes 24-bit BMP files into a fresh folder. Then the
# orvanta-cli commands again with the skins and the results in memory
# (/dev/shm), where nothing waits for the disk. At the end it prints the
# ratios: how many times faster -j1 is than each other tool, and how close
# -jN comes to N times -j1 (1.00 is linear scaling), on the disk and in
# memory.
#
#   bench/cli_bench.sh [PROGRAM [SKINS]]
#
# PROGRAM defaults to build/release/src/cli/orvanta-cli. Needs hyperfine,
# ImageMagick and Pillow (Debian: hyperfine imagemagick python3-pil). Not
# part of CI: it takes some minutes and measures the machine it runs on.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build/release/src/cli/orvanta-cli}")
count=${2:-2000}

missing=()
command -v hyperfine >/dev/null || missing+=(hyperfine)
command -v mogrify >/dev/null && command -v convert >/dev/null || missing+=(imagemagick)
# Debian's Pillow belongs to Debian's Python, which another python3 on the
# PATH may hide.
python=
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import PIL' 2>/dev/null; then
    python=$candidate
    break
  fi
done
[ -n "$python" ] || missing+=(python3-pil)
if [ ${#missing[@]} -gt 0 ]; then
  echo "cli_bench: needs ${missing[*]}; on Debian: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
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
skins=$work/skins
out=$work/out

echo "cli_bench: $count random skins in $skins, $cores cores"
python3 - "$skins" "$count" <<'PY'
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
source=$1 target=$2
for skin in "$source"/*.bmp; do
  name=$(basename "$skin" .bmp)
  mkdir -p "$target/$name"
  convert "$skin" \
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
echo "cli_bench: load average $(cut -d' ' -f1-3 /proc/loadavg) (other work on the cores skews the -j$cores ratio)"
hyperfine --warmup 1 --runs 5 --prepare "$fresh" --export-json "$work/gray.json" \
  -n "orvanta-cli gray -j1" "$program gray -q -j1 -o $out $skins/*.bmp" \
  -n "orvanta-cli gray -j$cores" "$program gray -q -j$cores -o $out $skins/*.bmp" \
  -n "mogrify -colorspace Gray" "mogrify -path $out -colorspace Gray -type TrueColor $skins/*.bmp" \
  -n "Pillow loop" "$python $work/pillow_gray.py $skins $out" \
  -n "cp and sync" "cp -r $skins/. $out && sync -f $out"
hyperfine --runs 3 --prepare "$fresh" --export-json "$work/export.json" \
  -n "orvanta-cli export -j1" "$program export --region all -q -j1 -o $out $skins/*.bmp" \
  -n "orvanta-cli export -j$cores" "$program export --region all -q -j$cores -o $out $skins/*.bmp" \
  -n "convert -crop loop" "bash $work/crop_loop.sh $skins $out"

hyperfine --warmup 1 --runs 10 --prepare "rm -rf $memory/out && mkdir $memory/out" --export-json "$work/memory.json" \
  -n "in memory: orvanta-cli gray -j1" "$program gray -q -j1 -o $memory/out $memory/skins/*.bmp" \
  -n "in memory: orvanta-cli gray -j$cores" "$program gray -q -j$cores -o $memory/out $memory/skins/*.bmp" \
  -n "in memory: orvanta-cli export -j1" "$program export --region all -q -j1 -o $memory/out $memory/skins/*.bmp" \
  -n "in memory: orvanta-cli export -j$cores" \
  "$program export --region all -q -j$cores -o $memory/out $memory/skins/*.bmp"

python3 - "$work/gray.json" "$work/export.json" "$cores" "$work/memory.json" <<'PY'
import json, sys
cores = int(sys.argv[3])
def means(path):
    return [r["mean"] for r in json.load(open(path))["results"]]
one, many, mogrify, pillow, copy = means(sys.argv[1])
print(f"\ngray, {cores} cores:")
print(f"  orvanta-cli -j1 / cp and sync   {one / copy:7.2f}x   (copying the same bytes to the disk durably)")
print(f"  mogrify / orvanta-cli -j1       {mogrify / one:7.1f}x   (target: at least 10x)")
print(f"  Pillow loop / orvanta-cli -j1   {pillow / one:7.1f}x   (target: at least 5x)")
print(f"  -j{cores} speed-up over -j1          {one / many:7.2f}x   = {one / many / cores:.2f} of linear (target: at least 0.80)")
one, many, crop = means(sys.argv[2])
print(f"export --region all, {cores} cores:")
print(f"  convert -crop loop / -j1        {crop / one:7.1f}x")
print(f"  -j{cores} speed-up over -j1          {one / many:7.2f}x   = {one / many / cores:.2f} of linear")
grayOne, grayMany, exportOne, exportMany = means(sys.argv[4])
print(f"in memory (tmpfs: no disk to wait for), {cores} cores:")
print(f"  gray -j{cores} speed-up over -j1     {grayOne / grayMany:7.2f}x   = {grayOne / grayMany / cores:.2f} of linear (target: at least 0.80)")
print(f"  export -j{cores} speed-up over -j1   {exportOne / exportMany:7.2f}x   = {exportOne / exportMany / cores:.2f} of linear")
PY
