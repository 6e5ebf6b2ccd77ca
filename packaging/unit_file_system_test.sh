#!/usr/bin/env bash
# Runs `quiven --check` and a night with the example settings' suggestions taken (a bulletin in
# the board's text directory, the page in the web root) under the installed service's file
# system, as systemd would make it: in a private mount namespace, every mount read-only but the
# unit's ReadWritePaths=, its WorkingDirectory= holding a copy of the sample league. Both must
# pass; with the game's directory alone writable, both must fail, "Read-only file system".
# Arguments: CMAKE BUILD_DIR SOURCE_DIR SCRATCH.
set -uo pipefail
cmake=$1 build_dir=$2 source_dir=$3 scratch=$4
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

[ "$(id -u)" = 0 ] || { echo "SKIP: making the service's mounts needs root"; exit 77; }
unshare --mount --propagation private true 2> /dev/null ||
  { echo "SKIP: this machine lets no private mount namespace be made (unshare)"; exit 77; }

rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
prefix=$scratch/prefix
"$cmake" --install "$build_dir" --prefix "$prefix" > "$scratch/install.log" ||
  { cat "$scratch/install.log"; echo "FAIL: cmake --install"; exit 1; }
unit=$prefix/share/doc/quiven/examples/quiven.service
game=$(sed -n 's/^WorkingDirectory=//p' "$unit")
read -r -a writable <<< "$(sed -n 's/^ReadWritePaths=//p' "$unit")"
[ -n "$game" ] && [ ${#writable[@]} -gt 1 ] || { echo "FAIL: the unit names $game and ${writable[*]}"; exit 1; }

# The example's settings, with the suggestions of its comments taken.
sed -e 's|^QuivenAnsi .*|QuivenAnsi      "/home/bbs/text/QUIVEN.ANS"|' \
  -e 's|^QuivenHtml .*|QuivenHtml      "/var/www/html/scores.htm"|' \
  "$prefix/share/doc/quiven/RESOURCE.DAT" > "$scratch/RESOURCE.DAT"

# in_service_mounts PATHS... -- COMMAND: COMMAND in a private mount namespace where /home and
# /var are empty scratch trees holding the game's directory (the sample league and the
# settings) and every directory of the unit's ReadWritePaths=, every mount is read-only but
# PATHS, and /tmp is private.
in_service_mounts() {
  local paths=()
  while [ "$1" != -- ]; do paths+=("${1#-}"); shift; done
  shift
  local made=("${writable[@]#-}")
  unshare --mount --propagation private bash -s -- "$source_dir" "$scratch" "$game" "$@" "${paths[@]/#/PATH=}" \
    "${made[@]/#/MADE=}" <<'IN_NAMESPACE'
set -u
source_dir=$1 scratch=$2 game=$3
shift 3
command=() paths=() made=()
for word in "$@"; do
  case $word in
    PATH=*) paths+=("${word#PATH=}") ;;
    MADE=*) made+=("${word#MADE=}") ;;
    *) command+=("$word") ;;
  esac
done
# The checkout and the scratch tree may lie under /home, /var or /tmp, which the empty trees
# below hide: they are held at /mnt meanwhile and put back at their own paths.
holding=/mnt
mount -t tmpfs -o mode=755 tmpfs "$holding" && mkdir "$holding/source" "$holding/scratch" &&
  mount --bind "$source_dir" "$holding/source" && mount --bind "$scratch" "$holding/scratch" || exit 3
for top in /home /var /tmp; do mount -t tmpfs -o mode=755 tmpfs "$top" || exit 3; done
mkdir -p "$source_dir" "$scratch" && mount --bind "$holding/source" "$source_dir" &&
  mount --bind "$holding/scratch" "$scratch" || exit 3
# The program and the settings, where the service finds them.
mount -o remount,bind,ro "$scratch" || exit 3
mkdir -p "$game" "${made[@]}" && cp -R "$source_dir/examples/sample-league/." "$game/" &&
  cp "$scratch/RESOURCE.DAT" "$game/RESOURCE.DAT" || exit 3
for path in "${paths[@]}"; do mount --bind "$path" "$path" || exit 3; done
# ProtectSystem=strict and ProtectHome=read-only: every other mount read-only.
while read -r _ mount_point _; do
  mount_point=$(printf '%b' "$mount_point")
  case $mount_point in /proc* | /sys* | /dev*) continue ;; esac
  keep=0
  for path in "${paths[@]}"; do [ "$mount_point" = "$path" ] && keep=1; done
  [ "$keep" = 1 ] || mount -o remount,bind,ro "$mount_point" 2> /dev/null
done < /proc/self/mounts
touch "$game/.writable" 2> /dev/null && rm "$game/.writable" || { echo "the game's directory is read-only"; exit 3; }
touch /etc/.quiven-test 2> /dev/null && { rm -f /etc/.quiven-test; echo "/etc is writable"; exit 3; }
cd "$game" && "${command[@]}"
status=$?
ls /home/bbs/text /var/www/html 2> /dev/null | sed 's/^/listed: /'
exit $status
IN_NAMESPACE
}

program=$prefix/bin/quiven
output=$(in_service_mounts "${writable[@]}" -- "$program" --check 2>&1)
status=$?
[ "$status" = 0 ] || fail "--check under the unit's mounts: status $status: $output"
grep -qx "ANSI bulletin: /home/bbs/text/QUIVEN.ANS: can be written" <<< "$output" &&
  grep -qx "Web page: /var/www/html/scores.htm: can be written" <<< "$output" ||
  fail "--check does not find the text directory and the web root writable: $output"
output=$(in_service_mounts "${writable[@]}" -- "$program" -q 2>&1)
status=$?
[ "$status" = 0 ] || fail "a night under the unit's mounts: status $status: $output"
grep -qx "listed: QUIVEN.ANS" <<< "$output" && grep -qx "listed: scores.htm" <<< "$output" ||
  fail "the night wrote no bulletin in the text directory or no page in the web root: $output"

# The unit as it was, the game's directory alone writable: both say so, and the night fails.
output=$(in_service_mounts "$game" -- "$program" --check 2>&1)
status=$?
[ "$status" = 1 ] && grep -q "/home/bbs/text/QUIVEN.ANS: cannot be written: Read-only file system" <<< "$output" ||
  fail "--check with the game's directory alone writable: status $status: $output"
output=$(in_service_mounts "$game" -- "$program" -q 2>&1)
status=$?
[ "$status" = 1 ] && grep -q "Read-only file system" <<< "$output" ||
  fail "a night with the game's directory alone writable: status $status: $output"
exit "$failed"
