#!/usr/bin/env bash
# The fuzz smoke run hands every seed to the harness whole: its length limit
# is at least the size of the largest seed. A stand-in for the fuzzer
# records the arguments it is given.
set -eu
smoke=$1 corpus=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s/args"\n' "$work" > "$work/fuzzer"
chmod +x "$work/fuzzer"
PELK_FUZZ_RUNS=1 "$smoke" "$work/fuzzer" "$corpus"
limit=$(sed -n 's/^-max_len=//p' "$work/args")
largest=$(find "$corpus" -type f -printf '%s\n' | sort -n | tail -n 1)
[ -n "$limit" ] || { echo "FAIL: no -max_len given"; exit 1; }
[ "$limit" -ge "$largest" ] || { echo "FAIL: -max_len=$limit cuts the largest seed ($largest bytes)"; exit 1; }
echo "ok: -max_len=$limit, largest seed $largest bytes"
