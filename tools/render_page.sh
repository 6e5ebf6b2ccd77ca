#!/usr/bin/env bash
# Renders the sample league's web page, as the program writes it with QuivenHtml TRUE, in
# headless Chromium to doc/web-page.png, after checking that the page loads with no error: its
# DOM holds every node's section, and the browser logs no console message and no failed load.
# Needs Debian's chromium. tools/make_pictures.sh runs it with the program it built.
#   tools/render_page.sh [PROGRAM]     (default: the release build's program)
set -euo pipefail
cd "$(dirname "$0")/.."
command -v chromium > /dev/null || { echo "$0: needs chromium (apt-get install chromium)" >&2; exit 1; }

program=${1:-}
if [ -z "$program" ]; then
  cmake --preset release > /dev/null
  cmake --build --preset release > /dev/null
  program=$PWD/build-release/quiven
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -R examples/sample-league "$scratch/league"
printf 'QuivenHtml TRUE\r\n' >> "$scratch/league/RESOURCE.DAT"
(cd "$scratch/league" && "$program" > /dev/null)
page=$scratch/league/QUIVEN.HTM

# A browser with nothing of its own to fetch, in a profile made for this run alone; the
# sandbox needs a user namespace that root in a container does not get.
browser=(chromium --headless --disable-gpu --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --user-data-dir="$scratch/profile")
[ "$(id -u)" -eq 0 ] && browser+=(--no-sandbox)

"${browser[@]}" --enable-logging=stderr --v=0 --dump-dom "file://$page" > "$scratch/dom.html" 2> "$scratch/log"
sections=$(grep -c '^<section id="node-[0-9]*"' "$scratch/dom.html" || true)
expected=$(grep -c '^\^ANS' "$scratch/league/BRSCORES.ANS")
if [ "$sections" -ne "$expected" ] || ! grep -q '</html>' "$scratch/dom.html"; then
  echo "$0: the page's DOM holds $sections of $expected sections" >&2
  exit 1
fi
if grep -E 'CONSOLE|net::ERR_|Uncaught|Failed to load' "$scratch/log" >&2; then
  echo "$0: the browser reported the errors above" >&2
  exit 1
fi

"${browser[@]}" --hide-scrollbars --window-size=900,1300 --screenshot="$scratch/web-page.png" "file://$page" \
  2> "$scratch/screenshot.log"
cp "$scratch/web-page.png" doc/web-page.png
echo "Made doc/web-page.png ($sections sections, no browser errors)"
