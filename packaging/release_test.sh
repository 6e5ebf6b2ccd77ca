#!/usr/bin/env bash
# Builds the release package twice, with the release preset, from two copies of this source in
# two different directories, made at different times, with one SOURCE_DATE_EPOCH: the two
# .debs must be the same bytes, the program must give that date as its build date and be
# hardened, and lintian must find no error, no warning and no hardening tag in the package.
# The second copy, then made one release newer and built again (only what the version reaches is
# rebuilt), must make a package dpkg orders after it and installs over it.
# Arguments: CMAKE CPACK SOURCE_DIR SCRATCH.
set -uo pipefail
cmake=$1 cpack=$2 source_dir=$3 scratch=$4
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

for tool in lintian dpkg-deb readelf nm; do
  command -v "$tool" > /dev/null ||
    { echo "SKIP: $tool is missing to check the package (apt-get install lintian dpkg-dev binutils)"; exit 77; }
done

export SOURCE_DATE_EPOCH=1700000000
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
copies=("$scratch/one/quiven" "$scratch/second/copy-of-quiven")
for copy in "${copies[@]}"; do
  mkdir -p "$copy" &&
    tar -C "$source_dir" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$copy" -xf - ||
    { echo "FAIL: cannot copy the source to $copy"; exit 1; }
done
# As a checkout made on another day, by a user whose umask lets the group write, would be.
find "${copies[1]}" -exec touch -d '2001-02-03 04:05:06' {} + && chmod -R g+w "${copies[1]}"

# build COPY UMASK PACKAGES: only the program and its package, as the release preset makes them
# (no test), built under UMASK, the package put in PACKAGES. CPack writes the archive's members
# with the umask's modes, so the package itself is made under umask 022, as dpkg-buildpackage
# makes every package.
build() {
  local copy=$1
  (cd "$copy" && umask "$2" && "$cmake" --preset release && "$cmake" --build --preset release -j 4 &&
    umask 022 && "$cpack" --config build-release/CPackConfig.cmake -B "$3") > "$copy.log" 2>&1 ||
    { cat "$copy.log"; echo "FAIL: the release build in $copy"; return 1; }
}
build "${copies[0]}" 022 "${copies[0]}/package" & first=$!
build "${copies[1]}" 002 "${copies[1]}/package" & second=$!
wait "$first"; first_status=$?
wait "$second"; second_status=$?
[ "$first_status" -eq 0 ] && [ "$second_status" -eq 0 ] || exit 1

debs=("${copies[0]}"/package/*.deb "${copies[1]}"/package/*.deb)
[ ${#debs[@]} -eq 2 ] && [ -f "${debs[0]}" ] && [ -f "${debs[1]}" ] || { echo "FAIL: packages ${debs[*]}"; exit 1; }
if ! cmp -s "${debs[0]}" "${debs[1]}"; then
  fail "the two builds' packages differ"
  cmp "${copies[0]}/build-release/quiven" "${copies[1]}/build-release/quiven" ||
    fail "and so do the two programs"
fi

# The next release: the version one higher where it is set, and the changelog's entry for it.
newer=${copies[1]}
current=$(sed -n 's/^project(quiven VERSION \([0-9.]*\) .*/\1/p' "$newer/CMakeLists.txt")
next=${current%.*}.$((${current##*.} + 1))
sed -i "s/^project(quiven VERSION $current /project(quiven VERSION $next /" "$newer/CMakeLists.txt" &&
  awk -v next_entry="## $next (Mon, 04 Jan 2027)" '/^## / && !done { print next_entry "\n\n- The next release.\n"; done = 1 } { print }' \
    "$newer/doc/changelog.md" > "$newer/changelog.md" && mv "$newer/changelog.md" "$newer/doc/changelog.md" ||
  { echo "FAIL: cannot make release $next in $newer"; exit 1; }
build "$newer" 022 "$scratch/newer-package" || exit 1

# The build date, in --version and on the screen, is SOURCE_DATE_EPOCH's, as the compiler's
# __DATE__ and __TIME__ are.
program=${copies[0]}/build-release/quiven
build_date=$(LC_ALL=C date -u -d "@$SOURCE_DATE_EPOCH" '+%b %e %Y')
build_time=$(date -u -d "@$SOURCE_DATE_EPOCH" '+%H:%M')
version=$("$program" --version)
[[ $version == *" on $build_date"* ]] || fail "--version does not give $build_date: $version"
cp -R "$source_dir/examples/sample-league" "$scratch/sample-league" &&
  screen=$(cd "$scratch/sample-league" && "$program" < /dev/null) ||
  fail "the program does not run on the sample league"
[[ $screen == *"Compiled on: $build_date at $build_time"* ]] ||
  fail "the screen does not give $build_date at $build_time"

# The hardening, seen in the program itself: a position-independent executable, full RELRO
# (bound at start, then read-only), the stack protector and fortified calls.
headers=$(readelf --file-header --program-headers --dynamic --wide "$program")
grep -q 'Type: *DYN' <<< "$headers" && grep -q 'FLAGS_1.*PIE' <<< "$headers" || fail "the program is no PIE"
grep -q 'GNU_RELRO' <<< "$headers" && grep -q 'BIND_NOW' <<< "$headers" || fail "the program has no full RELRO"
symbols=$(nm --dynamic --undefined-only "$program")
grep -q '__stack_chk_fail' <<< "$symbols" || fail "the program has no stack protector"
grep -q '__[a-z]*_chk@' <<< "$symbols" || fail "the program calls no fortified function"

# The newer package is ordered after this one and replaces it: installed over it in a scratch
# root, dpkg knows the newer version alone and the program it put in place says so.
newer_deb=$(echo "$scratch"/newer-package/*.deb)
old_version=$(dpkg-deb -f "${debs[0]}" Version) new_version=$(dpkg-deb -f "$newer_deb" Version)
[ "$old_version" = "$current" ] && [ "$new_version" = "$next" ] ||
  fail "the packages are versions $old_version and $new_version, not $current and $next"
dpkg --compare-versions "$new_version" gt "$old_version" || fail "dpkg does not order $new_version after $old_version"
root=$scratch/dpkg-root
admin=$root/var/lib/dpkg
rm -rf "$root" && mkdir -p "$admin/info" "$admin/updates" "$admin/triggers" && touch "$admin/status" || exit 1
install_deb() {
  # The scratch root holds none of the package's dependencies.
  dpkg --root="$root" --log="$scratch/dpkg.log" --force-depends --force-not-root -i "$1" > "$scratch/dpkg.out" 2>&1 ||
    fail "dpkg cannot install $1: $(cat "$scratch/dpkg.out")"
}
install_deb "${debs[0]}"
install_deb "$newer_deb"
installed=$(dpkg-query --admindir="$admin" -W -f='${Version} ${db:Status-Abbrev}' quiven)
[ "$installed" = "$next ii " ] || fail "after the upgrade dpkg knows quiven as \"$installed\", not \"$next ii \""
"$root/usr/bin/quiven" --version | head -n 1 | grep -q "^quiven $next (commit " ||
  fail "the upgraded program is not $next: $("$root/usr/bin/quiven" --version)"
zcat "$root/usr/share/doc/quiven/changelog.gz" | head -n 1 | grep -qF "quiven ($next) " ||
  fail "the upgraded changelog does not start with $next"

# Information tags are shown too (-I): the hardening ones are among them.
report=$(lintian -I "${debs[0]}" 2> "$scratch/lintian.errors")
status=$?
echo "$report"
[ "$status" -eq 0 ] || [ -n "$report" ] || fail "lintian failed: $(cat "$scratch/lintian.errors")"
[ -z "$(grep -E '^[EW]: |hardening' <<< "$report")" ] || fail "lintian reports errors, warnings or hardening tags"
exit "$failed"
