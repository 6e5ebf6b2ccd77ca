#!/usr/bin/env bash
# Fails when a file includes a header of a higher layer than its own. The layers, bottom to top:
# platform, league, history, bulletin and console (side by side), run. Tests may also use testing/.
set -euo pipefail
cd "$(dirname "$0")/../src"

allowed_for() {
  case "$1" in
    platform) echo "platform" ;;
    league) echo "platform league" ;;
    history) echo "platform league history" ;;
    bulletin) echo "platform league history bulletin" ;;
    console) echo "platform league history console" ;;
    run) echo "platform league history bulletin console run" ;;
  esac
}

status=0
for layer in platform league history bulletin console run; do
  allowed=" $(allowed_for "$layer") "
  while IFS= read -r line; do
    file=${line%%:*}
    included=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")
    case "$file" in *_test.cpp | *_test_support.h) [ "$included" = testing ] && continue ;; esac
    if [[ "$allowed" != *" $included "* ]]; then
      echo "layer violation: $line"
      status=1
    fi
  done < <(grep -rHn '^#include "[a-z_]*/' "$layer" || true)
done
[ "$status" -eq 0 ] && echo "every include stays within its layer or below"
exit "$status"
