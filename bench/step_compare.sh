#!/usr/bin/env bash
# Whether the image core's block cache pays, measured on whole processes:
# pelk_step_tool opens 20 pictures one after another (four files, five
# rounds), as stepping through a folder does, once as it is and once with
# --fresh, where no picture can take the block of the one before. Two sizes
# of 3800 x 3800 (58 MB of pixels, above the allocator's own reuse) and
# 2000 x 2000 (16 MB), as PPM and as JPEG, timed with hyperfine.
# Usage: bench/step_compare.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_packages imagemagick
bench_build "${1:-$here/build/release}" pelk_step_tool
tool=$build/bench/pelk_step_tool
bench_work
for side in 3800 2000; do
  for i in 1 2 3 4; do
    convert -size ${side}x${side} -seed $i plasma:fractal -depth 8 p${side}_$i.ppm
    convert p${side}_$i.ppm -quality 90 p${side}_$i.jpg
  done
done
for pattern in 'p3800_?.ppm' 'p3800_?.jpg' 'p2000_?.ppm' 'p2000_?.jpg'; do
  files=$(echo $pattern)
  files="$files $files $files $files $files"
  hyperfine -N --warmup 2 --runs 10 --export-markdown "result_${pattern//[?]/}.md" \
    -n "$pattern, block kept" "$tool $files" \
    -n "$pattern, fresh memory" "$tool --fresh $files"
done
cat result_*.md
