#!/usr/bin/env bash
# Renders the sample league's web page, as the program writes it with QuivenHtml TRUE, in
# headless Chromium through puppeteer-core (testing/browser): its first screen at a desktop's
# 1280x900 to doc/web-page.png and on a phone (390x844, touch, device scale 2) to
# doc/web-page-phone.png, each after checking that the page loads with no error: its DOM holds
# every node's section, and the browser logs no console message and no failed load. Needs
# Debian's chromium and node with npm; the pinned checkers are installed with npm ci into the
# release build's tree. tools/make_pictures.sh runs it with the program it built.
#   tools/render_page.sh [PROGRAM]     (default: the release build's program)
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in chromium node npm; do
  command -v "$tool" > /dev/null || { echo "$0: needs $tool (apt-get install chromium nodejs)" >&2; exit 1; }
done

program=${1:-}
if [ -z "$program" ]; then
  cmake --preset release > /dev/null
  cmake --build --preset release > /dev/null
  program=$PWD/build-release/quiven
fi
work=$PWD/build-release/web-page-checks
testing/browser/web_page_checks.sh install "$work" "$PWD" > /dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -R examples/sample-league "$scratch/league"
printf 'QuivenHtml TRUE\r\n' >> "$scratch/league/RESOURCE.DAT"
(cd "$scratch/league" && "$program" > /dev/null)
sections=$(grep -c '^\^ANS' "$scratch/league/BRSCORES.ANS")

CHECKERS=$work/checkers node testing/browser/screenshot_page.mjs "$(command -v chromium)" \
  "$scratch/league/QUIVEN.HTM" "$sections" doc/web-page.png doc/web-page-phone.png
