#!/usr/bin/env bash
# Runs quiven.exe under wine in a console of its own inside an 80 x 25 tmux pane (wine's
# console needs a terminal when there is no display), reads the console buffer back after the
# run and compares every cell's glyph and colour attribute with the Linux program's final
# screen; then compares what the tmux pane shows, glyph by glyph, with the Linux program's
# pane. Exits 77 (skipped) without wine, tmux or the Windows build.
# Usage: windows_console_matches_linux.sh LINUX_PROGRAM FINAL_SCREEN_CELLS WINDOWS_BUILD LEAGUE
set -uo pipefail
linux_program=$(realpath "$1") final_cells=$(realpath "$2") windows_build=$(realpath -m "$3") league=$4

# Wine's console takes its code page from the locale, which CI may leave unset (then ASCII).
export LC_ALL=C.UTF-8
wine=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || command -v wine || true)
if [ -z "$wine" ] || ! command -v tmux >/dev/null || [ ! -f "$windows_build/quiven.exe" ] ||
   [ ! -f "$windows_build/console_readback.exe" ]; then
  echo "skipped: needs wine, tmux and $windows_build/quiven.exe (cmake --workflow --preset test-windows)"
  exit 77
fi

scratch=$(mktemp -d)
trap 'for side in windows windows-pane linux-pane; do tmux -L "quiven-console-$$-$side" kill-server 2>/dev/null; done; rm -rf "$scratch"' EXIT
for side in linux windows windows-pane linux-pane; do cp -r "$league" "$scratch/$side"; done
wine_env="WINEPREFIX=$windows_build/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml="

# Runs a command in a fresh 80 x 25 pane and waits for it to write its status.
in_pane() {
  socket="quiven-console-$$-$(basename "$1")"
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 "cd '$1' && TERM=xterm $2; echo \$? > '$scratch/status'; sleep 600"
  for _ in $(seq 600); do [ -s "$scratch/status" ] && break; sleep 0.1; done
}

(cd "$scratch/linux" && "$final_cells" >"$scratch/linux.cells")
in_pane "$scratch/windows" "env $wine_env '$wine' '$windows_build/console_readback.exe' '$windows_build/quiven.exe' >'$scratch/windows.cells' 2>'$scratch/readback.err'"
failed=0
# Only the banner's compiler name and build time may differ.
mask_build() { sed -E '2s/(Bulletins ).*/\1(compiler)/; 24s/(Compiled on: ).*/\1(date)/' "$1"; }
mask_cells() { sed -E '2s/(B:70 u:70 l:70 l:70 e:70 t:70 i:70 n:70 s:70 ).*/\1(compiler)/; 24s/(C:.. o:.. m:.. p:.. i:.. l:.. e:.. d:.. ).*/\1(date)/' "$1"; }
if ! diff <(mask_cells "$scratch/linux.cells") <(mask_cells "$scratch/windows.cells") >"$scratch/cells.diff"; then
  echo "the console buffer read back differs from the Linux screen:"
  head -20 "$scratch/cells.diff"; cat "$scratch/readback.err"
  failed=1
fi

# What each pane shows, glyphs only: wine's terminal rendering gets some colours wrong.
rm -f "$scratch/status"
in_pane "$scratch/linux-pane" "'$linux_program'"
tmux -L "$socket" capture-pane -p -t 0 >"$scratch/linux.pane"
rm -f "$scratch/status"
in_pane "$scratch/windows-pane" "env $wine_env '$wine' '$windows_build/quiven.exe'"
tmux -L "$socket" capture-pane -p -t 0 >"$scratch/windows.pane"
if ! diff <(mask_build "$scratch/linux.pane") <(mask_build "$scratch/windows.pane"); then
  echo "the tmux panes show other glyphs"
  failed=1
fi
[ "$failed" = 0 ] && echo "console buffer (glyphs and colours) and tmux pane (glyphs) match the Linux screen"
exit "$failed"
