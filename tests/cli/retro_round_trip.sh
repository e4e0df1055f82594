#!/usr/bin/env bash
# Home-computer formats from the command line: a picture written under each
# key has the format's size and opens again at the format's screen size.
set -u
pelk=$1
. "$(dirname "$0")/common.sh"

{ printf 'P6\n64 48\n255\n'; head -c $((64 * 48 * 3)) /dev/urandom; } >"$dir/ramp.ppm"
"$pelk" convert "$dir/ramp.ppm" "$dir/ramp.png" || { echo "FAIL: ramp.png"; exit 1; }

# key, file size, size shown when read back
while read -r key size shown; do
  if ! "$pelk" convert "$dir/ramp.png" "$dir/x.$key"; then
    fail "convert to $key"; continue
  fi
  got=$(stat -c %s "$dir/x.$key")
  [ "$got" = "$size" ] || fail "$key is $got bytes, not $size"
  "$pelk" convert "$dir/x.$key" "$dir/y.png" &&
    [ "$("$pelk" info "$dir/y.png")" = "$shown PNG" ] ||
    fail "$key read back"
done <<'TABLE'
koa 10003 320x200
dd 9218 320x200
pg 32001 640x400
mon 8002 320x200
gr9 7680 320x192
lum 4766 160x119
gp 7690 320x192
psa 574 88x52
bb4 10240 320x256
hgb 16384 512x512
TABLE

[ "$failures" = 0 ] && echo "retro cli: all passed"
exit "$failures"
