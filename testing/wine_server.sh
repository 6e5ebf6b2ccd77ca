#!/usr/bin/env bash
# start PREFIX: waits for a wine server of PREFIX still lingering from an earlier program (the
# build's test discovery) to exit, then starts one that stays for the whole test run.
# stop PREFIX: ends it. Without it, several wine programs starting together race to start a
# server, and one that starts while a lingering server is exiting can fail at once, silently.
# Does nothing without wine or without the prefix.
set -euo pipefail
action=${1:-}
prefix=${2:-}
if [ "$action" != start ] && [ "$action" != stop ] || [ -z "$prefix" ]; then
  echo "usage: $0 start|stop PREFIX" >&2
  exit 2
fi

wine=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || command -v wine || true)
[ -n "$wine" ] && [ -d "$prefix" ] || exit 0
# The server of the loader's own installation: a server of another version refuses it.
server=$(dirname "$(readlink -f "$wine")")/wineserver
[ -x "$server" ] || server=$(command -v wineserver)
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

case $action in
  start)
    "$server" -w
    # Not holding the test runner's output open.
    "$server" -p60 </dev/null >/dev/null 2>&1
    # A first program: the server's minute of idling, should the stop never come, counts from
    # the last one, and the tests find wine's own processes already up.
    "$wine" cmd /c exit </dev/null >/dev/null 2>&1
    ;;
  stop)
    "$server" -k || true  # already gone after a minute idle
    ;;
esac
