#!/usr/bin/env bash
# Start-up of the command-line tool against netpbm's, as whole processes
# timed by hyperfine without a shell, each run a fresh process as a shell
# loop over files starts it: `pelk --version` against `pngtopam --version`,
# `pelk info small.png` (320 x 200) against `pngtopam small.png`, and the
# cold start of a conversion, `pelk convert small.png out.ppm` against
# `pngtopam small.png > out.ppm`. Each pelk command also runs from a build
# with the codecs as shared libraries (-DPELK_STATIC_CODECS=OFF, in
# BUILD_DIR-shared-codecs), which shows what linking them in buys. Also how
# many shared libraries each loads. Outputs go to a tmpfs folder.
# Usage: bench/cli_startup_compare.sh [BUILD_DIR] [RUNS]
set -euo pipefail
. "$(dirname "$0")/common.sh"
bench_packages imagemagick netpbm
bench_build "${1:-$here/build/release}" pelk
runs=${2:-200}
pelk=$build/cli/pelk
shared=$build-shared-codecs
cmake -S "$here" -B "$shared" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELK_STATIC_CODECS=OFF \
  -DPELK_TESTS=OFF -DPELK_BENCH=OFF -DPELK_VIEWER=OFF >/dev/null
cmake --build "$shared" --target pelk >/dev/null
shared=$shared/cli/pelk
bench_work memory
convert -size 320x200 -seed 7 plasma:fractal small.png
echo "shared libraries loaded: pelk $(ldd "$pelk" | wc -l), pelk with shared codecs $(ldd "$shared" | wc -l)," \
  "pngtopam $(ldd "$(command -v pngtopam)" | wc -l)"
bench_table 20 "$runs" startup -N -n "pelk --version" "$pelk --version" \
  -n "pelk --version, shared codecs" "$shared --version" -n "pngtopam --version" "pngtopam --version" \
  -n "pelk info small.png" "$pelk info small.png" -n "pelk info small.png, shared codecs" "$shared info small.png" \
  -n "pngtopam small.png" "pngtopam small.png"
bench_table 20 "$runs" convert -N --output ./piped.ppm -n "pelk convert small.png out.ppm" \
  "$pelk convert small.png out.ppm" -n "the same, shared codecs" "$shared convert small.png out2.ppm" \
  -n "pngtopam small.png > out.ppm" "pngtopam small.png"
