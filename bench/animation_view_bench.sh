#!/usr/bin/env bash
# A long animation played in the viewer's window: the 300-frame 1920 x 1080
# GIF of animation_bench.sh (ffmpeg's testsrc2 at 25 frames a second),
# played once through by pelk_animation_view_tool in a view of 1000 x 600
# (shown at 50 %) and of 1920 x 1080 (at 100 %), on the offscreen platform,
# or under the X server of DISPLAY with XCB=1. Exit status 1 when the peak
# memory exceeds 300 MB.
# Usage: bench/animation_view_bench.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${VIEWER_PACKAGES[@]}" ffmpeg
build=${1:-$here/build/release}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELK_VIEWER=ON -DPELK_BENCH=ON >/dev/null
cmake --build "$build" --target pelk_animation_view_tool >/dev/null
tool=$build/bench/pelk_animation_view_tool
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ "${XCB:-0}" = 1 ] || export QT_QPA_PLATFORM=offscreen
file=$work/long.gif
ffmpeg -v error -f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v 300 -loop 0 -f gif "$file"
status=0
for view in "1000 600" "1920 1080"; do
  echo "== view ${view/ /x}"
  # shellcheck disable=SC2086 # the view's width and height
  "$tool" "$file" 300 $view 2>/dev/null | tee "$work/out"
  peak=$(sed -n 's/^peak resident memory: \([0-9]*\).*/\1/p' "$work/out")
  [ "$peak" -le 300 ] || { echo "peak memory above 300 MB"; status=1; }
done
exit "$status"
