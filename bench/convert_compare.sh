#!/usr/bin/env bash
# Whole-process comparison: pelk convert big.ppm out.bmp against ImageMagick's
# convert and vips copy on the same 2900 x 2900 picture, timed by hyperfine.
# Usage: bench/convert_compare.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" imagemagick "${BENCH_PACKAGES[@]}"
build=${1:-$here/build/release}
[ -x "$build/cli/pelk" ] || { cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null; cmake --build "$build" --target pelk >/dev/null; }
pelk=$build/cli/pelk
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
convert -size 2900x2900 -seed 7 plasma:fractal -depth 8 big.ppm
hyperfine --warmup 2 --runs 15 --export-markdown result.md \
  -n pelk "$pelk convert big.ppm out.bmp" \
  -n imagemagick "convert big.ppm out_im.bmp" \
  -n vips "vips copy big.ppm out_vips.bmp"
cat result.md
