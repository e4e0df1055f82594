#!/usr/bin/env bash
# Start-up of the command-line tool against netpbm's, as whole processes
# timed by hyperfine without a shell: `pelk --version` against `pngtopam
# --version`, and `pelk info small.png` (320 x 200) against `pngtopam
# small.png`. Also how many shared libraries each loads.
# Usage: bench/cli_startup_compare.sh [BUILD_DIR] [RUNS]
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_packages imagemagick netpbm
bench_build "${1:-$here/build/release}" pelk
runs=${2:-200}
pelk=$build/cli/pelk
bench_work
convert -size 320x200 -seed 7 plasma:fractal small.png
echo "shared libraries loaded: pelk $(ldd "$pelk" | wc -l), pngtopam $(ldd "$(command -v pngtopam)" | wc -l)"
bench_table 20 "$runs" startup -N -n "pelk --version" "$pelk --version" -n "pngtopam --version" "pngtopam --version" \
  -n "pelk info small.png" "$pelk info small.png" -n "pngtopam small.png" "pngtopam small.png"
