#!/usr/bin/env bash
# Whole-process comparison: a 2900 x 2900 TGA (raw and run-length) and PCX
# converted to PPM by pelk and by ImageMagick, GraphicsMagick, netpbm and
# Pillow, timed by hyperfine in one interleaved run per input.
# Usage: bench/pc_compare.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" imagemagick netpbm "${BENCH_PACKAGES[@]}"
build=${1:-$here/build/release}
runs=${2:-15}
[ -x "$build/cli/pelk" ] || { cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null; cmake --build "$build" --target pelk >/dev/null; }
pelk=$build/cli/pelk
# Outputs go to memory, so that the disk does not time the writes.
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/pelk_pc_XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
# A photo-like picture; run-length coding gains nothing on it, as on a photo.
convert -seed 4711 -size 2900x2900 plasma:fractal -depth 8 -type TrueColor photo.ppm
# Pillow writes TGA rows in the order its header gives (ImageMagick 6 does not).
/usr/bin/python3 - <<'EOF'
from PIL import Image
im = Image.open("photo.ppm")
im.save("photo.tga")
im.save("photo-rle.tga", compression="tga_rle")
EOF
convert photo.ppm -type TrueColor photo.pcx
cat > pil.py <<'EOF'
import sys
from PIL import Image
Image.open(sys.argv[1]).convert("RGB").save(sys.argv[2])
EOF
for input in photo.tga photo-rle.tga photo.pcx; do
  case $input in *.pcx) netpbm=pcxtoppm ;; *) netpbm=tgatoppm ;; esac
  echo "## $input to PPM"
  hyperfine --warmup 2 --runs "$runs" --export-markdown "result-$input.md" \
    -n pelk "$pelk convert $input out.ppm" \
    -n imagemagick "convert $input out_im.ppm" \
    -n graphicsmagick "gm convert $input out_gm.ppm" \
    -n netpbm "$netpbm $input > out_netpbm.ppm" \
    -n pillow "/usr/bin/python3 pil.py $input out_pil.ppm" >/dev/null
  cat "result-$input.md"
done
