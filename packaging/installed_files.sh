# Checks shared by the install and package tests, sourced by both. Each check prints what is
# wrong and sets failed=1, so one run reports every fault.
failed=0

fail() { echo "FAIL: $*" >&2; failed=1; }

# The files an install of Quiven consists of, relative to its prefix.
installed_files=(
  bin/quiven
  share/man/man1/quiven.1
  share/doc/quiven/README.md
  share/doc/quiven/RESOURCE.DAT
  share/doc/quiven/examples/quiven.cron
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
  grep -q "&& $program >>" "$root/share/doc/quiven/examples/quiven.cron" ||
    fail "the cron example does not run $program"
  grep -qx "ExecStart=$program" "$root/share/doc/quiven/examples/quiven.service" ||
    fail "the service does not start $program"
  grep -qx "WorkingDirectory=/home/bbs/empire" "$root/share/doc/quiven/examples/quiven.service" &&
    grep -qx "ReadWritePaths=/home/bbs/empire" "$root/share/doc/quiven/examples/quiven.service" ||
    fail "the service cannot write bulletins into the game's directory it runs in"
  cmp -s "$root/share/doc/quiven/README.md" "$source_dir/README.md" || fail "README.md differs"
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
  written=$(cd "$work" && ls | sort | tr '\n' ' ')
  expected=$(printf '%s\n' BBS.CFG BRNODES.DAT DATA RESOURCE.DAT "$@" | sort | tr '\n' ' ')
  [ "$written" = "$expected" ] || fail "$work holds $written, not $expected"
  grep -q "Quiven v1.8" "$work.screen" || fail "no final screen on stdout in $work.screen"
}
