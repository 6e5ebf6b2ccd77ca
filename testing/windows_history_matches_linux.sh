#!/usr/bin/env bash
# The history on both systems: three nights run by each system's fault program (the date and
# the time of day fixed) on copies of one league with a history and an empire named in code
# page 437's block characters ("███ Dawn"), then the history files compared byte for byte, and
# `quiven history` of each compared over a table of argument sets: standard output, standard
# error and exit status alike (Windows' "/?" against Linux's "-h"). Exits 77 (skipped) without
# wine or without the Windows build.
# Usage: windows_history_matches_linux.sh LINUX_BUILD WINDOWS_BUILD LEAGUE
set -uo pipefail
linux_build=$(realpath "$1") windows_build=$(realpath -m "$2") league=$3
wine=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || command -v wine || true)
if [ -z "$wine" ] || [ ! -f "$windows_build/quiven.exe" ]; then
  echo "skipped: needs wine and $windows_build/quiven.exe (cmake --workflow --preset test-windows)"
  exit 77
fi
export WINEPREFIX=$windows_build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for side in linux windows; do
  cp -r "$league" "$scratch/$side"
  echo 'QuivenHistory TRUE' >>"$scratch/$side/RESOURCE.DAT"
  # The first empire's name begins at the planet file's fourth byte: "Red" becomes 0xDB 0xDB 0xDB.
  printf '\333\333\333' | dd of="$scratch/$side/DATA/PLANET.BRE" bs=1 seek=3 conv=notrunc status=none
done
# Runs $1's program ($2, a name in its build) in its league with the rest as arguments; its
# output in $scratch/$1.out and .err, its exit status in $scratch/$1.status.
run_on() {
  local side=$1 program=$2
  shift 2
  if [ "$side" = linux ]; then
    (cd "$scratch/linux" && "$linux_build/$program" "$@" >"$scratch/linux.out" 2>"$scratch/linux.err")
  else
    (cd "$scratch/windows" && "$wine" "$windows_build/$program.exe" "$@" >"$scratch/windows.out" 2>"$scratch/windows.err")
  fi
  echo $? >"$scratch/$side.status"
}

failed=0
for night in 2027-01-01 2027-01-02 2027-01-03; do
  for side in linux windows; do
    QUIVEN_DATE=$night QUIVEN_TIME=03:15:00 run_on $side quiven_fault_injection -q
    [ "$(cat "$scratch/$side.status")" = 0 ] || { echo "$side, $night: $(cat "$scratch/$side.err")"; failed=1; }
  done
done
if ! cmp "$scratch/linux/QUIVEN.DB" "$scratch/windows/QUIVEN.DB"; then
  echo "the history files differ in $(cmp -l "$scratch/linux/QUIVEN.DB" "$scratch/windows/QUIVEN.DB" | wc -l) bytes"
  failed=1
fi

# One row a case: Linux's arguments, then Windows' after a "|" when they differ.
while IFS= read -r row; do
  linux_arguments=${row%%|*} windows_arguments=${row#*|}
  eval "linux_words=($linux_arguments)"
  eval "windows_words=($windows_arguments)"
  run_on linux quiven history "${linux_words[@]}"
  run_on windows quiven history "${windows_words[@]}"
  # A failed system call's reason is each system's own words.
  for side in linux windows; do
    sed -i -E 's/^(quiven: cannot enter [^:]*): .+$/\1: (reason)/' "$scratch/$side.err"
  done
  for part in out err status; do
    cmp -s "$scratch/linux.$part" "$scratch/windows.$part" ||
      { echo "history $windows_arguments: $part differs:"; diff "$scratch/linux.$part" "$scratch/windows.$part" | head -6; failed=1; }
  done
  grep -q . "$scratch/linux.out" "$scratch/linux.err" || { echo "history $linux_arguments: said nothing"; failed=1; }
done <<'ROWS'
-n 1|-n 1
-e '███ Dawn'|-e '███ Dawn'
--csv -n 1|--csv -n 1
--csv -e '███ Dawn' -n 1|--csv -e '███ Dawn' -n 1
-e 'Nobody █'|-e 'Nobody █'
--nodes=1|--nodes=1
-n 1 -C '../nowhere █'|-n 1 -C '../nowhere █'
-h|/?
ROWS
[ "$failed" = 0 ] && echo "history files of three nights and the history command's output match"
exit "$failed"
