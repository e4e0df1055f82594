#!/usr/bin/env bash
# A long animation played through: a 300-frame 1920 x 1080 GIF and the same
# frames as an animated PNG (ffmpeg's test pattern testsrc2 at 25 frames a
# second, which ffmpeg writes as frames cut to the rows that changed, the
# GIF's with the unchanged pixels transparent), each played twice through
# and 30 frames backwards by pelk_animation_tool as a whole process. Exit status 1 when
# the peak memory of either exceeds 300 MB.
# Usage: bench/animation_bench.sh [BUILD_DIR]
set -euo pipefail
. "$(dirname "$0")/common.sh"
ensure_packages "${BUILD_PACKAGES[@]}" ffmpeg
bench_build "${1:-$here/build/release}" pelk_animation_tool
tool=$build/bench/pelk_animation_tool
bench_work
status=0
for kind in gif apng; do
  file=$work/long.$kind
  loop=(-loop 0)
  [ "$kind" = gif ] || loop=(-plays 0)
  ffmpeg -v error -f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v 300 "${loop[@]}" -f "$kind" "$file"
  echo "== $kind, $(($(stat -c %s "$file") / 1048576)) MiB"
  "$tool" "$file" 2 30 | tee "$work/out"
  peak=$(sed -n 's/^peak resident memory: \([0-9]*\).*/\1/p' "$work/out")
  [ "$peak" -le 300 ] || { echo "peak memory above 300 MB"; status=1; }
done
exit "$status"
