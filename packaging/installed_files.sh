# Checks shared by the install and package tests, sourced by both. Each check prints what is
# wrong and sets failed=1, so one run reports every fault.
failed=0
missing_tools=""

fail() { echo "FAIL: $*" >&2; failed=1; }

# The files an install of Quiven consists of, relative to its prefix.
installed_files=(
  bin/quiven
  share/man/man1/quiven.1.gz
  share/man/man5/quiven-resource.5.gz
  share/man/man5/quiven-files.5.gz
  share/doc/quiven/README.md
  share/doc/quiven/RESOURCE.DAT
  share/doc/quiven/changelog.gz
  share/doc/quiven/quiven-json.schema.json
  share/doc/quiven/copyright
  share/doc/quiven/examples/quiven.cron
  share/doc/quiven/examples/quiven.logrotate
  share/doc/quiven/examples/quiven.service
  share/doc/quiven/examples/quiven.timer
)

# check_installed ROOT PROGRAM_PATH: every file is under ROOT, the program is executable, and
# the examples start the program at PROGRAM_PATH, where it is meant to be installed.
check_installed() {
  local root=$1 program=$2 file
  for file in "${installed_files[@]}"; do
    [ -f "$root/$file" ] || fail "$file is not installed under $root"
  done
  [ -x "$root/bin/quiven" ] || fail "bin/quiven is not executable"
  local docs=$root/share/doc/quiven
  grep -q "&& $program -q >> /home/bbs/logs/quiven.log" "$docs/examples/quiven.cron" ||
    fail "the cron example does not run $program quietly into the log quiven.logrotate turns"
  grep -q "^/home/bbs/logs/quiven.log {" "$docs/examples/quiven.logrotate" ||
    fail "the logrotate example does not turn the cron example's log"
  grep -qx "ExecStart=$program -q" "$docs/examples/quiven.service" ||
    fail "the service does not start $program quietly"
  grep -qx "WorkingDirectory=/home/bbs/empire" "$docs/examples/quiven.service" &&
    grep -qE "^ReadWritePaths=/home/bbs/empire( |$)" "$docs/examples/quiven.service" ||
    fail "the service cannot write bulletins into the game's directory it runs in"
  # Every directory outside the game's that the example settings name a file in is writable
  # to the service (the words of its comments included: they are the sysop's next step).
  local writable directory
  writable=" $(sed -n 's/^ReadWritePaths=//p' "$docs/examples/quiven.service") "
  for directory in $(grep -o '"/[^"]*"' "$docs/RESOURCE.DAT" | tr -d '"' | xargs -n 1 dirname | sort -u); do
    directory=$(tr '[:upper:]' '[:lower:]' <<< "$directory")
    [[ $writable == *" $directory "* || $writable == *" -$directory "* ]] ||
      fail "the example settings write into $directory, which the service cannot write"
  done
  cmp -s "$docs/README.md" "$source_dir/README.md" || fail "README.md differs"
  # Every key the settings page describes has its own line in the example settings, and
  # the example shows the service's writable path a bulletin in the board's text directory needs.
  local key keys
  keys=$(zcat "$root/share/man/man5/quiven-resource.5.gz" | sed -n 's/^\.B \\%\(QUIVEN[A-Z0-9]*\)$/\1/p' | sort -u)
  [ "$(wc -w <<< "$keys")" -ge 8 ] || fail "the settings page names only: $keys"
  for key in $keys; do
    grep -qi "^$key " "$docs/RESOURCE.DAT" || fail "the example settings have no $key line"
  done
  grep -q '"/home/bbs/text/QUIVEN.ANS"' "$docs/RESOURCE.DAT" &&
    grep -q "ReadWritePaths=/home/bbs/empire -/home/bbs/text" "$docs/RESOURCE.DAT" ||
    fail "the example settings do not show a bulletin in the board's text directory"
  # The changelog's newest entry is the release the program says it is.
  local version
  version=$("$root/bin/quiven" --version | sed -n '1s/^quiven \([0-9.]*\) (commit [0-9a-z]*)$/\1/p')
  [ -n "$version" ] || fail "--version does not give the release and the commit: $("$root/bin/quiven" --version)"
  zcat "$docs/changelog.gz" | head -n 1 | grep -qF "quiven ($version) " ||
    fail "the changelog does not start with version $version"
  zcat "$root/share/man/man1/quiven.1.gz" | grep -q 'Quiven 1\.8' || fail "the man page does not name the version"
  grep -q '^License: GPL-3+ with GCC-exception-3.1' "$docs/copyright" &&
    grep -q '^License: LGPL-2.1+' "$docs/copyright" ||
    fail "the copyright file lacks the licences of the C++ runtime linked in or of glibc"
}

# check_units ROOT PROGRAM_PATH SCRATCH: the service and the timer pass `systemd-analyze
# verify`, which also finds the program they start and the manual page they name. Where the
# program is not yet at PROGRAM_PATH (a package not installed), the service is verified with
# its ExecStart= pointing to ROOT's program and every other line as it is.
check_units() {
  local root=$1 program=$2 units=$3/units
  if ! command -v systemd-analyze > /dev/null; then
    missing_tools+=" systemd-analyze (apt-get install systemd)"
    return
  fi
  rm -rf "$units" && mkdir -p "$units" &&
    cp "$root/share/doc/quiven/examples/quiven.timer" "$units/" || { fail "cannot make $units"; return; }
  if [ -x "$program" ]; then
    cp "$root/share/doc/quiven/examples/quiven.service" "$units/"
  else
    sed "s|^ExecStart=$program |ExecStart=$root/bin/quiven |" \
      "$root/share/doc/quiven/examples/quiven.service" > "$units/quiven.service"
  fi
  MANPATH=$root/share/man systemd-analyze verify "$units/quiven.service" "$units/quiven.timer" \
    > "$units.log" 2>&1 && [ ! -s "$units.log" ] ||
    fail "systemd-analyze verify: $(cat "$units.log")"
}

# run_league PROGRAM SETTINGS WORK BULLETIN...: runs PROGRAM, with its output not a terminal,
# on a fresh copy of the sample league whose RESOURCE.DAT is SETTINGS, and checks that it
# exits 0 and writes each BULLETIN (an .ANS one coloured, a .TXT one plain) and nothing else.
run_league() {
  local program=$1 settings=$2 work=$3 bulletin status
  shift 3
  rm -rf "$work" && cp -R "$source_dir/examples/sample-league" "$work" &&
    cp "$settings" "$work/RESOURCE.DAT" || { fail "cannot make $work"; return; }
  (cd "$work" && "$program" > "$work.screen" 2> "$work.errors" < /dev/null)
  status=$?
  [ "$status" -eq 0 ] || fail "$program exited $status in $work: $(cat "$work.errors")"
  for bulletin in "$@"; do
    if [ ! -s "$work/$bulletin" ]; then
      fail "$program wrote no $bulletin in $work"
    elif [[ $bulletin == *.ANS ]]; then
      grep -q $'\e\\[' "$work/$bulletin" || fail "$bulletin has no colours"
    else
      grep -q $'\e' "$work/$bulletin" && fail "$bulletin is not plain text"
    fi
  done
  local written expected
  written=$(cd "$work" && ls -A | sort | tr '\n' ' ')
  # What the league held before, and the bulletins: no temporary file is left.
  expected=$( (ls -A "$source_dir/examples/sample-league" && printf '%s\n' "$@") | sort -u | tr '\n' ' ')
  [ "$written" = "$expected" ] || fail "$work holds $written, not $expected"
  grep -q "Quiven v1.8" "$work.screen" || fail "no final screen on stdout in $work.screen"
}

# check_logrotate ROOT SCRATCH: logrotate takes the example and turns a log made as the cron
# line makes it: the night's lines move aside and a new, empty log takes its place.
check_logrotate() {
  local root=$1 rotate=$2/logrotate
  if ! command -v logrotate > /dev/null; then
    missing_tools+=" logrotate (apt-get install logrotate)"
    return
  fi
  rm -rf "$rotate" && mkdir -p "$rotate/logs" || { fail "cannot make $rotate"; return; }
  echo "2025-03-14 04:30:01 quiven: wrote QUIVEN.ANS (81234 bytes)" > "$rotate/logs/quiven.log"
  # The example's place and user become the scratch log's and whoever runs the test.
  sed -e "s|/home/bbs/logs/|$rotate/logs/|" -e "s/ bbs bbs$/ $(id -un) $(id -gn)/" \
    "$root/share/doc/quiven/examples/quiven.logrotate" > "$rotate/quiven" && chmod 644 "$rotate/quiven"
  logrotate --force --state "$rotate/state" "$rotate/quiven" > "$rotate.log" 2>&1 ||
    fail "logrotate: $(cat "$rotate.log")"
  grep -q "quiven: wrote" "$rotate/logs/quiven.log.1" 2> /dev/null || fail "logrotate kept no quiven.log.1"
  [ -f "$rotate/logs/quiven.log" ] && [ ! -s "$rotate/logs/quiven.log" ] &&
    [ "$(stat -c %a "$rotate/logs/quiven.log")" = 640 ] || fail "logrotate made no new empty log (mode 640)"
}

# finish: the test's status; a pass with a tool missing for some check is a skip that says so.
finish() {
  if [ "$failed" -eq 0 ] && [ -n "$missing_tools" ]; then
    echo "SKIP: everything else passed, but these are missing for the rest:$missing_tools"
    exit 77
  fi
  exit "$failed"
}
