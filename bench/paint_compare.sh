#!/usr/bin/env bash
# Whole-process comparison: a 2900 x 2900 Photoshop document (raw and
# PackBits, the merged image only) and a 2900 x 2900 Radiance picture
# (adaptive run-length coding) converted to PPM by pelk, ImageMagick's
# convert, Pillow (PSD) and vips (Radiance), interleaved by side_by_side.py.
# Usage: bench/paint_compare.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" imagemagick "${BENCH_PACKAGES[@]}"
build=${1:-$here/build/release}
runs=${2:-11}
[ -x "$build/cli/pelk" ] || { cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null; cmake --build "$build" --target pelk >/dev/null; }
pelk=$(cd "$build" && pwd)/cli/pelk
# Debian's Python, where python3-pil installs Pillow.
python=/usr/bin/python3
# Outputs go to memory, so that the disk does not time the writes.
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/pelk_paint_XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
convert -seed 4711 -size 2900x2900 plasma:fractal -depth 8 -type TrueColor photo.ppm
for coding in None RLE; do
  convert photo.ppm -compress "$coding" layered.psd
  # ImageMagick adds a layer of the picture; keep the merged image alone,
  # as a flattened document has it.
  "$python" - layered.psd "photo-$coding.psd" <<'EOF'
import struct, sys
d = open(sys.argv[1], 'rb').read(); p = 26
for _ in range(2):
    p += 4 + struct.unpack('>I', d[p:p+4])[0]
q = p + 4 + struct.unpack('>I', d[p:p+4])[0]
open(sys.argv[2], 'wb').write(d[:p] + b'\0\0\0\0' + d[q:])
EOF
done
rm layered.psd
convert photo.ppm photo.hdr
cat > pil.py <<'EOF'
import sys
from PIL import Image
Image.open(sys.argv[1]).convert("RGB").save(sys.argv[2])
EOF
"$python" "$here/bench/side_by_side.py" "$runs" <<EOF
[
 {"name": "PSD, raw", "commands": {"pelk": ["$pelk", "convert", "photo-None.psd", "out.ppm"],
   "ImageMagick": ["convert", "photo-None.psd", "out.ppm"],
   "Pillow": ["$python", "pil.py", "photo-None.psd", "out.ppm"]}},
 {"name": "PSD, PackBits", "commands": {"pelk": ["$pelk", "convert", "photo-RLE.psd", "out.ppm"],
   "ImageMagick": ["convert", "photo-RLE.psd", "out.ppm"],
   "Pillow": ["$python", "pil.py", "photo-RLE.psd", "out.ppm"]}},
 {"name": "Radiance, adaptive runs", "commands": {"pelk": ["$pelk", "convert", "photo.hdr", "out.ppm"],
   "ImageMagick": ["convert", "photo.hdr", "out.ppm"], "vips": ["vips", "copy", "photo.hdr", "out.ppm"]}}
]
EOF
ls -l photo-None.psd photo-RLE.psd photo.hdr
