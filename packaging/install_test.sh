#!/usr/bin/env bash
# Installs from a build tree into a scratch prefix and runs the installed program there: on
# the sample league, and on the example settings. Arguments: CMAKE BUILD_DIR SOURCE_DIR SCRATCH.
set -uo pipefail
cmake=$1 build_dir=$2 source_dir=$3 scratch=$4
. "$source_dir/packaging/installed_files.sh"

rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
prefix=$scratch/prefix
"$cmake" --install "$build_dir" --prefix "$prefix" > "$scratch/install.log" ||
  { cat "$scratch/install.log"; echo "FAIL: cmake --install"; exit 1; }

check_installed "$prefix" "$prefix/bin/quiven"
run_league "$prefix/bin/quiven" "$source_dir/examples/sample-league/RESOURCE.DAT" \
  "$scratch/sample-league" BRSCORES.ANS BRSCORES.TXT
run_league "$prefix/bin/quiven" "$prefix/share/doc/quiven/RESOURCE.DAT" \
  "$scratch/example-settings" QUIVEN.ANS QUIVEN.TXT

if command -v mandoc > /dev/null; then
  mandoc -T lint "$prefix/share/man/man1/quiven.1" || fail "the man page is not lint-clean"
  mandoc -T utf8 "$prefix/share/man/man1/quiven.1" | grep -q "Quiven 1\.8" ||
    fail "the man page does not name the version"
elif [ "$failed" -eq 0 ]; then
  echo "SKIP: everything else passed, but mandoc is missing to lint the man page" \
    "(apt-get install mandoc)"
  exit 77
fi
exit "$failed"
