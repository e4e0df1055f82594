#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in an optimised
# build (with the viewer and its tests), and once with AddressSanitizer,
# UndefinedBehaviorSanitizer and the fuzz smoke run (library only).
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${TOOLS_PACKAGES[@]}" "${VIEWER_PACKAGES[@]}"

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELK_TESTS=ON -DPELK_BENCH=ON -DPELK_VIEWER=ON
cmake --build build/release
ctest --test-dir build/release --output-on-failure

CC=clang CXX=clang++ cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPELK_SANITIZE=ON -DPELK_FUZZ=ON -DPELK_TESTS=ON -DPELK_BENCH=OFF -DPELK_VIEWER=OFF
cmake --build build/asan
ctest --test-dir build/asan --output-on-failure
