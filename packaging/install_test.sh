#!/usr/bin/env bash
# Installs from a build tree into a scratch prefix, checks the installed files and examples
# (systemd-analyze verify of the units, logrotate on its example) and runs the installed
# program there: on the sample league, and on the example settings.
# Arguments: CMAKE BUILD_DIR SOURCE_DIR SCRATCH.
set -uo pipefail
cmake=$1 build_dir=$2 source_dir=$3 scratch=$4
. "$source_dir/packaging/installed_files.sh"

rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
prefix=$scratch/prefix
"$cmake" --install "$build_dir" --prefix "$prefix" > "$scratch/install.log" ||
  { cat "$scratch/install.log"; echo "FAIL: cmake --install"; exit 1; }

check_installed "$prefix" "$prefix/bin/quiven"
check_units "$prefix" "$prefix/bin/quiven" "$scratch"
check_logrotate "$prefix" "$scratch"
run_league "$prefix/bin/quiven" "$source_dir/examples/sample-league/RESOURCE.DAT" \
  "$scratch/sample-league" BRSCORES.ANS BRSCORES.TXT
run_league "$prefix/bin/quiven" "$prefix/share/doc/quiven/RESOURCE.DAT" \
  "$scratch/example-settings" QUIVEN.ANS QUIVEN.TXT

if command -v mandoc > /dev/null; then
  for page in man1/quiven.1 man5/quiven-resource.5 man5/quiven-files.5; do
    mandoc -T lint "$prefix/share/man/$page.gz" || fail "the man page $page is not lint-clean"
  done
else
  missing_tools+=" mandoc (apt-get install mandoc) to lint the man pages"
fi
# Uninstalling as the README says: the files the install manifest lists, then the two
# directories of Quiven's own, leave nothing of it.
xargs -d '\n' rm -f < "$build_dir/install_manifest.txt" &&
  rmdir "$prefix/share/doc/quiven/examples" "$prefix/share/doc/quiven" ||
  fail "the install manifest does not remove the install"
left=$(find "$prefix" -type f -o -name '*quiven*')
[ -z "$left" ] || fail "uninstalling leaves:"$'\n'"$left"
finish
