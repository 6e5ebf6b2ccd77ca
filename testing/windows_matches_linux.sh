#!/usr/bin/env bash
# Runs the Linux program and quiven.exe under wine on copies of one league and compares what
# they write: every bulletin byte for byte, and the screen dump on standard output, where only
# the banner's compiler name and build time and the log line's clock may differ. Exits 77 (skipped) without wine or
# without the Windows build.
# LEAGUE is a league's directory, or "--full GENERATOR" for a 255-node league that
# GENERATOR (make_sample_league) writes; a sed expression, when given, edits RESOURCE.DAT.
# Options, first:
#   --prepare=COMMAND     a shell command run in each copy of the league before the runs
#   --arguments=ARGUMENTS the command line both programs get (split at spaces)
#   --fails-with=MESSAGE  both runs stop with this message (letter case aside), exit status 1:
#                         standard error is "quiven: MESSAGE"
#                         on both, followed by ": REASON" in each system's own words with
#                         --with-reason (a system call failed) and by nothing without it;
#                         the log line's "; wrote ..." after the reason is the same on both
# Usage: windows_matches_linux.sh [OPTION...] LINUX_PROGRAM WINDOWS_PROGRAM LEAGUE [RESOURCE_SED]
set -uo pipefail
prepare='' failure='' with_reason=0 arguments=''
while [ $# -gt 0 ]; do
  case $1 in
    --prepare=*) prepare=${1#--prepare=} ;;
    --arguments=*) arguments=${1#--arguments=} ;;
    --fails-with=*) failure=${1#--fails-with=} ;;
    --with-reason) with_reason=1 ;;
    *) break ;;
  esac
  shift
done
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
if [ -n "$prepare" ]; then
  (cd "$scratch/linux" && sh -c "$prepare") && (cd "$scratch/windows" && sh -c "$prepare") || exit 1
fi

# $arguments unquoted: split at spaces into the command line.
(cd "$scratch/linux" && "$linux_program" $arguments >"$scratch/linux.out" 2>"$scratch/linux.err")
linux_status=$?
# The Windows build's own prefix when there is one, so that wine is initialised once.
prefix=$(dirname "$windows_program")/wine-prefix
(cd "$scratch/windows" && WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  "$wine" "$windows_program" $arguments >"$scratch/windows.out" 2>"$scratch/windows.err")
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
# The log line's clock may tick between the two runs; the reason of a failure is each
# system's own.
mask_build() {
  sed -E '2s/(Bulletins ).*/\1(compiler)/; s/Compiled on: .*/Compiled on: (date)/
          s/^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} quiven: /(time) quiven: /' "$1" |
    if [ -n "$failure" ]; then grep -viF "quiven: stopped: $failure"; else cat; fi
}
if ! diff <(mask_build "$scratch/linux.out") <(mask_build "$scratch/windows.out"); then
  echo "the screen dumps differ"
  failed=1
fi
if [ -n "$failure" ]; then
  # Names in the message may be in capitals or as written.
  shopt -s nocasematch
  for side in linux windows; do
    line=$(head -1 "$scratch/$side.err")
    if [ "$with_reason" = 1 ]; then
      case $line in "quiven: $failure: "?*) ;; *) echo "$side said \"$line\", not the message and a reason"; failed=1 ;; esac
    elif [[ $line != "quiven: $failure" ]]; then
      echo "$side said \"$line\", not the message alone"
      failed=1
    fi
    grep -qiE "^[0-9 :-]+ quiven: stopped: $(printf '%s' "$failure" | sed 's/[][\\.*^$/]/\\&/g')(: .+)?$" "$scratch/$side.out" ||
      { echo "$side's log line: $(tail -1 "$scratch/$side.out")"; failed=1; }
  done
  wrote() { tail -1 "$scratch/$1.out" | sed -n 's/.*; wrote /; wrote /p'; }
  [ "$(wrote linux)" = "$(wrote windows)" ] ||
    { echo "after the reason: Linux \"$(wrote linux)\", Windows \"$(wrote windows)\""; failed=1; }
  [ "$linux_status" = 1 ] || { echo "exit status $linux_status, not 1"; failed=1; }
elif ! cmp "$scratch/linux.err" "$scratch/windows.err"; then
  echo "standard error differs"
  failed=1
fi
[ "$failed" = 0 ] && echo "bulletins, dump and exit status $linux_status match: $(ls "$scratch/linux" | wc -l) entries"
[ "$failed" = 0 ] && [ -s "$scratch/linux.err" ] && echo "Linux said: $(cat "$scratch/linux.err")" &&
  echo "Windows said: $(cat "$scratch/windows.err")"
exit "$failed"
