#!/usr/bin/env bash
# Makes the .deb from a build tree, then checks its fields and that it holds exactly the
# installed files, and runs the program unpacked from it on the sample league.
# Arguments: CPACK BUILD_DIR SOURCE_DIR SCRATCH.
set -uo pipefail
cpack=$1 build_dir=$2 source_dir=$3 scratch=$4
. "$source_dir/packaging/installed_files.sh"

for tool in dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" > /dev/null ||
    { echo "SKIP: $tool is missing to make the .deb (apt-get install dpkg-dev file)"; exit 77; }
done

rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
"$cpack" --config "$build_dir/CPackConfig.cmake" -G DEB -B "$scratch" > "$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; echo "FAIL: cpack"; exit 1; }
debs=("$scratch"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made ${debs[*]}"; exit 1; }
deb=${debs[0]}
# The release the build tree was configured for, which names the package and is its version.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
[ -n "$version" ] || fail "the build tree's CMakeCache.txt gives no project version"
[ "$(basename "$deb")" = "quiven_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "the package is named $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quiven ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[[ $(field Depends) =~ (^|, )libc6\ \(\>=\ [0-9.]+\) ]] || fail "Depends: $(field Depends)"
[[ $(field Depends) =~ (^|, )libsqlite3-0\ \(\>=\ 3\.31\) ]] || fail "Depends: $(field Depends)"
[ -n "$(field Description)" ] || fail "no Description"

# Exactly the installed files, under /usr, with their directories and nothing else.
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
expected=$(printf './usr/%s\n' "${installed_files[@]}" | sort)
[ "$listed" = "$expected" ] || fail "the package holds:"$'\n'"$listed"$'\n'"not:"$'\n'"$expected"

dpkg-deb -x "$deb" "$scratch/root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
check_installed "$scratch/root/usr" /usr/bin/quiven
check_units "$scratch/root/usr" /usr/bin/quiven "$scratch"
run_league "$scratch/root/usr/bin/quiven" "$source_dir/examples/sample-league/RESOURCE.DAT" \
  "$scratch/sample-league" BRSCORES.ANS BRSCORES.TXT
finish
