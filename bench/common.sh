# What the benchmark scripts share, sourced after their `set -euo pipefail`:
#   . "$(dirname "$0")/common.sh"
# It sets $here to the repository, brings scripts/packages.sh (its package
# lists and ensure_packages), and gives the set-up of every comparison.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$here/scripts/packages.sh"

# bench_packages PACKAGE...: the build's and the benchmarks' packages, and these.
bench_packages() {
  ensure_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" "$@"
}

# bench_build BUILD_DIR TARGET...: configures a release build in BUILD_DIR
# and builds the targets, so that no stale program is timed; $build is then
# BUILD_DIR as an absolute path, which stays valid after a change of folder.
bench_build() {
  build=$(realpath -m "$1")
  shift
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target "$@" >/dev/null
}

# bench_work [memory]: a fresh scratch folder in $work, removed at exit,
# made the current folder. With "memory" it lies in /dev/shm where that can
# be written, so that the disk does not time the writes.
bench_work() {
  local base=${TMPDIR:-/tmp}
  if [ "${1:-}" = memory ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    base=/dev/shm
  fi
  work=$(mktemp -d "$base/pelk_bench_XXXXXX")
  trap 'rm -rf "$work"' EXIT
  cd "$work"
}

# bench_table WARMUP RUNS NAME ARGUMENT...: one hyperfine table a task, in
# NAME.md and printed; the arguments are hyperfine's (-n LABEL COMMAND ...).
bench_table() {
  local warmup=$1 runs=$2 name=$3
  shift 3
  echo "== $name"
  hyperfine --warmup "$warmup" --runs "$runs" --style basic --export-markdown "$name.md" "$@" >/dev/null
  cat "$name.md"
}

# bench_photos FOLDER: 500 photo-like pictures of 640 x 480 in a new FOLDER,
# 250 JPEG at quality 90 and 250 PNG, cut by Pillow from ten ImageMagick
# plasma pictures (needs imagemagick among bench_packages, and $work).
bench_photos() {
  local src=$1 i
  mkdir "$src"
  for i in 0 1 2 3 4 5 6 7 8 9; do
    convert -size 1280x960 -seed $i plasma:fractal "$work/base$i.ppm"
  done
  /usr/bin/python3 - "$work" "$src" <<'PY'
import sys
from PIL import Image
work, src = sys.argv[1], sys.argv[2]
bases = [Image.open("%s/base%d.ppm" % (work, i)) for i in range(10)]
for n in range(500):
    x, y = (n // 10) * 37 % 640, (n // 10) * 23 % 480
    picture = bases[n % 10].crop((x, y, x + 640, y + 480))
    if n % 2:
        picture.save("%s/photo%03d.png" % (src, n))
    else:
        picture.save("%s/photo%03d.jpg" % (src, n), quality=90)
PY
}
