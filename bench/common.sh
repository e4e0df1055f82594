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
