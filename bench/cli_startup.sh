#!/usr/bin/env bash
# Cold start of the command-line tool, each run a fresh process as a shell
# loop over files starts it: `pelk --version`, and `pelk convert` of a
# 320 x 200 PNG (16 flat colours, as the peer benchmark's small.png) to PPM,
# against netpbm's pngtopam doing the same, and against pelk built with the
# codecs as shared libraries (-DPELK_STATIC_CODECS=OFF), which shows what
# linking them in buys. Outputs go to a tmpfs folder where there is one.
# Usage: bench/cli_startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" imagemagick netpbm "${BENCH_PACKAGES[@]}"
build=$(realpath -m "${1:-$here/build/release}")
runs=${2:-300}
shared=$build-shared-codecs
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target pelk >/dev/null 2>&1
cmake -S "$here" -B "$shared" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELK_STATIC_CODECS=OFF \
  -DPELK_TESTS=OFF -DPELK_BENCH=OFF -DPELK_VIEWER=OFF >/dev/null 2>&1
cmake --build "$shared" --target pelk >/dev/null 2>&1
root=/tmp
[ -d /dev/shm ] && root=/dev/shm
work=$(mktemp -d "$root/pelk_startup.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
convert logo: -resize '320x200!' -colors 16 +dither -type TrueColor small.ppm
convert small.ppm small.png
echo "shared libraries loaded: pelk $(ldd "$build/cli/pelk" | wc -l)," \
  "pelk with shared codecs $(ldd "$shared/cli/pelk" | wc -l), pngtopam $(ldd "$(command -v pngtopam)" | wc -l)"
hyperfine -N --warmup 20 --runs "$runs" --style basic --export-markdown version.md \
  -n "pelk --version" "$build/cli/pelk --version" \
  -n "pelk --version, shared codecs" "$shared/cli/pelk --version" \
  -n "pngtopam --version" "pngtopam --version" >/dev/null 2>&1
cat version.md
hyperfine -N --warmup 20 --runs "$runs" --style basic --export-markdown convert.md \
  -n "pelk convert small.png out.ppm" "$build/cli/pelk convert small.png out.ppm" \
  -n "the same, shared codecs" "$shared/cli/pelk convert small.png out2.ppm" >/dev/null 2>&1
hyperfine -N --warmup 20 --runs "$runs" --style basic --export-markdown pngtopam.md --output ./out3.ppm \
  -n "pngtopam small.png > out.ppm" "pngtopam small.png" >/dev/null 2>&1
cat convert.md
tail -n 1 pngtopam.md
