#!/usr/bin/env bash
# Runs the Linux program and quiven.exe under wine on copies of one league and compares what
# they write: every bulletin byte for byte, and the screen dump on standard output, where only
# the banner's compiler name and build time and the log line's clock may differ. Exits 77 (skipped) without wine or
# without the Windows build.
# LEAGUE is a league's directory, or "--full GENERATOR" for a 255-node league that
# GENERATOR (make_sample_league) writes; a sed expression, when given, edits RESOURCE.DAT.
# Usage: windows_matches_linux.sh LINUX_PROGRAM WINDOWS_PROGRAM LEAGUE [RESOURCE_SED]
set -uo pipefail
linux_program=$(realpath "$1") windows_program=$(realpath -m "$2") league=$3
shift 3
if [ "$league" = --full ]; then generator=$1; shift; fi
resource_edit=${1:-}

wine=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || command -v wine || true)
if [ -z "$wine" ] || [ ! -f "$windows_program" ]; then
  echo "skipped: needs wine and $windows_program (cmake --workflow --preset test-windows)"
  exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if [ "$league" = --full ]; then
  "$generator" --full "$scratch/league" || exit 1
  league=$scratch/league
fi
cp -r "$league" "$scratch/linux"
cp -r "$league" "$scratch/windows"
if [ -n "$resource_edit" ]; then
  sed -i -e "$resource_edit" "$scratch/linux/RESOURCE.DAT" "$scratch/windows/RESOURCE.DAT"
fi

(cd "$scratch/linux" && "$linux_program" >"$scratch/linux.out" 2>"$scratch/linux.err")
linux_status=$?
# The Windows build's own prefix when there is one, so that wine is initialised once.
prefix=$(dirname "$windows_program")/wine-prefix
(cd "$scratch/windows" && WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  "$wine" "$windows_program" >"$scratch/windows.out" 2>"$scratch/windows.err")
windows_status=$?

failed=0
if [ "$linux_status" != "$windows_status" ]; then
  echo "exit status: Linux $linux_status, Windows $windows_status"
  failed=1
fi
if ! diff -r "$scratch/linux" "$scratch/windows"; then
  echo "the bulletins differ"
  failed=1
fi
# The log line's clock may tick between the two runs.
mask_build() {
  sed -E '2s/(Bulletins ).*/\1(compiler)/; s/Compiled on: .*/Compiled on: (date)/
          s/^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} quiven: /(time) quiven: /' "$1"
}
if ! diff <(mask_build "$scratch/linux.out") <(mask_build "$scratch/windows.out"); then
  echo "the screen dumps differ"
  failed=1
fi
if ! cmp "$scratch/linux.err" "$scratch/windows.err"; then
  echo "standard error differs"
  failed=1
fi
[ "$failed" = 0 ] && echo "bulletins, dump and exit status $linux_status match: $(ls "$scratch/linux" | wc -l) entries"
[ "$failed" = 0 ] && [ -s "$scratch/linux.err" ] && echo "both said: $(cat "$scratch/linux.err")"
exit "$failed"
