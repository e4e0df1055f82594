#!/usr/bin/env bash
# The pixel-art scalers side by side, on one 2900 x 2900 photo-like picture:
#  1. pelk_scaler_bench: every scaler on the 447 x 225 preview crop, and a
#     few on the whole picture in memory, on all cores and on one;
#  2. hyperfine: whole processes that read photo.ppm, scale it by two and
#     write a PPM: pelk convert --effect scale2x-fast against ImageMagick's
#     -magnify (the same rule), --effect nearest-double against vips zoom,
#     and each program's plain copy to show its share of reading and writing.
# Usage: bench/scaler_compare.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_packages libbenchmark-dev imagemagick util-linux
bench_build "${1:-$here/build/release}" pelk pelk_scaler_bench
im=/usr/bin/convert
pelk=$build/cli/pelk
bench_work
"$im" -size 2900x2900 -seed 7 plasma:fractal -depth 8 photo.ppm

"$build/bench/pelk_scaler_bench" --benchmark_filter=Preview
"$build/bench/pelk_scaler_bench" --benchmark_filter=Whole
echo "== one core"
taskset -c 0 "$build/bench/pelk_scaler_bench" --benchmark_filter='Whole|Preview/photo/(Scale2xFast|SuperSaI|Eagle3x)/'

run() { bench_table 2 10 "$@"; } # NAME COMMAND...: one hyperfine table per task
run copy -n "pelk copy" "$pelk convert photo.ppm c1.ppm" -n "imagemagick copy" "$im photo.ppm c2.ppm" \
  -n "vips copy" "vips copy photo.ppm c3.ppm"
run scale2x -n pelk "$pelk convert photo.ppm s1.ppm --effect scale2x-fast" \
  -n imagemagick "$im photo.ppm -magnify s2.ppm"
cmp -s <("$im" s1.ppm rgb:-) <("$im" s2.ppm rgb:-) && echo "scale2x-fast and -magnify: same pixels"
run nearest -n pelk "$pelk convert photo.ppm n1.ppm --effect nearest-double" \
  -n vips "vips zoom photo.ppm n2.ppm 2 2"
cmp -s <("$im" n1.ppm rgb:-) <("$im" n2.ppm rgb:-) && echo "nearest-double and vips zoom: same pixels"
