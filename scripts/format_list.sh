#!/usr/bin/env bash
# Writes the format list of README.md from `pelk formats`, between the
# markers of its "Formats" section; with --check only reports whether the
# README is up to date (exit 1 when not).
# usage: scripts/format_list.sh [--check] PELK [README]
set -euo pipefail
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
pelk=$1
readme=${2:-$(dirname "$0")/../README.md}
begin='<!-- format list: scripts/format_list.sh writes this part -->'
end='<!-- end of format list -->'

list=$(mktemp)
updated=$(mktemp)
trap 'rm -f "$list" "$updated"' EXIT
{
  echo "$begin"
  echo
  echo '```'
  "$pelk" formats
  echo '```'
  echo
  echo "$end"
} >"$list"

awk -v begin="$begin" -v end="$end" -v list="$list" '
  $0 == begin { while ((getline line < list) > 0) print line; skip = 1; next }
  $0 == end { skip = 0; next }
  !skip { print }
' "$readme" >"$updated"

if [ "$check" = 1 ]; then
  if ! grep -qF -- "$begin" "$readme" || ! cmp -s "$readme" "$updated"; then
    echo "README.md's format list is out of date: run scripts/format_list.sh build/release/cli/pelk"
    exit 1
  fi
  echo "format list: up to date"
else
  cp "$updated" "$readme"
fi
