#!/usr/bin/env bash
# Whole-process comparison: a 2900 x 2900 Photoshop document (raw and
# PackBits, the merged image only) and a 2900 x 2900 Radiance picture
# (adaptive run-length coding) converted to PPM by pelk, ImageMagick's
# convert, Pillow (PSD) and vips (Radiance), interleaved by convert_peers.py.
# Usage: bench/paint_compare.sh [BUILD_DIR] [RUNS]
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_packages imagemagick
bench_build "${1:-$here/build/release}" pelk
runs=${2:-11}
pelk=$build/cli/pelk
# Debian's Python, where python3-pil installs Pillow.
python=/usr/bin/python3
im=/usr/bin/convert
[ -x "$im" ] || im=convert
# Outputs go to memory, so that the disk does not time the writes.
bench_work memory
"$im" -seed 4711 -size 2900x2900 plasma:fractal -depth 8 -type TrueColor photo.ppm
for coding in None RLE; do
  "$im" photo.ppm -compress "$coding" layered.psd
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
"$im" photo.ppm photo.hdr
"$here/bench/convert_peers.py" "$pelk" "$runs" --peers=im,pillow photo-None.psd photo-RLE.psd
"$here/bench/convert_peers.py" "$pelk" "$runs" --peers=im,vips photo.hdr
ls -l photo-None.psd photo-RLE.psd photo.hdr
