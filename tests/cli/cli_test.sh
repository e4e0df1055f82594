#!/usr/bin/env bash
# The command-line tool as a user meets it: messages, exit codes, files.
set -u
pelk=$1
. "$(dirname "$0")/common.sh"

printf 'P6\n3 2\n255\n%s' "$(printf 'abcdefghijklmnopqr')" >"$dir/x.ppm"
printf 'P2 2 1 15 0 15' >"$dir/x.pgm"
: >"$dir/empty.ppm"
truncate -s 47185921 "$dir/big.ppm"
echo hello >"$dir/text.xyz"
mkdir "$dir/folder.ppm"

[ "$("$pelk" info "$dir/x.ppm")" = "3x2 PPM" ] || fail "info"
"$pelk" convert "$dir/x.pgm" "$dir/x.png" || fail "convert to png"
[ "$("$pelk" info "$dir/x.png")" = "2x1 PNG" ] || fail "png back"
# .ppm and .pnm are what users type for a P6 file.
for out in z.ppm z.pnm; do
  "$pelk" convert "$dir/x.png" "$dir/$out" && [ "$(head -c 2 "$dir/$out")" = "P6" ] ||
    fail "convert to $out"
done
"$pelk" convert "$dir/x.ppm" "$dir/y.pbm" && [ "$(head -c 2 "$dir/y.pbm")" = "P4" ] ||
  fail "convert to pbm"

expect 1 'File "cat.png" does not exist' info "$dir/cat.png"
expect 1 'File "empty.ppm" is empty' info "$dir/empty.ppm"
expect 1 'Image "big.ppm" is too big' info "$dir/big.ppm"
expect 1 'File "folder.ppm" does not exist' info "$dir/folder.ppm"
expect 1 'Image "text.xyz" can'"'"'t be opened' convert "$dir/text.xyz" "$dir/t.png"
expect 1 'Cannot write "x.xyz": unsupported output format' convert "$dir/x.ppm" "$dir/x.xyz"
[ ! -e "$dir/x.xyz" ] || fail "a file was created for an unknown key"
expect 2 'usage: pelk' convert "$dir/x.ppm"
expect 2 'usage: pelk' frobnicate
"$pelk" convert "$dir/x.ppm" "$dir/s.png" --seed 12 || fail "convert --seed"
expect 2 '--seed takes a whole number' convert "$dir/x.ppm" "$dir/s.png" --seed twelve
"$pelk" --version | grep -q '^pelk [0-9]' || fail "--version"
"$pelk" --help | grep -q 'convert INPUT OUTPUT' || fail "--help"
"$pelk" formats | grep -q 'PPM' || fail "formats"
anim=$(dirname "$0")/../../fuzz/corpus/animation/disposals.gif
"$pelk" frames "$anim" >"$dir/frames" && [ "$(head -n 1 "$dir/frames")" = "12x9 GIF, 4 frames" ] &&
  grep -qx 'frame 2: 100 ms' "$dir/frames" || fail "frames"

# Effects: listed from the operation table, applied in the order given.
"$pelk" effects >"$dir/effects" || fail "effects"
for line in '^scale2x-fast +11 +Pixel Resize / Scale2x \(fast\)$' \
  '^gray-levels +2 +4, 16, 64, 128, 256 +Convert to Gray / 4 colors \.\.\. 256 colors$' \
  '^nearest-half +105 +Resize / Nearest Neighbor 2/$'; do
  grep -qE "$line" "$dir/effects" || fail "effects lacks $line"
done
# size_after WANT ARGS...: converts x.ppm with the options and checks the size written.
size_after() {
  local want=$1
  shift
  rm -f "$dir/e.ppm"
  "$pelk" convert "$dir/x.ppm" "$dir/e.ppm" "$@" && [ "$("$pelk" info "$dir/e.ppm")" = "$want PPM" ] ||
    fail "convert $* did not give $want"
}
size_after 6x4 --effect scale2x-fast
size_after 4x2 --effect old-tv3x --effect nearest-half
size_after 3x2 --effect gray-levels=16
size_after 2x1 --resize 50%         # 1.5 goes to the even 2
size_after 7x5 --resize 7x5:mitchell
size_after 3x2 --effect nearest-triple --resize 3x2:Nearest-Neighbor
rm -f "$dir/e.ppm"
expect 2 'Unknown effect "frobnicate": "pelk effects" lists' convert "$dir/x.ppm" "$dir/e.ppm" --effect frobnicate
expect 2 'Effect "gray-levels" needs one of 4, 16, 64, 128, 256' convert "$dir/x.ppm" "$dir/e.ppm" --effect gray-levels
expect 2 'Effect "gray-levels" takes one of 4, 16, 64, 128, 256, not "5"' \
  convert "$dir/x.ppm" "$dir/e.ppm" --effect scale2x-fast --effect gray-levels=5
expect 2 'Effect "scale2x-fast" takes no value' convert "$dir/x.ppm" "$dir/e.ppm" --effect scale2x-fast=2
expect 2 'Unknown resize kernel "box": one of nearest-neighbor, cubic, mitchell' \
  convert "$dir/x.ppm" "$dir/e.ppm" --resize 10x10:box
expect 2 '--resize takes WxH or N% with whole numbers above 0, not "0x5"' convert "$dir/x.ppm" "$dir/e.ppm" --resize 0x5
expect 2 'usage: pelk' convert "$dir/x.ppm" "$dir/e.ppm" --effect
expect 2 'usage: pelk' convert "$dir/x.ppm" "$dir/e.ppm" --sharpen 3
expect 1 'Cannot write "e.ppm": resize 20000x20000 makes the picture too large' \
  convert "$dir/x.ppm" "$dir/e.ppm" --resize 20000x20000
[ ! -e "$dir/e.ppm" ] || fail "a refused convert wrote a file"
"$pelk" --help | grep -q -- '--effect NAME\[=VALUE\]' || fail "--help lacks --effect"

# A folder's thumbnail cache: made, then reused; its first thumbnail opens.
mkdir "$dir/thumbs"
cp "$dir/x.png" "$dir/thumbs/" && touch -d @1000 "$dir/thumbs/x.png"
[ "$("$pelk" thumbs "$dir/thumbs")" = "1 made, 0 reused, 0 without a thumbnail" ] || fail "thumbs"
[ "$("$pelk" thumbs "$dir/thumbs")" = "0 made, 1 reused, 0 without a thumbnail" ] || fail "thumbs again"
"$pelk" convert "$dir/thumbs/Thumbs.tdb" "$dir/first.png" && [ "$("$pelk" info "$dir/first.png")" = "100x80 PNG" ] ||
  fail "first thumbnail"
expect 1 'Folder "'"$dir"'/nothing" does not exist' thumbs "$dir/nothing"

[ "$failures" = 0 ] && echo "cli: all passed"
exit "$failures"
