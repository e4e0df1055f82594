#!/usr/bin/env bash
# The tool commands of pelk as a batch user meets them: output names,
# messages, exit codes, and nothing left behind by a failure.
set -u
pelk=$1
. "$(dirname "$0")/common.sh"
size() { stat -c %s "$1" 2>/dev/null || echo none; }

head -c 10003 /dev/zero >"$dir/a.koa"
head -c 10003 /dev/zero >"$dir/B.KOA"
head -c 9003 /dev/zero >"$dir/c.art"
head -c 9009 /dev/zero >"$dir/long.art"
head -c 7680 /dev/zero >"$dir/d.gr8"
"$pelk" prg "$dir/a.koa" "$dir/B.KOA" "$dir/c.art" || fail "prg"
[ "$(size "$dir/a.prg")" = 16146 ] && [ "$(size "$dir/B.prg")" = 16146 ] && [ "$(size "$dir/c.prg")" = 9087 ] ||
  fail "prg sizes: $(size "$dir/a.prg") $(size "$dir/B.prg") $(size "$dir/c.prg")"
"$pelk" xex "$dir/d.gr8" && [ "$(size "$dir/d.xex")" = 8347 ] || fail "xex"
expect 1 'long.art: Input file is not a valid .ART image' prg "$dir/long.art"
[ ! -e "$dir/long.prg" ] || fail "a refused picture left a program"
expect 1 'd.gr8: not a picture this command makes a program of' prg "$dir/d.gr8"
expect 1 'nothing.koa: cannot open file' prg "$dir/nothing.koa"
expect 2 'usage: pelk' xex

"$pelk" --help | grep -q 'gif2avi' || fail "--help lacks gif2avi"
expect 2 'pelk frames2gif FOLDER OUTPUT.gif' gif2avi only-one-argument

# The video commands run in pelk-video beside pelk, so that pelk itself
# starts without the FFmpeg libraries; a pelk without its helper says so.
! readelf -d "$pelk" | grep -q 'libav' || fail "pelk itself links the FFmpeg libraries"
mkdir "$dir/alone"
cp "$pelk" "$dir/alone/pelk"
pelk_beside=$pelk pelk=$dir/alone/pelk
expect 1 'Cannot run pelk-video' gif2avi "$dir/a.gif" "$dir/a.avi"
pelk=$pelk_beside

if command -v convert >/dev/null && command -v ffprobe >/dev/null; then
  convert -delay 10 -size 24x16 xc:red xc:lime xc:blue xc:yellow -loop 0 "$dir/anim.gif"
  "$pelk" gif2avi "$dir/anim.gif" "$dir/video.mp4" || fail "gif2avi"
  [ "$(ffprobe -v error -count_frames -show_entries stream=nb_read_frames,r_frame_rate -of csv=p=0 "$dir/video.avi")" = \
    "10/1,4" ] || fail "gif2avi: the AVI is not 4 frames at 10 a second"
  "$pelk" gif2avi "$dir/anim.gif" "$dir/small.avi" --codec MJPG || fail "gif2avi --codec MJPG"
  expect 2 '--codec takes none or mjpg' gif2avi "$dir/anim.gif" "$dir/x.avi" --codec h264
  "$pelk" avi2gif "$dir/video.avi" "$dir/back" && [ "$(identify -format '%T ' "$dir/back.gif")" = "20 20 " ] ||
    fail "avi2gif"
  head -c 3000 "$dir/video.avi" >"$dir/cut.avi"
  expect 1 'cut.avi: Conversion Failed. Unsupported codec' avi2gif "$dir/cut.avi" "$dir/cut.gif"
  [ ! -e "$dir/cut.gif" ] || fail "a failed conversion left its output"
  mkdir "$dir/frames"
  "$pelk" gif2frames "$dir/anim.gif" "$dir/frames/f.gif" || fail "gif2frames"
  [ "$(ls "$dir/frames" | tr '\n' ' ')" = "f1.gif f2.gif f3.gif f4.gif " ] || fail "gif2frames names: $(ls "$dir/frames")"
  "$pelk" frames2gif "$dir/frames" "$dir/again.gif" && [ "$(identify -format '%T ' "$dir/again.gif")" = "7 7 7 7 " ] ||
    fail "frames2gif"
  mkdir "$dir/none"
  expect 1 'none: No GIF images found' frames2gif "$dir/none" "$dir/none.gif"
else
  echo "skipped the video commands: no ImageMagick or ffprobe"
fi

[ "$failures" -eq 0 ] || exit 1
echo "ok"
