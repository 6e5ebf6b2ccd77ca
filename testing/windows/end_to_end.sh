#!/usr/bin/env bash
# quiven.exe end to end under wine, one case a run: in a console of its own (console_readback
# inside a pseudo terminal made by script(1), since wine's console needs a terminal when there
# is no display) or with its output on files. Exits 77 (skipped) without script(1).
# Usage: end_to_end.sh CASE WINE BUILD_DIRECTORY LEAGUE
set -u
case_name=$1 wine=$2 build=$(realpath "$3") league=$4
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

# Runs quiven.exe in a console of its own with console_readback's options; the cells, cursor
# and status land in $scratch/cells, standard error in $scratch/err.
in_console() {
  script -qec "cd '$run' && '$wine' '$build/console_readback.exe' --cursor --status $* '$build/quiven.exe' \
    >'$scratch/cells' 2>'$scratch/err'" /dev/null >/dev/null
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

case $case_name in
  ctrl_c)
    # A slowed run, interrupted once its ANSI bulletin is half written.
    printf 'Oswin Grimsbeck\r\nNorthern Star Exchange\r\n1:261/1000\r\n' >"$run/BBS.CFG"
    entries_before=$(ls -A "$run")
    in_console --ctrl-c-when=.BRSCORES.ANS.
    expect_line "status 0xC000013A"
    expect_line "cursor 1 25"
    expect_yesterday_kept
    # Its output to a log, in a console all the same: Ctrl-C typed in the terminal, which wine
    # passes on as Windows' Ctrl-C; wine gives the shell the status's low byte.
    (for _ in $(seq 300); do ls -A "$run" | grep -q '^\.BRSCORES\.ANS\.' && break; sleep 0.1; done
      printf '\003'; sleep 2) |
      script -qec "cd '$run' && '$wine' '$build/quiven.exe' >'$scratch/out' 2>'$scratch/err'; echo \$? >'$scratch/status'" \
        /dev/null >/dev/null
    [ "$(cat "$scratch/status")" = 58 ] || fail "logged run: exit status $(cat "$scratch/status"), not 0x3A"
    grep -qxF "quiven: stopped by Ctrl-C; bulletins not yet replaced keep their previous contents" "$scratch/err" ||
      fail "logged run: standard error: $(cat "$scratch/err")"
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
    # A reader holding yesterday's bulletin without sharing it for deletion: let go after a
    # second, the run waits and replaces it; held for good, the run gives up with the reason.
    (cd "$run" && "$wine" "$build/hold_open.exe" BRSCORES.ANS 1000 "$build/quiven.exe" >"$scratch/out" 2>"$scratch/err")
    status=$?
    [ "$status" = 0 ] || fail "with a reader that lets go: exit status $status, $(cat "$scratch/err")"
    expect_written
    printf '%s' "$yesterday_ansi" >"$run/BRSCORES.ANS"
    printf '%s' "$yesterday_text" >"$run/BRSCORES.TXT"
    start=$(date +%s)
    (cd "$run" && "$wine" "$build/hold_open.exe" BRSCORES.ANS -1 "$build/quiven.exe" >"$scratch/out" 2>"$scratch/err")
    status=$?
    took=$(($(date +%s) - start))
    [ "$status" = 1 ] || fail "with a reader that holds on: exit status $status"
    grep -qE "^quiven: Can't write BRSCORES.ANS: .+" "$scratch/err" || fail "standard error: $(cat "$scratch/err")"
    [ "$took" -ge 4 ] || fail "gave up after $took s"
    expect_yesterday_kept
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
  *)
    echo "no such case: $case_name" >&2
    exit 2
    ;;
esac
[ "$failed" = 0 ] && echo "$case_name: as expected"
exit "$failed"
