#!/usr/bin/env bash
# Files written by pelk convert read back in ImageMagick: PNG and BMP exact
# with alpha, JPEG at quality 95 baseline, GIF with a 256-colour map holding
# every pixel. Failed writes leave what was there.
set -u
pelk=$1
im=/usr/bin/convert
[ -x "$im" ] || im=$(command -v convert) || { echo "ImageMagick is not installed"; exit 77; }
identify=$(dirname "$im")/identify
compare=$(dirname "$im")/compare
. "$(dirname "$0")/common.sh"
cd "$dir" || exit 1
pixels() { "$im" "$1" -depth 8 rgba:- | md5sum; }

# A colourful picture with an alpha ramp, made by ImageMagick.
"$im" -size 48x32 -seed 3 plasma: -depth 8 opaque.png &&
  "$im" opaque.png \( -size 48x32 gradient: \) -alpha off -compose CopyOpacity -composite -depth 8 x.png ||
  { echo "FAIL: cannot make the test picture"; exit 1; }

for ext in png bmp jpg gif; do
  "$pelk" convert x.png "y.$ext" || fail "convert to $ext"
done
[ "$(pixels y.png)" = "$(pixels x.png)" ] || fail "png pixels differ"
[ "$(pixels y.bmp)" = "$(pixels x.png)" ] || fail "bmp pixels differ"

[ "$("$identify" -format '%Q %[interlace] %wx%h' y.jpg)" = "95 None 48x32" ] || fail "jpg is not baseline quality 95"
psnr=$("$compare" -metric PSNR opaque.png y.jpg null: 2>&1 || true)
awk -v p="$psnr" 'BEGIN { exit !(p + 0 > 25) }' || fail "jpg too far from the picture: $psnr dB"

# GIF: ImageMagick sees what pelk sees, every colour is in the colour map.
"$pelk" convert y.gif back.png || fail "pelk reads its gif"
[ "$(pixels y.gif)" = "$(pixels back.png)" ] || fail "gif decodes differently"
"$identify" -verbose y.gif >gif.txt
grep -q 'Colormap entries: 256' gif.txt || fail "gif has no 256-colour map"
sed -n '/^  Colormap:/,/^  [A-Z]/p' gif.txt | grep -o '#[0-9A-F]\{6\}' | sort -u >map.txt
"$im" y.gif -unique-colors -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | sort -u >used.txt
[ -s used.txt ] && [ -z "$(comm -23 used.txt map.txt)" ] || fail "gif pixels outside its colour map"
psnr=$("$compare" -metric PSNR opaque.png y.gif null: 2>&1 || true)
awk -v p="$psnr" 'BEGIN { exit !(p + 0 > 25) }' || fail "gif too far from the picture: $psnr dB"

# A failed write leaves the old file or folder and no stray temporary file.
printf 'P6\n0 5\n255\n' >empty.ppm
echo old >keep.png
"$pelk" convert empty.ppm keep.png 2>/dev/null && fail "an empty picture was written as png"
[ "$(cat keep.png)" = old ] || fail "keep.png was changed"
mkdir -p folder.bmp/inside
"$pelk" convert x.png folder.bmp 2>/dev/null && fail "a folder was replaced"
[ -d folder.bmp/inside ] || fail "folder.bmp was changed"
"$pelk" convert x.png y.xyz 2>/dev/null; [ $? = 1 ] || fail "unknown extension does not exit 1"
[ ! -e y.xyz ] || fail "a file was created for an unknown extension"
[ "$(find . -name '*.tmp*' -o -name '.*' -type f | wc -l)" = 0 ] || fail "temporary files left: $(ls -a)"

[ "$failures" = 0 ] && echo "imagemagick round trips: all passed"
exit "$failures"
