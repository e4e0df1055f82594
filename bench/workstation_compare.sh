#!/usr/bin/env bash
# Whole-process comparison: a 2900 x 2900 SGI image (run-length, three
# channels) and Sun raster (24 bits), both written by ImageMagick as the
# peer benchmark makes them, converted to PPM by pelk and by ImageMagick,
# GraphicsMagick, netpbm (sgitopnm, rasttopnm) and Pillow; interleaved runs,
# medians (bench/convert_peers.py).
# Usage: bench/workstation_compare.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" imagemagick netpbm "${BENCH_PACKAGES[@]}"
build=${1:-$here/build/release}
runs=${2:-11}
[ -x "$build/cli/pelk" ] || { cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null; cmake --build "$build" --target pelk >/dev/null; }
pelk=$(cd "$build" && pwd)/cli/pelk
# Outputs go to memory, so that the disk does not time the writes.
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/pelk_ws_XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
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
