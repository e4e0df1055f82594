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
expect 2 'usage: pelk' convert "$dir/x.ppm" "$dir/s.png" --seed twelve
"$pelk" --version | grep -q '^pelk [0-9]' || { echo "FAIL: --version"; failures=$((failures + 1)); }
"$pelk" --help | grep -q 'convert INPUT OUTPUT' || { echo "FAIL: --help"; failures=$((failures + 1)); }
"$pelk" formats | grep -q 'PPM' || { echo "FAIL: formats"; failures=$((failures + 1)); }

# A folder's thumbnail cache: made, then reused; its first thumbnail opens.
mkdir "$dir/thumbs"
cp "$dir/x.png" "$dir/thumbs/" && touch -d @1000 "$dir/thumbs/x.png"
[ "$("$pelk" thumbs "$dir/thumbs")" = "1 made, 0 reused, 0 without a thumbnail" ] || { echo "FAIL: thumbs"; failures=$((failures + 1)); }
[ "$("$pelk" thumbs "$dir/thumbs")" = "0 made, 1 reused, 0 without a thumbnail" ] || { echo "FAIL: thumbs again"; failures=$((failures + 1)); }
"$pelk" convert "$dir/thumbs/Thumbs.tdb" "$dir/first.png" && [ "$("$pelk" info "$dir/first.png")" = "100x80 PNG" ] ||
  { echo "FAIL: first thumbnail"; failures=$((failures + 1)); }
expect 1 'Folder "'"$dir"'/nothing" does not exist' thumbs "$dir/nothing"

[ "$failures" = 0 ] && echo "cli: all passed"
exit "$failures"
