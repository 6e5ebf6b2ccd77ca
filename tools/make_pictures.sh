#!/usr/bin/env bash
# Remakes the README's pictures from the real program's own output on the sample league:
# doc/status-screen.png, its final status screen in an 80x25 terminal, doc/bulletin.png, the
# first page of its ANSI bulletin, and doc/web-page.png and doc/web-page-phone.png, its web page
# in headless Chromium at a desktop's size and on a phone (tools/render_page.sh). Needs tmux,
# Debian's ansilove, chromium and node with npm.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in tmux iconv perl ansilove chromium node npm; do
  command -v "$tool" > /dev/null || { echo "$0: needs $tool (apt-get install tmux ansilove chromium nodejs)" >&2; exit 1; }
done

cmake --preset release > /dev/null
cmake --build --preset release > /dev/null
program=$PWD/build-release/quiven

scratch=$(mktemp -d)
trap 'tmux -S "$scratch/tmux" kill-server 2> /dev/null || true; rm -rf "$scratch"' EXIT
cp -R examples/sample-league "$scratch/league"

# A private tmux server whose one pane is exactly 80x25 (no status line); the pane outlives
# the program until its screen has been captured.
echo 'set -g status off' > "$scratch/tmux.conf"
tmux -S "$scratch/tmux" -f "$scratch/tmux.conf" new-session -d -x 80 -y 25 -s pictures \
  "cd '$scratch/league' && '$program'; tmux -S '$scratch/tmux' wait-for -S finished; sleep 60"
timeout 60 tmux -S "$scratch/tmux" wait-for finished
tmux -S "$scratch/tmux" capture-pane -p -e -N -t pictures > "$scratch/screen.utf8"

# tmux gives each row's text in UTF-8 with SGR colours, the bright ones as 90-97. ansilove
# reads code page 437 in the manner of ANSI.SYS, with bold as the bright colours, so every
# colour change becomes a full attribute, each row is placed with a cursor move (a full row
# followed by a line end would wrap twice), and the text goes back to code page 437.
perl -ne '
  BEGIN { ($fg, $bg, $bright) = (7, 0, 0) }
  chomp;
  s{\e\[([0-9;]*)m}{
    for my $p (split /;/, $1 eq "" ? "0" : $1) {
      if ($p == 0) { ($fg, $bg, $bright) = (7, 0, 0) }
      elsif ($p == 1) { $bright = 1 } elsif ($p == 22) { $bright = 0 }
      elsif ($p >= 30 && $p <= 37) { ($fg, $bright) = ($p - 30, 0) }
      elsif ($p == 39) { ($fg, $bright) = (7, 0) }
      elsif ($p >= 90 && $p <= 97) { ($fg, $bright) = ($p - 90, 1) }
      elsif ($p >= 40 && $p <= 47) { $bg = $p - 40 } elsif ($p == 49) { $bg = 0 }
    }
    sprintf "\e[0;%s3%d;4%dm", $bright ? "1;" : "", $fg, $bg
  }ge;
  printf "\e[%d;1H%s", $., $_;
  END { print "\e[0m" }
' "$scratch/screen.utf8" | iconv -f UTF-8 -t CP437 > "$scratch/status-screen.ans"

# A caller's page: the first node's section of a framed bulletin (between its ^ANSn line and
# ^END, the markers being the viewer's, not the caller's), or the first 25 lines.
bulletin=$scratch/league/BRSCORES.ANS
if grep -qa '^^ANS' "$bulletin"; then
  awk '/^\^END/ && inside { exit } inside { print } /^\^ANS/ { inside = 1 }' "$bulletin"
else
  head -n 25 "$bulletin"
fi > "$scratch/bulletin.ans"

ansilove -q -o doc/status-screen.png "$scratch/status-screen.ans"
ansilove -q -o doc/bulletin.png "$scratch/bulletin.ans"
echo "Made doc/status-screen.png and doc/bulletin.png"
tools/render_page.sh "$program"
