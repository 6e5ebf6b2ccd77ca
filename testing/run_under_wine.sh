#!/usr/bin/env bash
# Runs a cross-built program under wine for CTest. Now and then wine itself gives up before the
# program starts (a failure with no output at all, not even GoogleTest's first line); such a run
# is tried again, at most twice, and says so. A run that printed anything stands as it is.
set -u
output=$(mktemp)
trap 'rm -f "$output"' EXIT
for try in 1 2 3; do
  "$@" >"$output" 2>&1 </dev/null
  status=$?
  if [ "$status" -eq 0 ] || [ -s "$output" ] || [ "$try" -eq 3 ]; then break; fi
  echo "run_under_wine: wine ended with status $status before the program printed anything; trying again" >&2
done
cat "$output"
exit "$status"
