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
bench_photos "$src"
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
