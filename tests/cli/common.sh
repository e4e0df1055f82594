# What the command-line tests share, sourced after `pelk=$1`: a scratch
# folder $dir removed at exit, the count $failures, and the checks below.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0

# fail MESSAGE...: reports a failure and counts it.
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect STATUS "STDERR" COMMAND...: runs pelk and checks its exit status and error text.
expect() {
  local status=$1 message=$2
  shift 2
  "$pelk" "$@" >"$dir/out" 2>"$dir/err"
  local got=$?
  if [ "$got" != "$status" ] || ! grep -qF -- "$message" "$dir/err"; then
    fail "pelk $* -> status $got, stderr: $(cat "$dir/err") (wanted $status, \"$message\")"
  fi
}
