#!/usr/bin/env bash
# `pelk thumbs` on a folder of 500 photo-like pictures of 640 x 480 (250
# JPEG at quality 90 and 250 PNG, cut by Pillow from ten ImageMagick plasma
# pictures), against Pillow (`thumbnail` and a quality 50 progressive save
# of every file, in one process) and vipsthumbnail (one process for all the
# files, squeezed to 100 x 80, quality 50 interlaced). First visit: no cache,
# and no thumbnails of the peers yet; second visit: everything cached. The
# folder is on the disk, in the page cache. Timed with hyperfine; the peak
# resident memory of one run of each from /usr/bin/time.
# Usage: bench/thumbs_compare.sh [BUILD_DIR] [RUNS]
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_packages imagemagick
bench_build "${1:-$here/build/release}" pelk pelk_thumbs_tool
runs=${2:-15}
pelk=$build/cli/pelk
tool=$build/bench/pelk_thumbs_tool
bench_work
src=$work/photos out=$work/peer
mkdir "$src"
for i in 0 1 2 3 4 5 6 7 8 9; do
  convert -size 1280x960 -seed $i plasma:fractal "$work/base$i.ppm"
done
/usr/bin/python3 - "$work" "$src" <<'PY'
import sys
from PIL import Image
work, src = sys.argv[1], sys.argv[2]
bases = [Image.open("%s/base%d.ppm" % (work, i)) for i in range(10)]
for n in range(500):
    x, y = (n // 10) * 37 % 640, (n // 10) * 23 % 480
    picture = bases[n % 10].crop((x, y, x + 640, y + 480))
    if n % 2:
        picture.save("%s/photo%03d.png" % (src, n))
    else:
        picture.save("%s/photo%03d.jpg" % (src, n), quality=90)
PY
cat >"$work/pil.py" <<'PY'
import os, sys
from PIL import Image
src, out = sys.argv[1], sys.argv[2]
for name in sorted(os.listdir(src)):
    if name.endswith((".jpg", ".png")):
        picture = Image.open(os.path.join(src, name))
        picture.thumbnail((100, 80))
        picture.convert("RGB").save(os.path.join(out, name + ".jpg"), quality=50, progressive=True)
PY
fresh_cache="rm -f $src/Thumbs.tdb"
fresh_peer="sh -c 'rm -rf $out && mkdir $out'"
vips_cmd="vipsthumbnail --size 100x80! -o $out/%s.jpg[Q=50,interlace] $(echo $src/photo*)"
cd "$work"
bench() { # NAME PREPARE COMMAND
  local name=$1 prepare=$2 command=$3
  hyperfine -N --time-unit millisecond --warmup 2 --runs "$runs" ${prepare:+--prepare "$prepare"} --export-markdown "$work/r_$name.md" \
    -n "$name" "$command" >/dev/null
  tail -n 1 "$work/r_$name.md"
  [ -z "$prepare" ] || eval "$prepare"
  printf '  peak memory: %s kB\n' "$(/usr/bin/time -f %M $command 2>&1 >/dev/null | tail -n 1)"
}
echo "| Command | Mean [ms] | Min [ms] | Max [ms] | Relative |"
bench "pelk thumbs, first visit" "$fresh_cache" "$pelk thumbs $src"
bench "pelk thumbs, one worker, first visit" "$fresh_cache" "$tool 1 $src"
bench "Pillow thumbnail and save" "$fresh_peer" "/usr/bin/python3 $work/pil.py $src $out"
bench "vipsthumbnail" "$fresh_peer" "$vips_cmd"
"$pelk" thumbs "$src" >/dev/null
bench "pelk thumbs, second visit" "" "$pelk thumbs $src"
"$pelk" thumbs "$src"
ls -l "$src/Thumbs.tdb"
