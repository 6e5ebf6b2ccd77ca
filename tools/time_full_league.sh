#!/usr/bin/env bash
# Times the whole program on a full league (255 nodes of 25 empires, both bulletins, about
# 2 MB; then again with the web page, 1.5 MB more) against a process that only reads the same
# inputs and writes the same bytes, on tmpfs where a flush costs nothing. Needs hyperfine;
# builds the benchmark preset first.
#
#   tools/time_full_league.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-200}
cmake --preset benchmark >/dev/null
cmake --build build-benchmark --target quiven make_full_league read_and_write_baseline >/dev/null
bin=$PWD/build-benchmark
league=$(mktemp -d /dev/shm/quiven-timing.XXXXXX)
trap 'rm -rf "$league"' EXIT
"$bin/tools/make_full_league" "$league"
cd "$league"
"$bin/quiven" >/dev/null
mkdir made && cp BRSCORES.ANS BRSCORES.TXT made/
hyperfine --warmup 20 --runs "$runs" -N \
  "$bin/tools/read_and_write_baseline made/BRSCORES.ANS BRSCORES.ANS made/BRSCORES.TXT BRSCORES.TXT" \
  "$bin/quiven"
cmp made/BRSCORES.ANS BRSCORES.ANS && cmp made/BRSCORES.TXT BRSCORES.TXT

echo 'QuivenHtml TRUE' >>RESOURCE.DAT
"$bin/quiven" >/dev/null
cp QUIVEN.HTM made/
hyperfine --warmup 20 --runs "$runs" -N \
  "$bin/tools/read_and_write_baseline made/BRSCORES.ANS BRSCORES.ANS made/BRSCORES.TXT BRSCORES.TXT made/QUIVEN.HTM QUIVEN.HTM" \
  "$bin/quiven"
cmp made/QUIVEN.HTM QUIVEN.HTM
