#!/usr/bin/env bash
# Runs the fuzz harness a fixed number of times from the seed corpus; the
# seeds stay untouched, new inputs go to a scratch folder. The length limit
# is the largest seed's, so that every seed reaches its reader whole (the
# fixed-size readers refuse a seed cut short before they parse a byte). No
# input of that length may make a single allocation of 512 MB: a header
# alone sizes at most 64 MiB, a compressed stream what its bytes can hold.
set -eu
fuzzer=$1 corpus=$2
runs=${PELK_FUZZ_RUNS:-10000}
max_len=$(find "$corpus" -type f -printf '%s\n' | sort -n | tail -n 1)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$fuzzer" -runs="$runs" -max_len="$max_len" -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=20 -seed=1 "$scratch" "$corpus"/*/
