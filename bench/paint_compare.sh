#!/usr/bin/env bash
# Whole-process comparison: a 2900 x 2900 Photoshop document (raw and
# PackBits, the merged image only) and a 2900 x 2900 Radiance picture
# (adaptive run-length coding) converted to PPM by pelk, ImageMagick's
# convert, Pillow and vips, timed side by side by hyperfine.
# Usage: bench/paint_compare.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" imagemagick python3-pil "${BENCH_PACKAGES[@]}"
build=${1:-$here/build/release}
[ -x "$build/cli/pelk" ] || { cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null; cmake --build "$build" --target pelk >/dev/null; }
pelk=$build/cli/pelk
python=python3
python3 -c 'import PIL' 2>/dev/null || python=/usr/bin/python3
work=$(mktemp -d)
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
convert photo.ppm photo.hdr
pil() { echo "$python -c \"from PIL import Image; Image.open('$1').convert('RGB').save('$2')\""; }
for input in photo-None.psd photo-RLE.psd; do
  hyperfine --warmup 2 --runs 15 --export-markdown "$input.md" \
    -n pelk "$pelk convert $input out.ppm" \
    -n imagemagick "convert $input out_im.ppm" \
    -n pillow "$(pil "$input" out_pil.ppm)"
done
hyperfine --warmup 2 --runs 15 --export-markdown photo.hdr.md \
  -n pelk "$pelk convert photo.hdr out.ppm" \
  -n imagemagick "convert photo.hdr out_im.ppm" \
  -n vips "vips copy photo.hdr out_vips.ppm"
for f in photo-None.psd.md photo-RLE.psd.md photo.hdr.md; do echo "## ${f%.md}"; cat "$f"; done
