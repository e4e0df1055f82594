#!/usr/bin/env bash
# The thumbnail grid of a folder of 500 photo-like pictures of 640 x 480
# (bench_photos: JPEG and PNG mixed) in the viewer's window, as a new user
# would see it. pelk_grid_tool (bench/grid_tool.cpp) shows it on the
# offscreen platform, RUNS times, then once under Xvfb: first visit with no
# cache, the Down key every 20 ms while the workers fill the grid, the grid
# scrolled through, a second visit from the cache. Last, key_answer
# (bench/key_answer.c) watches a copy of pelkviewer under Xvfb from outside:
# the keys it sends while the grid fills, and when the screen shows each
# answered. Exit status 1 when a key waited more than 100 ms, the second
# visit made a thumbnail, or the peak memory exceeds 300 MB.
# Usage: bench/grid_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_packages imagemagick "${VIEWER_PACKAGES[@]}"
bench_build "${1:-$here/build/release}" pelk_grid_tool pelkviewer
runs=${2:-3}
tool=$build/bench/pelk_grid_tool
bench_work
photos=$work/photos
bench_photos "$photos"
status=0
grid() { # one visit of the tool, and its figures checked
  rm -f "$photos/Thumbs.tdb"
  "$tool" "$photos" 2>/dev/null | tee "$work/out" || status=1
  peak=$(sed -n 's/^peak resident memory: \([0-9]*\).*/\1/p' "$work/out")
  [ "$peak" -le 300 ] || { echo "peak memory above 300 MB"; status=1; }
}
for run in $(seq "$runs"); do
  echo "== offscreen, run $run"
  QT_QPA_PLATFORM=offscreen grid
done

xvfb_pid=
trap '[ -z "$xvfb_pid" ] || kill "$xvfb_pid"; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
mkdir -m 700 "$work/run" "$work/home"
export XDG_RUNTIME_DIR=$work/run
echo "== Xvfb"
grid

echo "== Xvfb, pelkviewer watched from outside"
cc -O2 -o "$work/key_answer" "$here/bench/key_answer.c" -lX11
# A copy of the program and a new home, so that its settings are a new user's.
mkdir "$work/viewer"
cp "$build/app/pelkviewer" "$build/app/pelkviewer-window" "$work/viewer/"
rm -f "$photos/Thumbs.tdb"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config "$work/viewer/pelkviewer" "$photos/photo000.jpg" 2>/dev/null &
viewer_pid=$!
"$work/key_answer" 645 90 600 600 "$photos/Thumbs.tdb" || status=1
kill "$viewer_pid"
exit "$status"
