#!/usr/bin/env bash
# Installs what is missing, builds, and starts the viewer on FILE, or on the
# sample picture the repository ships:  ./run.sh [FILE]
# The command-line tool runs when the first argument is one of its commands:
#   ./run.sh info picture.ppm
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/scripts/packages.sh"
case "${1:-}" in
  convert|info|frames|formats|thumbs)
    if [ ! -f "$1" ]; then
      ensure_packages "${BUILD_PACKAGES[@]}"
      cmake -S "$here" -B "$here/build/run" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELK_TESTS=OFF -DPELK_BENCH=OFF >/dev/null
      cmake --build "$here/build/run" --target pelk >/dev/null
      exec "$here/build/run/cli/pelk" "$@"
    fi
    ;;
esac
ensure_packages "${BUILD_PACKAGES[@]}" "${VIEWER_PACKAGES[@]}"
cmake -S "$here" -B "$here/build/run" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELK_TESTS=OFF -DPELK_BENCH=OFF \
  -DPELK_VIEWER=ON >/dev/null
cmake --build "$here/build/run" --target pelkviewer >/dev/null
[ $# -eq 0 ] && set -- "$here/app/resources/sample.jpg"
exec "$here/build/run/app/pelkviewer" "$@"
