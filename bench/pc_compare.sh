#!/usr/bin/env bash
# Whole-process comparison: a 2900 x 2900 TGA (raw and run-length) and PCX
# converted to PPM by pelk and by ImageMagick, GraphicsMagick, netpbm and
# Pillow. In each repetition every command of a task runs once, in an order
# that turns from repetition to repetition, so that a slow spell of the
# machine hits all of them alike; the figure is the median wall time.
# Usage: bench/pc_compare.sh [BUILD_DIR] [RUNS]
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_packages imagemagick netpbm
bench_build "${1:-$here/build/release}" pelk
runs=${2:-11}
pelk=$build/cli/pelk
# Outputs go to memory, so that the disk does not time the writes.
bench_work memory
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
"$here/bench/convert_peers.py" "$pelk" "$runs" photo.tga:tgatoppm photo-rle.tga:tgatoppm photo.pcx:pcxtoppm
