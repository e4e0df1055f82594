#!/usr/bin/env bash
# The effects side by side on one 2900 x 2900 picture:
#  1. pelk_effects_bench: each effect alone, on a picture in memory;
#  2. hyperfine: whole processes that read big.ppm, run the effect and
#     write a PPM: pelk_effects_tool against ImageMagick's convert and vips,
#     and each peer's plain copy (read and write only) to show its I/O share.
# Usage: bench/effects_compare.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_packages libbenchmark-dev imagemagick
bench_build "${1:-$here/build/release}" pelk pelk_effects_bench pelk_effects_tool
im=/usr/bin/convert
tool=$build/bench/pelk_effects_tool
bench_work
"$im" -size 2900x2900 -seed 7 plasma:fractal -depth 8 big.ppm

"$build/bench/pelk_effects_bench"

run() { bench_table 1 7 "$@"; } # NAME COMMAND...: one hyperfine table per task
# A negative number is passed with a blank before it, or vips reads an
# option. Codes and values of the operation table: 15 Brightness, 4 Contrast,
# 3 Sepia, 7 InvertColors, 10 RotateRight, -3 Blur, -8 UnsharpMask.
run copy -n "pelk copy" "$build/cli/pelk convert big.ppm c0.ppm" -n "imagemagick copy" "$im big.ppm c1.ppm" \
  -n "vips copy" "vips copy big.ppm c2.ppm"
run brightness -n pelk "$tool 15 30 big.ppm b1.ppm" \
  -n imagemagick "$im big.ppm -brightness-contrast 30x0 b2.ppm" \
  -n vips "vips linear big.ppm b3.ppm 1 76 --uchar"
run contrast -n pelk "$tool 4 30 big.ppm k1.ppm" \
  -n imagemagick "$im big.ppm -brightness-contrast 0x30 k2.ppm" \
  -n vips "vips linear big.ppm k3.ppm 2.5 ' -191.25' --uchar"
run sepia -n pelk "$tool 3 30 big.ppm s1.ppm" -n imagemagick "$im big.ppm -sepia-tone 80% s2.ppm"
run invert -n pelk "$tool 7 0 big.ppm i1.ppm" -n imagemagick "$im big.ppm -negate i2.ppm" \
  -n vips "vips invert big.ppm i3.ppm"
run rotate90 -n pelk "$tool 10 0 big.ppm r1.ppm" -n imagemagick "$im big.ppm -rotate 90 r2.ppm" \
  -n vips "vips rot big.ppm r3.ppm d90"
run blur10 -n pelk "$tool -3 10 big.ppm g1.ppm" -n imagemagick "$im big.ppm -gaussian-blur 0x3.33 g2.ppm" \
  -n vips "vips gaussblur big.ppm g3.ppm 3.33"
# Amount 2 makes ImageMagick's source + 2 x (source - blurred) our 3 x
# source - 2 x blurred; radius 20 spreads about as far as sigma 6.6.
run unsharp20 -n pelk "$tool -8 20 big.ppm u1.ppm" -n imagemagick "$im big.ppm -unsharp 0x6.6+2+0 u2.ppm"
run blur2_50 -n "pelk blur 2" "$tool -3 2 big.ppm a1.ppm" -n "pelk blur 50" "$tool -3 50 big.ppm a2.ppm"
