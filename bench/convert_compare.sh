#!/usr/bin/env bash
# Whole-process comparison: pelk convert big.ppm out.bmp against ImageMagick's
# convert and vips copy on the same 2900 x 2900 picture, timed by hyperfine.
# Usage: bench/convert_compare.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_packages imagemagick
bench_build "${1:-$here/build/release}" pelk
pelk=$build/cli/pelk
bench_work
convert -size 2900x2900 -seed 7 plasma:fractal -depth 8 big.ppm
hyperfine --warmup 2 --runs 15 --export-markdown result.md \
  -n pelk "$pelk convert big.ppm out.bmp" \
  -n imagemagick "convert big.ppm out_im.bmp" \
  -n vips "vips copy big.ppm out_vips.bmp"
cat result.md
