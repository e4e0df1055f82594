#!/usr/bin/env bash
# Time from starting the viewer to the first frame that shows the picture,
# against feh on the same files, under Xvfb. Both are watched from outside
# by first_frame (see first_frame.c), so they are measured alike.
#   bench/startup_compare.sh [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-20}
. "$here/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${VIEWER_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" imagemagick

cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELK_VIEWER=ON >/dev/null
cmake --build "$here/build/release" --target pelkviewer >/dev/null

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -o "$work/first_frame" "$here/bench/first_frame.c" -lX11
# A copy of the program, so that its settings file is a fresh one.
cp "$here/build/release/app/pelkviewer" "$work/pelkviewer"

# Red throughout, as first_frame looks for; textured like a photograph.
red='-channel R -evaluate multiply 0.4 -evaluate add 60% -channel GB -evaluate multiply 0.4 +channel'
convert -size 4000x3000 plasma:fractal $red -quality 90 "$work/big.jpg"
convert -size 320x240 plasma:fractal $red -depth 8 "$work/small.ppm"

Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export XDG_RUNTIME_DIR="$work"

# median and mean of the numbers on standard input
stats() { sort -n | awk '{v[NR]=$1; s+=$1} END {printf "%.1f ms median, %.1f ms mean, %.1f ms min", v[int((NR+1)/2)], s/NR, v[1]}'; }

for file in big.jpg small.ppm; do
  : >"$work/viewer.txt"
  : >"$work/feh.txt"
  for _ in $(seq "$runs"); do
    "$work/first_frame" "$work/pelkviewer" "$work/$file" >>"$work/viewer.txt" 2>/dev/null
    "$work/first_frame" feh "$work/$file" >>"$work/feh.txt" 2>/dev/null
  done
  echo "$file: pelkviewer $(stats <"$work/viewer.txt"); feh $(stats <"$work/feh.txt")"
done

# The viewer's own view: from process start to its exit after the first frame.
hyperfine -N -w 3 -r "$runs" \
  "env PELK_EXIT_AFTER_PAINT=1 $work/pelkviewer $work/big.jpg" \
  "env PELK_EXIT_AFTER_PAINT=1 $work/pelkviewer $work/small.ppm"
