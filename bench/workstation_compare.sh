#!/usr/bin/env bash
# Whole-process comparison: a 2900 x 2900 SGI (run-length, 3 channels) and a
# Sun raster (24 bits) to PPM, pelk convert against ImageMagick's convert,
# GraphicsMagick, netpbm (sgitopnm, rasttopnm) and Pillow, in one hyperfine
# run. The pictures are ImageMagick's plasma of seed 4711, as the peer
# benchmark makes them; outputs go to a memory folder.
# Usage: bench/workstation_compare.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" imagemagick graphicsmagick netpbm python3-pil "${BENCH_PACKAGES[@]}"
build=${1:-$here/build/release}
runs=${2:-15}
[ -x "$build/cli/pelk" ] || { cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null; cmake --build "$build" --target pelk >/dev/null; }
pelk=$build/cli/pelk
work=$(mktemp -d)
out=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work" "$out"' EXIT
cd "$work"
im=/usr/bin/convert
"$im" -seed 4711 -size 2900x2900 plasma:fractal -depth 8 -type TrueColor photo.ppm
"$im" photo.ppm -compress RLE photo.sgi
"$im" photo.ppm -type TrueColor photo.ras
cat >pil.py <<'EOF'
import sys
from PIL import Image
Image.open(sys.argv[1]).convert("RGB").save(sys.argv[2])
EOF
for kind in sgi ras; do
  case $kind in sgi) netpbm=sgitopnm ;; ras) netpbm=rasttopnm ;; esac
  hyperfine --warmup 2 --runs "$runs" --export-markdown "$kind.md" \
    -n pelk "$pelk convert photo.$kind $out/pelk.ppm" \
    -n imagemagick "$im photo.$kind $out/im.ppm" \
    -n graphicsmagick "gm convert photo.$kind $out/gm.ppm" \
    -n netpbm "$netpbm photo.$kind > $out/netpbm.ppm" \
    -n pillow "/usr/bin/python3 pil.py photo.$kind $out/pil.ppm"
  # The same pixels (the headers' line ends differ).
  cmp <(tail -c 25230000 "$out/pelk.ppm") <(tail -c 25230000 "$out/netpbm.ppm")
done
cat sgi.md ras.md
