#!/usr/bin/env bash
# Runs the installed program for two nights under the system-call filter of the installed
# service, as root and as an ordinary user. No systemd runs as the first process here, so the
# filter is the unit's own SystemCallFilter= lines expanded by `systemd-analyze syscall-filter`
# and put in force with seccomp, with the action of its SystemCallErrorNumber= (killing the
# process without one, as systemd does). Every run is traced: each system call the program
# makes must be one the unit allows, whatever the program's code calls today. The second night
# replaces the first night's bulletins, keeping their owner and group (fchown).
# Arguments: CMAKE BUILD_DIR SOURCE_DIR SCRATCH RUNNER (run_under_syscall_filter).
set -uo pipefail
cmake=$1 build_dir=$2 source_dir=$3 scratch=$4 runner=$5
. "$source_dir/packaging/installed_files.sh"

for tool in strace systemd-analyze setpriv; do
  command -v "$tool" > /dev/null ||
    { echo "SKIP: $tool is missing (apt-get install strace systemd util-linux)"; exit 77; }
done

rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
# The ordinary user must reach the program and the league: a scratch place anyone can enter.
work=$(mktemp -d "${TMPDIR:-/tmp}/quiven-service.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
prefix=$work/prefix
"$cmake" --install "$build_dir" --prefix "$prefix" > "$scratch/install.log" ||
  { cat "$scratch/install.log"; echo "FAIL: cmake --install"; exit 1; }
program=$prefix/bin/quiven
unit=$prefix/share/doc/quiven/examples/quiven.service

# The system calls of a group and of every group in it.
declare -A expanded_groups=()
group_calls() {
  local group=$1 line
  if [ -z "${expanded_groups[$group]+set}" ]; then
    local calls=""
    while read -r line; do
      case $line in
        "$group" | "#"* | "") ;;
        @*) calls+=" $(group_calls "$line")" ;;
        *) calls+=" $line" ;;
      esac
    done < <(systemd-analyze syscall-filter "$group")
    expanded_groups[$group]=$calls
  fi
  echo "${expanded_groups[$group]}"
}

# The unit's allow list, built as systemd builds it: the first SystemCallFilter= line decides
# that it is an allow list, which starts from @default; each later line adds its calls, or
# with "~" takes them away; an empty one starts again.
declare -A allowed=()
list_started=0
while IFS= read -r filter; do
  if [ -z "$filter" ]; then
    allowed=() list_started=0
    continue
  fi
  invert=0
  [[ $filter == "~"* ]] && invert=1 filter=${filter#\~}
  if [ "$list_started" -eq 0 ]; then
    [ "$invert" -eq 0 ] || { echo "FAIL: the unit's filter is not an allow list"; exit 1; }
    for call in $(group_calls @default); do allowed[$call]=1; done
    list_started=1
  fi
  for item in $filter; do
    if [[ $item == @* ]]; then calls=$(group_calls "$item"); else calls=$item; fi
    for call in $calls; do
      if [ "$invert" -eq 1 ]; then unset "allowed[$call]"; else allowed[$call]=1; fi
    done
  done
done < <(sed -n 's/^SystemCallFilter=//p' "$unit")
[ ${#allowed[@]} -gt 0 ] || { echo "FAIL: $unit has no SystemCallFilter="; exit 1; }
printf '%s\n' "${!allowed[@]}" | sort > "$scratch/allowed-calls"
# Calls that are not in the list get the unit's error, or kill the run without one.
action=$(sed -n 's/^SystemCallErrorNumber=//p' "$unit" | tail -n 1)
[ -n "$action" ] || fail "the unit has no SystemCallErrorNumber=: a call outside its filter kills the run"
action=${action:-kill}

# The filter is in force, with the unit's action: lowering the priority is outside it.
nice_errors=$("$runner" "$scratch/allowed-calls" "$action" "$(command -v nice)" -n 1 true 2>&1)
nice_status=$?
if [ "$action" = kill ]; then
  [ "$nice_status" -eq $((128 + 31)) ] || fail "a denied call did not kill (exit $nice_status)"
else
  [ "$nice_status" -eq 0 ] && [ -n "$nice_errors" ] ||
    fail "a denied call did not fail with $action (exit $nice_status): $nice_errors"
fi

# night USER_OPTIONS... : one run of the program in $league, the service's working directory,
# under the filter, as the user setpriv's options make, traced into $trace. (The service adds
# -q, which changes nothing the filter sees: the output is no terminal either way.)
night() {
  (cd "$league" && strace -f -qq -o "$trace" setpriv "$@" -- \
    "$runner" "$scratch/allowed-calls" "$action" "$program" > "$league.screen" 2> "$league.errors" < /dev/null)
}

# The system calls the program made, from its own start on, that the unit does not allow.
calls_outside_filter() {
  awk -v program="$program" '
    !started && index($0, "execve(\"" program "\"") { started = 1 }
    started && match($0, /^[0-9]+ +[a-z0-9_]+\(/) {
      call = substr($0, RSTART, RLENGTH - 1); sub(/^[0-9]+ +/, "", call); print call
    }' "$1" | sort -u | comm -23 - "$scratch/allowed-calls"
}

# two_nights NAME OWNER_IDS KEPT_OWNER USER_OPTIONS...: runs two nights in a fresh copy of the
# sample league owned by OWNER_IDS; between them the bulletins are given KEPT_OWNER, which the
# second night must keep.
two_nights() {
  local name=$1 owner=$2 kept=$3 status outside bulletin night_number
  shift 3
  league=$work/$name
  cp -R "$source_dir/examples/sample-league" "$league" && chown -R "$owner" "$league" ||
    { fail "cannot make $league"; return; }
  for night_number in 1 2; do
    trace=$scratch/$name-night-$night_number.trace
    night "$@"
    status=$?
    [ "$status" -eq 0 ] || fail "$name, night $night_number: exit $status: $(cat "$league.errors")"
    outside=$(calls_outside_filter "$trace")
    [ -z "$outside" ] || fail "$name, night $night_number: calls the unit does not allow:" $outside
    if [ "$night_number" -eq 1 ]; then
      for bulletin in BRSCORES.ANS BRSCORES.TXT; do
        cp "$league/$bulletin" "$scratch/$name-$bulletin" && chown "$kept" "$league/$bulletin"
      done
    fi
  done
  for bulletin in BRSCORES.ANS BRSCORES.TXT; do
    cmp -s "$league/$bulletin" "$scratch/$name-$bulletin" || fail "$name: night 2 wrote another $bulletin"
    [ "$(stat -c %u:%g "$league/$bulletin")" = "$kept" ] ||
      fail "$name: night 2 made $bulletin $(stat -c %u:%g "$league/$bulletin"), not $kept"
  done
  grep -q "fchown" "$scratch/$name-night-2.trace" || fail "$name: night 2 kept no owner (no fchown)"
  # What the league held before, and the bulletins: no temporary file is left.
  local listed expected
  listed=$(ls -A "$league" | sort | tr '\n' ' ')
  expected=$( (ls -A "$source_dir/examples/sample-league" && printf '%s\n' BRSCORES.ANS BRSCORES.TXT) |
    sort -u | tr '\n' ' ')
  [ "$listed" = "$expected" ] || fail "$name: the league holds $listed, not $expected"
}

if [ "$(id -u)" -eq 0 ]; then
  # Root keeps another user's bulletin; an ordinary user keeps a group of his own.
  two_nights root 0:0 65534:65534 --reuid=0
  two_nights ordinary-user 65534:65534 65534:100 --reuid=65534 --regid=65534 --groups=65534,100
else
  two_nights "$(id -un)" "$(id -u):$(id -g)" "$(id -u):$(id -g)" --reuid="$(id -u)"
  [ "$failed" -eq 0 ] && { echo "SKIP: everything else passed, but only root runs as root and as another user"; exit 77; }
fi
exit "$failed"
