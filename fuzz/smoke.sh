#!/usr/bin/env bash
# Runs the fuzz harness a fixed number of times from the seed corpus; the
# seeds stay untouched, new inputs go to a scratch folder.
set -eu
fuzzer=$1 corpus=$2
runs=${PELK_FUZZ_RUNS:-10000}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$fuzzer" -runs="$runs" -max_len=8192 -rss_limit_mb=2048 -timeout=20 -seed=1 "$scratch" "$corpus"/*/
