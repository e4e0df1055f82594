#!/usr/bin/env bash
# The command-line tool as a user meets it: messages, exit codes, files.
set -u
pelk=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

# expect STATUS "STDERR" COMMAND...: runs pelk and checks its exit status and error text.
expect() {
  local status=$1 message=$2
  shift 2
  "$pelk" "$@" >"$dir/out" 2>"$dir/err"
  local got=$?
  if [ "$got" != "$status" ] || ! grep -qF -- "$message" "$dir/err"; then
    echo "FAIL: pelk $* -> status $got, stderr: $(cat "$dir/err") (wanted $status, \"$message\")"
    failures=$((failures + 1))
  fi
}

printf 'P6\n3 2\n255\n%s' "$(printf 'abcdefghijklmnopqr')" >"$dir/x.ppm"
printf 'P2 2 1 15 0 15' >"$dir/x.pgm"
: >"$dir/empty.ppm"
truncate -s 47185921 "$dir/big.ppm"
echo hello >"$dir/text.xyz"
mkdir "$dir/folder.ppm"

[ "$("$pelk" info "$dir/x.ppm")" = "3x2 PPM" ] || { echo "FAIL: info"; failures=$((failures + 1)); }
"$pelk" convert "$dir/x.pgm" "$dir/x.png" || { echo "FAIL: convert to png"; failures=$((failures + 1)); }
[ "$("$pelk" info "$dir/x.png")" = "2x1 PNG" ] || { echo "FAIL: png back"; failures=$((failures + 1)); }
# .ppm and .pnm are what users type for a P6 file.
for out in z.ppm z.pnm; do
  "$pelk" convert "$dir/x.png" "$dir/$out" && [ "$(head -c 2 "$dir/$out")" = "P6" ] ||
    { echo "FAIL: convert to $out"; failures=$((failures + 1)); }
done
"$pelk" convert "$dir/x.ppm" "$dir/y.pbm" && [ "$(head -c 2 "$dir/y.pbm")" = "P4" ] ||
  { echo "FAIL: convert to pbm"; failures=$((failures + 1)); }

expect 1 'File "cat.png" does not exist' info "$dir/cat.png"
expect 1 'File "empty.ppm" is empty' info "$dir/empty.ppm"
expect 1 'Image "big.ppm" is too big' info "$dir/big.ppm"
expect 1 'File "folder.ppm" does not exist' info "$dir/folder.ppm"
expect 1 'Image "text.xyz" can'"'"'t be opened' convert "$dir/text.xyz" "$dir/t.png"
expect 1 'Cannot write "x.xyz": unsupported output format' convert "$dir/x.ppm" "$dir/x.xyz"
[ ! -e "$dir/x.xyz" ] || { echo "FAIL: a file was created for an unknown key"; failures=$((failures + 1)); }
expect 2 'usage: pelk' convert "$dir/x.ppm"
expect 2 'usage: pelk' frobnicate
"$pelk" convert "$dir/x.ppm" "$dir/s.png" --seed 12 || { echo "FAIL: convert --seed"; failures=$((failures + 1)); }
expect 2 '--seed takes a whole number' convert "$dir/x.ppm" "$dir/s.png" --seed twelve
"$pelk" --version | grep -q '^pelk [0-9]' || { echo "FAIL: --version"; failures=$((failures + 1)); }
"$pelk" --help | grep -q 'convert INPUT OUTPUT' || { echo "FAIL: --help"; failures=$((failures + 1)); }
"$pelk" formats | grep -q 'PPM' || { echo "FAIL: formats"; failures=$((failures + 1)); }
anim=$(dirname "$0")/../../fuzz/corpus/animation/disposals.gif
"$pelk" frames "$anim" >"$dir/frames" && [ "$(head -n 1 "$dir/frames")" = "12x9 GIF, 4 frames" ] &&
  grep -qx 'frame 2: 100 ms' "$dir/frames" || { echo "FAIL: frames"; failures=$((failures + 1)); }

# Effects: listed from the operation table, applied in the order given.
"$pelk" effects >"$dir/effects" || { echo "FAIL: effects"; failures=$((failures + 1)); }
for line in '^scale2x-fast +11 +Pixel Resize / Scale2x \(fast\)$' \
  '^gray-levels +2 +4, 16, 64, 128, 256 +Convert to Gray / 4 colors \.\.\. 256 colors$' \
  '^nearest-half +105 +Resize / Nearest Neighbor 2/$'; do
  grep -qE "$line" "$dir/effects" || { echo "FAIL: effects lacks $line"; failures=$((failures + 1)); }
done
# size_after WANT ARGS...: converts x.ppm with the options and checks the size written.
size_after() {
  local want=$1
  shift
  rm -f "$dir/e.ppm"
  "$pelk" convert "$dir/x.ppm" "$dir/e.ppm" "$@" && [ "$("$pelk" info "$dir/e.ppm")" = "$want PPM" ] ||
    { echo "FAIL: convert $* did not give $want"; failures=$((failures + 1)); }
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
[ ! -e "$dir/e.ppm" ] || { echo "FAIL: a refused convert wrote a file"; failures=$((failures + 1)); }
"$pelk" --help | grep -q -- '--effect NAME\[=VALUE\]' || { echo "FAIL: --help lacks --effect"; failures=$((failures + 1)); }

[ "$failures" = 0 ] && echo "cli: all passed"
exit "$failures"
