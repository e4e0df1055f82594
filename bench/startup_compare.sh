#!/usr/bin/env bash
# Time from starting the viewer to the first frame that shows the picture,
# under Xvfb, against feh on the same files and against a bare Qt 6 Widgets
# window showing one label (bench/bare_window.cpp, built here): the
# toolkit's own floor. All are watched from outside by first_frame (see
# first_frame.c), so they are measured alike, in alternating runs. Last, a
# picture opened while a copy runs with "Single instance only": from the
# start of the second process until the running window shows the picture.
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
# shellcheck disable=SC2046
g++ -O2 -fPIC -o "$work/bare_window" "$here/bench/bare_window.cpp" $(pkg-config --cflags --libs Qt6Widgets)
# A copy of the program, so that its settings file is a fresh one.
mkdir "$work/viewer"
cp "$here/build/release/app/pelkviewer" "$here/build/release/app/pelkviewer-window" "$work/viewer/"
viewer=$work/viewer/pelkviewer

# Red throughout, as first_frame looks for; textured like a photograph.
red='-channel R -evaluate multiply 0.4 -evaluate add 60% -channel GB -evaluate multiply 0.4 +channel'
convert -size 320x240 plasma:fractal $red -depth 8 "$work/small.ppm"
convert -size 2309x1732 plasma:fractal $red -quality 90 "$work/4mp.jpg"
convert -size 4000x3000 plasma:fractal $red -quality 90 "$work/12mp.jpg"
convert -size 320x240 xc:'rgb(40,160,60)' -depth 8 "$work/green.ppm"

Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run"

# median, then min, of the numbers in a file
median() { sort -n "$1" | awk '{v[NR]=$1} END {printf "%.1f", v[int((NR+1)/2)]}'; }
least() { sort -n "$1" | head -1; }

: >"$work/bare.txt"
for file in small.ppm 4mp.jpg 12mp.jpg; do
  : >"$work/$file.viewer"
  : >"$work/$file.feh"
  for _ in $(seq "$runs"); do
    "$work/first_frame" "$viewer" "$work/$file" >>"$work/$file.viewer" 2>/dev/null || true
    "$work/first_frame" feh "$work/$file" >>"$work/$file.feh" 2>/dev/null || true
    if [ "$file" = small.ppm ]; then "$work/first_frame" "$work/bare_window" >>"$work/bare.txt" 2>/dev/null || true; fi
  done
done

# The running copy shows the green picture; each start hands it the red one,
# and the green one goes back between runs.
printf '[PelkViewer]\nSingleInstance=1\n' >"$work/viewer/PelkViewer.ini"
"$viewer" "$work/green.ppm" 2>/dev/null &
running=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR"/PelkViewer-* ] 2>/dev/null && break; sleep 0.1; done
sleep 1
: >"$work/handover.txt"
for _ in $(seq "$runs"); do
  "$work/first_frame" --running "$viewer" "$work/small.ppm" >>"$work/handover.txt" 2>/dev/null || true
  "$viewer" "$work/green.ppm"
  sleep 0.3
done
kill "$running"

echo "| First frame with the picture, from process start (median of $runs, min) | pelkviewer | feh | bare Qt window |"
echo "|---|---:|---:|---:|"
for file in small.ppm 4mp.jpg 12mp.jpg; do
  bare=-
  [ "$file" = small.ppm ] && bare="$(median "$work/bare.txt") ms ($(least "$work/bare.txt"))"
  echo "| $file | $(median "$work/$file.viewer") ms ($(least "$work/$file.viewer")) |" \
    "$(median "$work/$file.feh") ms ($(least "$work/$file.feh")) | $bare |"
done
echo "| small.ppm handed to the running copy | $(median "$work/handover.txt") ms ($(least "$work/handover.txt")) | - | - |"
awk -v v="$(median "$work/small.ppm.viewer")" -v b="$(median "$work/bare.txt")" \
  'BEGIN {printf "small.ppm against the bare window: %.2f times\n", v / b}'
