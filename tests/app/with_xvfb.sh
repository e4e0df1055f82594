#!/usr/bin/env bash
# with_xvfb.sh COMMAND...: runs the command on an X server of its own
# (Xvfb, 1280 x 1024, no window manager), with Qt on X11. Exit status 77
# (skipped) where Xvfb is not installed or does not start.
set -u
command -v Xvfb >/dev/null || { echo "no Xvfb: skipped"; exit 77; }
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp 4>"$fifo" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$fifo"' EXIT
read -r -t 20 display <"$fifo" || { echo "Xvfb did not start: skipped"; exit 77; }
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
