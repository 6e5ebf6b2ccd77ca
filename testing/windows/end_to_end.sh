#!/usr/bin/env bash
# quiven.exe end to end under wine, one case a run: in a console of its own (console_readback
# inside a pseudo terminal made by script(1), since wine's console needs a terminal when there
# is no display) or with its output on files. Exits 77 (skipped) without script(1).
# Usage: end_to_end.sh CASE WINE BUILD_DIRECTORY LEAGUE
set -u
case_name=$1 wine=$2 build=$(realpath "$3") league=$4
# script(1) runs its command with $SHELL, which CI may leave unset (then dash, which Ctrl-C in
# the terminal kills before it records the run's status): the commands here are bash's.
export SHELL=$BASH
export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
if ! command -v script >/dev/null; then
  echo "skipped: needs script(1) for a console"
  exit 77
fi

scratch=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$scratch"' EXIT
run=$scratch/league
cp -r "$league" "$run"
yesterday_ansi=$'Yesterday\'s ANSI scores\r\n'
yesterday_text=$'Yesterday\'s plain scores\r\n'
printf '%s' "$yesterday_ansi" >"$run/BRSCORES.ANS"
printf '%s' "$yesterday_text" >"$run/BRSCORES.TXT"
entries_before=$(ls -A "$run")
failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}

# Runs quiven.exe (with $arguments) in a console of its own with console_readback's options;
# the cells, cursor and status land in $scratch/cells, standard error in $scratch/err.
arguments=''
in_console() {
  script -qec "cd '$run' && '$wine' '$build/console_readback.exe' --cursor --status $* '$build/quiven.exe' \
    $arguments >'$scratch/cells' 2>'$scratch/err'" /dev/null >/dev/null
}
# Runs quiven.exe with its output on files: $scratch/out and $scratch/err, the exit status in
# $status.
on_files() {
  (cd "$run" && "$wine" "$build/quiven.exe" "$@" >"$scratch/out" 2>"$scratch/err")
  status=$?
}
slow_bbs_cfg() { printf 'Oswin Grimsbeck\r\nNorthern Star Exchange\r\n1:261/1000\r\n' >"$run/BBS.CFG"; }
# Waits up to 30 s for an entry of the league's directory that starts with $1.
wait_for_entry() {
  for _ in $(seq 300); do ls -A "$run" | grep -q "^$1" && return 0; sleep 0.1; done
  return 1
}
# Waits up to 30 s for the file $1 to be there: script(1) ends its shell when its input ends,
# so what feeds it keys holds its input open until the run has said how it ended.
wait_for_file() {
  for _ in $(seq 300); do [ -e "$1" ] && return 0; sleep 0.1; done
  return 1
}
# The cells' glyphs, one line a row, without their colours.
cell_text() { sed -E 's/(.):[0-9A-F]{2} /\1/g' "$scratch/cells"; }
expect_line() { grep -qxF "$1" "$scratch/cells" || fail "no line \"$1\" after the run: $(tail -2 "$scratch/cells")"; }
expect_yesterday_kept() {
  cmp -s "$run/BRSCORES.ANS" <(printf '%s' "$yesterday_ansi") || fail "yesterday's ANSI bulletin was replaced"
  cmp -s "$run/BRSCORES.TXT" <(printf '%s' "$yesterday_text") || fail "yesterday's TEXT bulletin was replaced"
  [ "$(ls -A "$run")" = "$entries_before" ] || fail "left behind: $(ls -A "$run" | tr '\n' ' ')"
}
expect_written() {
  grep -q '^\^TXT1' "$run/BRSCORES.TXT" || fail "the TEXT bulletin was not replaced"
  [ "$(ls -A "$run")" = "$entries_before" ] || fail "left behind: $(ls -A "$run" | tr '\n' ' ')"
}
set_resource() { sed -i -e "$1" "$run/RESOURCE.DAT"; }
# The line is $1 and a reason in Windows' words: neither Linux's nor the fallback's.
expect_windows_reason() {
  local reason=${2#"$1"}
  [ "$reason" != "$2" ] && [ -n "$reason" ] && [ "${reason#Windows error}" = "$reason" ] &&
    [ "$reason" != "No such file or directory" ] && [ "$reason" != "No space left on device" ] ||
    fail "not \"$1\" and Windows' reason: $2"
}

case $case_name in
  ctrl_c)
    # A slowed run, interrupted once its ANSI bulletin is half written, in a console of the
    # user's own colours: they are the console's again, and its cursor is shown.
    slow_bbs_cfg
    entries_before=$(ls -A "$run")
    in_console --ctrl-c-when=.BRSCORES.ANS. --colours=1E
    expect_line "status 0xC000013A"
    expect_line "cursor 1 25"
    expect_line "attribute 1E cursor shown"
    expect_yesterday_kept
    # Its output to a log, in a console all the same: Ctrl-C typed in the terminal, which wine
    # passes on as Windows' Ctrl-C; wine gives the shell the status's low byte. The terminal
    # sends SIGINT to the shell too: it traps it, so that it lives to record the status.
    (wait_for_entry '\.BRSCORES\.ANS\.'
      printf '\003'; wait_for_file "$scratch/status") |
      script -qec "trap : INT; cd '$run' && '$wine' '$build/quiven.exe' >'$scratch/out' 2>'$scratch/err'; echo \$? >'$scratch/status.part' && mv '$scratch/status.part' '$scratch/status'" \
        /dev/null >/dev/null
    [ "$(cat "$scratch/status")" = 58 ] || fail "logged run: exit status $(cat "$scratch/status"), not 0x3A"
    grep -qxF "quiven: stopped by Ctrl-C; bulletins not yet replaced keep their previous contents" "$scratch/err" ||
      fail "logged run: standard error: $(cat "$scratch/err")"
    # The log on standard output gets its dated line, as a run's end gives it one.
    grep -qE "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} quiven: stopped by Ctrl-C; bulletins not yet replaced keep their previous contents"$'\r'"?$" \
      "$scratch/out" || fail "logged run: standard output: $(cat "$scratch/out")"
    expect_yesterday_kept
    ;;
  small_console)
    # 70 x 20: no painting (no colour but the console's own), a word on stderr, the dump.
    in_console --window=70x20
    expect_line "status 0x00000000"
    grep -qxF "quiven: the console is 70x20, smaller than 80x25; the screen is shown as text at the end" \
      "$scratch/err" || fail "standard error: $(cat "$scratch/err")"
    cell_text | grep -q "quiven: wrote BRSCORES.ANS" || fail "no dump in the console: $(cell_text | tail -3)"
    colours=$(head -20 "$scratch/cells" | grep -oE ':[0-9A-F]{2} ' | sort -u | tr -d '\n')
    [ "$colours" = ":07 " ] || fail "painted in colours $colours"
    expect_written
    ;;
  tall_console)
    # 100 x 40: the frame at the top, the cursor under it at row 26.
    in_console --window=100x40
    expect_line "status 0x00000000"
    expect_line "cursor 1 26"
    cell_text | head -1 | grep -q "^┌" || fail "no frame at the top: $(cell_text | head -1)"
    [ ! -s "$scratch/err" ] || fail "standard error: $(cat "$scratch/err")"
    expect_written
    ;;
  console_of_25_rows)
    # The prompt takes the frame's empty last row.
    in_console
    expect_line "status 0x00000000"
    expect_line "cursor 1 25"
    [ -z "$(cell_text | sed -n 25p | tr -d ' ')" ] || fail "row 25 is not empty: $(cell_text | sed -n 25p)"
    expect_written
    ;;
  held_bulletin)
    # A reader holding yesterday's bulletin: sharing it for reading only (most viewers), or
    # for deletion too. Let go after a second, the run waits and replaces it. Held for good, the
    # run replaces it under the reader where Windows offers a POSIX rename, or gives up after
    # its wait with words that say another program holds it (Windows' and wine's).
    for share in read all; do
      (cd "$run" && "$wine" "$build/hold_open.exe" --share=$share BRSCORES.ANS 1000 "$build/quiven.exe" \
        >"$scratch/out" 2>"$scratch/err")
      status=$?
      [ "$status" = 0 ] || fail "with a reader ($share) that lets go: exit status $status, $(cat "$scratch/err")"
      expect_written
      printf '%s' "$yesterday_ansi" >"$run/BRSCORES.ANS"
      printf '%s' "$yesterday_text" >"$run/BRSCORES.TXT"
      start=$(date +%s)
      (cd "$run" && "$wine" "$build/hold_open.exe" --share=$share BRSCORES.ANS -1 "$build/quiven.exe" \
        >"$scratch/out" 2>"$scratch/err")
      status=$?
      took=$(($(date +%s) - start))
      if [ "$share" = all ] && [ "$status" = 0 ]; then
        expect_written
      else
        [ "$status" = 1 ] || fail "with a reader ($share) that holds on: exit status $status"
        grep -qE "^quiven: Can't write BRSCORES.ANS: (Sharing violation|.*being used by another process)" \
          "$scratch/err" || fail "reader ($share): standard error: $(cat "$scratch/err")"
        [ "$took" -ge 4 ] || fail "reader ($share): gave up after $took s"
        expect_yesterday_kept
      fi
      printf '%s' "$yesterday_ansi" >"$run/BRSCORES.ANS"
      printf '%s' "$yesterday_text" >"$run/BRSCORES.TXT"
    done
    ;;
  held_history)
    # A copy or backup tool holding the history, sharing it for reading only or not at all:
    # the run waits for it as for a bulletin's reader; let go within the wait, the night is
    # stored; held for good, the run stops with words that say another program holds it,
    # never SQLite's "readonly database" or "unable to open".
    echo 'QuivenHistory TRUE' >>"$run/RESOURCE.DAT"
    on_files
    [ "$status" = 0 ] && [ -s "$run/QUIVEN.DB" ] || fail "the first night: exit status $status, $(cat "$scratch/err")"
    entries_before=$(ls -A "$run")
    for share in read none; do
      (cd "$run" && "$wine" "$build/hold_open.exe" --share=$share QUIVEN.DB 1000 "$build/quiven.exe" \
        >"$scratch/out" 2>"$scratch/err")
      status=$?
      [ "$status" = 0 ] || fail "with a holder ($share) that lets go: exit status $status, $(cat "$scratch/err")"
      start=$(date +%s)
      (cd "$run" && "$wine" "$build/hold_open.exe" --share=$share QUIVEN.DB -1 "$build/quiven.exe" \
        >"$scratch/out" 2>"$scratch/err")
      status=$?
      took=$(($(date +%s) - start))
      [ "$status" = 1 ] || fail "with a holder ($share) that holds on: exit status $status"
      grep -qE "^quiven: Can't write QUIVEN.DB: (Sharing violation|.*being used by another process)" "$scratch/err" ||
        fail "holder ($share): standard error: $(cat "$scratch/err")"
      [ "$took" -ge 4 ] || fail "holder ($share): gave up after $took s"
      [ "$(ls -A "$run")" = "$entries_before" ] || fail "left behind: $(ls -A "$run" | tr '\n' ' ')"
    done
    ;;
  device_names)
    # An output named as a device or a stream, whichever output it is, is refused before the
    # first pass, as a bulletin's open is: "Can't open NAME", no reason, nothing written.
    cp "$run/RESOURCE.DAT" "$scratch/RESOURCE.DAT"
    while IFS='|' read -r lines refused; do
      cp "$scratch/RESOURCE.DAT" "$run/RESOURCE.DAT"
      printf '%b\n' "$lines" >>"$run/RESOURCE.DAT"
      on_files
      [ "$status" = 1 ] || fail "$lines: exit status $status"
      [ "$(cat "$scratch/err")" = "quiven: Can't open $refused" ] || fail "$lines: standard error: $(cat "$scratch/err")"
      grep -q "quiven: stopped: Can't open $refused\$" "$scratch/out" || fail "$lines: log line: $(tail -1 "$scratch/out")"
      expect_yesterday_kept
    done <<'CASES'
QuivenHistory "NUL"|NUL
QuivenHistory "AUX.DB"|AUX.DB
QuivenHistory "QUIVEN.DB:s"|QUIVEN.DB:s
QuivenJson "LPT1.JSON"|LPT1.JSON
QuivenHtml "CON"|CON
QuivenStandings TRUE\nQuivenStandText "COM1.TXT"|COM1.TXT
QuivenText "BRSCORES.TXT:x"|BRSCORES.TXT:x
CASES
    ;;
  history_spellings)
    # A run killed while it writes the history under one spelling (letter case) leaves its
    # journal under the file's own name, where a Linux run on a shared folder looks for it, and
    # the next run under the 8.3 name rolls it back: the history is whole with every night
    # stored.
    history_run() {
      (cd "$run" && QUIVEN_DATE=$1 "$wine" "$build/quiven_fault_injection.exe" -q >"$scratch/out" 2>"$scratch/err")
      status=$?
    }
    set_resource '$a QuivenHistory "LONGHISTORYNAME.DB"'
    history_run 2027-01-01
    [ "$status" = 0 ] || fail "the first night: exit status $status, $(cat "$scratch/err")"
    set_resource 's/^QuivenHistory .*/QuivenHistory "longhistoryname.db"/'
    (cd "$run" && QUIVEN_DATE=2027-01-02 QUIVEN_FAULT=stop:history-written \
      exec "$wine" "$build/quiven_fault_injection.exe" -q >"$scratch/killed.out" 2>"$scratch/killed.err") &
    killed=$!
    for _ in $(seq 300); do grep -q 'stopped for the test' "$scratch/killed.err" && break; sleep 0.1; done
    grep -q 'stopped for the test' "$scratch/killed.err" || fail "the run did not stop: $(cat "$scratch/killed.err")"
    kill -KILL "$killed"
    wait "$killed" 2>/dev/null
    journals=$(ls -A "$run" | grep -i -- '-journal$' | tr '\n' ' ')
    [ "$journals" = "LONGHISTORYNAME.DB-journal " ] || fail "journal left as: \"$journals\""
    short=$(cd "$run" && "$wine" cmd /c 'dir /x LONGHISTORYNAME.DB' 2>/dev/null | tr -d '\r' | awk '/LONGHISTORYNAME.DB$/ {print $(NF-1)}')
    [ -n "$short" ] && [ "$short" != LONGHISTORYNAME.DB ] || fail "no 8.3 name: \"$short\""
    set_resource "s/^QuivenHistory .*/QuivenHistory \"$short\"/"
    history_run 2027-01-03
    [ "$status" = 0 ] || fail "the night after, under $short: exit status $status, $(cat "$scratch/err")"
    [ -z "$(ls -A "$run" | grep -i -- '-journal$')" ] || fail "a journal is left: $(ls -A "$run" | tr '\n' ' ')"
    whole=$(python3 -c 'import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
print(db.execute("PRAGMA integrity_check").fetchone()[0])' "$run/LONGHISTORYNAME.DB")
    [ "$whole" = ok ] || fail "integrity check: $whole"
    nights=$(cd "$run" && "$wine" "$build/quiven.exe" history -n 1 | grep -cE '^2027-01-0[0-9] ')
    [ "$nights" = 2 ] || fail "nights of node 1: $nights, not the first and the third"
    ;;
  resources)
    # The version resource carries the version --version says, and the manifest asks for the
    # UTF-8 code page, long paths and no elevation, and names the Windows releases.
    # "quiven 1.8.1 (commit ...)": the release, without the commit.
    version=$("$wine" "$build/quiven.exe" --version | head -1 | sed 's/^quiven \([^ ]*\).*/\1/')
    "$wine" "$build/show_resources.exe" "$build/quiven.exe" | tr -d '\r' >"$scratch/resources"
    case $version in *.*.*) four=$version.0 ;; *) four=$version.0.0 ;; esac
    for line in "fixed $four" "FileVersion $version" "ProductVersion $version" "OriginalFilename quiven.exe"; do
      grep -qxF "$line" "$scratch/resources" || fail "no \"$line\" in: $(head -4 "$scratch/resources")"
    done
    for element in '<activeCodePage[^>]*>UTF-8</activeCodePage>' '<longPathAware[^>]*>true</longPathAware>' \
      'requestedExecutionLevel level="asInvoker"' 'supportedOS Id="\{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a\}"'; do
      grep -qE "$element" "$scratch/resources" || fail "the manifest lacks $element"
    done
    ;;
  history_in_console)
    # `quiven history` in a console: the name's characters themselves, whatever the console's
    # code page (not its UTF-8 bytes in that page), for an argument outside the ANSI code page.
    echo 'QuivenHistory TRUE' >>"$run/RESOURCE.DAT"
    printf '\333\333\333' | dd of="$run/DATA/PLANET.BRE" bs=1 seek=3 conv=notrunc status=none
    on_files
    [ "$status" = 0 ] || fail "the night: exit status $status, $(cat "$scratch/err")"
    arguments="history '--empire=███ Dawn'"
    in_console
    expect_line "status 0x00000000"
    cell_text | sed -n 1p | grep -qx 'Empire ███ Dawn *' || fail "first row: $(cell_text | sed -n 1p)"
    # A row with its change column is wider than the console: it goes on in the row below.
    cell_text | sed -n 3,4p | grep -qE '^[0-9]{4}-[0-9]{2}-[0-9]{2} ' || fail "no night: $(cell_text | sed -n 3,4p)"
    ;;
  folded_names)
    # "x.ans. " is X.ANS to Windows: one combined bulletin, written once.
    set_resource 's/^QuivenANSI .*/QuivenANSI "X.ANS"/; s/^QuivenText .*/QuivenText "x.ans. "/'
    (cd "$run" && "$wine" "$build/quiven.exe" >"$scratch/out" 2>"$scratch/err")
    status=$?
    [ "$status" = 0 ] || fail "exit status $status, $(cat "$scratch/err")"
    [ "$(ls -A "$run" | grep -ic '^x\.ans')" = 1 ] || fail "files: $(ls -A "$run" | tr '\n' ' ')"
    grep -q $'\e\\[' "$run/X.ANS" && grep -q '^\^TXT1' "$run/X.ANS" || fail "X.ANS does not hold both passes"
    grep -qE " quiven: wrote X.ANS \([0-9]+ bytes\)$" "$scratch/out" || fail "log line: $(tail -1 "$scratch/out")"
    # A page named so would replace the bulletin.
    echo 'QuivenHtml "X.ANS."' >>"$run/RESOURCE.DAT"
    (cd "$run" && "$wine" "$build/quiven.exe" >"$scratch/out" 2>"$scratch/err")
    status=$?
    [ "$status" = 1 ] || fail "a page over the bulletin: exit status $status"
    grep -q "^quiven: Can't write .* over a bulletin$" "$scratch/err" || fail "standard error: $(cat "$scratch/err")"
    ;;
  help_and_version)
    # Lines end with LF alone, as on Linux, and the help names "/?", which asks for it too.
    (cd "$run" && "$wine" "$build/quiven.exe" --help >"$scratch/help" && "$wine" "$build/quiven.exe" /? >"$scratch/slash" &&
      "$wine" "$build/quiven.exe" --version >"$scratch/version") || fail "exit status $?"
    for output in help slash version; do
      ! grep -q $'\r' "$scratch/$output" || fail "$output has CR LF line ends"
    done
    grep -q '^  /? ' "$scratch/help" || fail "the help does not name /?: $(cat "$scratch/help")"
    cmp -s "$scratch/help" "$scratch/slash" || fail "/? is not --help"
    head -1 "$scratch/version" | grep -q '^quiven [0-9]' || fail "version: $(cat "$scratch/version")"
    ;;
  killed_run)
    # A run killed outright (as TerminateProcess ends it) leaves its temporary file; a run
    # beside a live one leaves the live one's file, and the next run removes the killed one's
    # and no other name.
    slow_bbs_cfg
    (cd "$run" && exec "$wine" "$build/quiven.exe" >"$scratch/slow.out" 2>"$scratch/slow.err") &
    slow=$!
    wait_for_entry '\.BRSCORES\.ANS\.quiven-' || fail "the slowed run made no temporary file"
    held=$(ls -A "$run" | grep '^\.BRSCORES\.ANS\.quiven-')
    cp "$league/BBS.CFG" "$run/BBS.CFG"
    for name in .BRSCORES.ANS.AbC123 BRSCORES.ANS.quiven-AbC123 .BRSCORES.TXT.quiven-AbC12; do
      printf "the board's" >"$run/$name"
    done
    entries_before=$(ls -A "$run")
    on_files
    [ "$status" = 0 ] || fail "beside a live run: exit status $status, $(cat "$scratch/err")"
    [ -e "$run/$held" ] || fail "a live run's temporary file was removed"
    kill -KILL "$slow"
    wait "$slow" 2>/dev/null
    [ -e "$run/$held" ] || fail "the killed run left no temporary file"
    on_files
    [ "$status" = 0 ] || fail "after a killed run: exit status $status, $(cat "$scratch/err")"
    [ ! -e "$run/$held" ] || fail "the killed run's temporary file is still there"
    entries_before=$(printf '%s\n' "$entries_before" | grep -vxF "$held")
    expect_written
    ;;
  flush_fault)
    # The file's flush to disk fails: the run stops with Windows' reason, yesterday's bulletin
    # and no temporary file. (Windows has no flush of a directory: that fault never fires.)
    (cd "$run" && QUIVEN_FAULT=fsync "$wine" "$build/quiven_fault_injection.exe" >"$scratch/out" 2>"$scratch/err")
    status=$?
    [ "$status" = 1 ] || fail "exit status $status"
    grep -qE "^quiven: Can't write BRSCORES.ANS: .+" "$scratch/err" || fail "standard error: $(cat "$scratch/err")"
    expect_yesterday_kept
    ;;
  quiet)
    # -q: the log line alone, on a file and in a console; a failing run's line carries
    # Windows' reason, as standard error does, and names the bulletin already in place.
    on_files -q
    [ "$status" = 0 ] || fail "exit status $status, $(cat "$scratch/err")"
    grep -qxE "[0-9-]{10} [0-9:]{8} quiven: wrote BRSCORES.ANS \([0-9]+ bytes\), BRSCORES.TXT \([0-9]+ bytes\)" \
      "$scratch/out" && [ "$(wc -l <"$scratch/out")" = 1 ] || fail "output: $(cat "$scratch/out")"
    [ ! -s "$scratch/err" ] || fail "standard error: $(cat "$scratch/err")"
    arguments=-q
    in_console
    expect_line "status 0x00000000"
    # The line is longer than a row: it goes on in the second.
    { cell_text | sed -n 1p; cell_text | sed -n 2p | sed 's/ *$//'; } | tr -d '\n' |
      grep -qxE "[0-9-]{10} [0-9:]{8} quiven: wrote BRSCORES.ANS \([0-9]+ bytes\), BRSCORES.TXT \([0-9]+ bytes\)" ||
      fail "first rows: $(cell_text | head -2)"
    [ -z "$(cell_text | sed -n '3,25p' | tr -d ' \n')" ] || fail "more than the log line: $(cell_text | sed -n 3,25p)"
    colours=$(grep -oE ':[0-9A-F]{2} ' "$scratch/cells" | sort -u | tr -d '\n')
    [ "$colours" = ":07 " ] || fail "painted in colours $colours"
    set_resource 's/^QuivenText .*/QuivenText "NODIR\\BRSCORES.TXT"/'
    on_files -q
    [ "$status" = 1 ] || fail "a bulletin in a missing directory: exit status $status"
    expect_windows_reason "quiven: Can't open NODIR\\BRSCORES.TXT: " "$(head -1 "$scratch/err")"
    reason=$(sed -n "s/^quiven: Can't open NODIR.BRSCORES.TXT: //p" "$scratch/err")
    grep -qxE "[0-9-]{10} [0-9:]{8} quiven: stopped: Can't open NODIR.BRSCORES.TXT: .+; wrote BRSCORES.ANS \([0-9]+ bytes\)" \
      "$scratch/out" && grep -qF "TXT: $reason; wrote" "$scratch/out" && [ "$(wc -l <"$scratch/out")" = 1 ] ||
      fail "output: $(cat "$scratch/out")"
    ;;
  read_error)
    # A failed read of the planet file (Windows' ERROR_CRC): "Can't read" with Windows' words
    # for it, nothing written.
    (cd "$run" && QUIVEN_INPUT_FAULT='DATA\PLANET.BRE:1:23' "$wine" "$build/quiven_fault_injection.exe" \
      >"$scratch/out" 2>"$scratch/err")
    status=$?
    [ "$status" = 1 ] || fail "exit status $status"
    expect_windows_reason "quiven: Can't read DATA\\PLANET.BRE: " "$(head -1 "$scratch/err")"
    expect_yesterday_kept
    ;;
  screen_write_error)
    # Standard output on a full disk, or closed: the bulletins are written, then the write
    # error with Windows' words for it, exit status 1.
    for output in /dev/full closed; do
      printf '%s' "$yesterday_text" >"$run/BRSCORES.TXT"
      if [ "$output" = closed ]; then
        (cd "$run" && "$wine" "$build/quiven.exe" >&- 2>"$scratch/err")
      else
        (cd "$run" && "$wine" "$build/quiven.exe" >"$output" 2>"$scratch/err")
      fi
      status=$?
      [ "$status" = 1 ] || fail "standard output $output: exit status $status"
      expect_windows_reason "quiven: write error: " "$(tail -1 "$scratch/err")"
      expect_written
    done
    ;;
  over_the_log)
    # A bulletin named as the log the batch line appends to (cmd's redirection, as a board's
    # event runs it) is refused before anything is written.
    set_resource 's/^QuivenText .*/QuivenText "QUIVEN.LOG"/'
    printf 'last night\n' >"$run/quiven.log"
    # wine's drive Z: is the root of the Linux file system.
    (cd "$run" && "$wine" cmd /c "Z:$(printf '%s' "$build/quiven.exe" | tr / '\\') -q >> quiven.log 2>&1")
    status=$?
    [ "$status" = 1 ] || fail "exit status $status"
    [ "$(head -1 "$run/quiven.log")" = "last night" ] || fail "the log was replaced: $(head -2 "$run/quiven.log")"
    # The log holds both streams: the night is one dated line, the failure said once.
    [ "$(tail -n +2 "$run/quiven.log" | grep -c .)" = 1 ] &&
      tail -n +2 "$run/quiven.log" |
      grep -qE "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} quiven: stopped: Can't write QUIVEN.LOG over the log$" ||
      fail "log: $(cat "$run/quiven.log")"
    ;;
  *)
    echo "no such case: $case_name" >&2
    exit 2
    ;;
esac
[ "$failed" = 0 ] && echo "$case_name: as expected"
exit "$failed"
