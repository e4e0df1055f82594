#!/usr/bin/env bash
# Colour reduction and resampling side by side, on one 2900 x 2900 picture:
#  1. pelk_reduce_bench: the operation alone, on a picture in memory;
#  2. hyperfine: whole processes that read big.ppm, run the operation and
#     write a PPM: pelk_reduce_tool, ImageMagick's convert and vips, and
#     each peer's plain copy (read and write only) to show its I/O share.
# Usage: bench/reduce_compare.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_packages libbenchmark-dev imagemagick
bench_build "${1:-$here/build/release}" pelk_reduce_bench pelk_reduce_tool
im=/usr/bin/convert
tool=$build/bench/pelk_reduce_tool
bench_work
"$im" -size 2900x2900 -seed 7 plasma:fractal -depth 8 big.ppm

"$build/bench/pelk_reduce_bench"

run() { bench_table 1 5 "$@"; } # NAME COMMAND...: one hyperfine table per task
run copy -n "imagemagick copy" "$im big.ppm c1.ppm" -n "vips copy" "vips copy big.ppm c2.ppm"
run floyd -n pelk "$tool floyd big.ppm f1.ppm" \
  -n imagemagick "$im big.ppm -dither FloydSteinberg -monochrome f2.ppm"
run quantize -n pelk "$tool quantize big.ppm q1.ppm" \
  -n imagemagick "$im big.ppm -dither FloydSteinberg -colors 256 q2.ppm"
run lanczos725 -n pelk "$tool lanczos big.ppm l1.ppm 725" \
  -n imagemagick "$im big.ppm -filter Lanczos -resize 725x725 l2.ppm" \
  -n vips "vips resize big.ppm l3.ppm 0.25 --kernel lanczos3"
run mitchell5800 -n pelk "$tool mitchell big.ppm m1.ppm 5800" \
  -n imagemagick "$im big.ppm -filter Mitchell -resize 5800x5800 m2.ppm" \
  -n vips "vips resize big.ppm m3.ppm 2 --kernel mitchell"
