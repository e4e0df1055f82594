#!/usr/bin/env bash
# Whole-process comparison: a 2900 x 2900 SGI image (run-length, three
# channels) and Sun raster (24 bits), both written by ImageMagick as the
# peer benchmark makes them, converted to PPM by pelk and by ImageMagick,
# GraphicsMagick, netpbm (sgitopnm, rasttopnm) and Pillow; interleaved runs,
# medians (bench/convert_peers.py).
# Usage: bench/workstation_compare.sh [BUILD_DIR] [RUNS]
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_packages imagemagick netpbm
bench_build "${1:-$here/build/release}" pelk
runs=${2:-11}
pelk=$build/cli/pelk
# Outputs go to memory, so that the disk does not time the writes.
bench_work memory
im=/usr/bin/convert
[ -x "$im" ] || im=convert
# A photo-like picture; run-length coding gains nothing on it, as on a photo.
"$im" -seed 4711 -size 2900x2900 plasma:fractal -depth 8 -type TrueColor photo.ppm
"$im" photo.ppm -compress RLE photo.sgi
"$im" photo.ppm -type TrueColor photo.ras
# pelk reads both to the pixels netpbm reads.
for f in photo.sgi:sgitopnm photo.ras:rasttopnm; do
  "$pelk" convert "${f%%:*}" pelk.ppm
  cmp <(tail -c 25230000 pelk.ppm) <("${f##*:}" "${f%%:*}" 2>/dev/null | tail -c 25230000)
  rm pelk.ppm
done
"$here/bench/convert_peers.py" "$pelk" "$runs" photo.sgi:sgitopnm photo.ras:rasttopnm
