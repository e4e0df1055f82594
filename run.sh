#!/usr/bin/env bash
# Installs what is missing, builds, and runs the command-line tool with the
# given arguments, for example: ./run.sh info picture.ppm
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}"
cmake -S "$here" -B "$here/build/run" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELK_TESTS=OFF -DPELK_BENCH=OFF >/dev/null
cmake --build "$here/build/run" --target pelk >/dev/null
exec "$here/build/run/cli/pelk" "$@"
