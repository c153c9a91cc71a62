#!/bin/sh
# The uninstall script, after installs into two prefixes: uninstalling the
# first leaves nothing of it (no file, no folder the install made, not the
# caches' mention of the program) and the folders that were there before it,
# even empty ones, and leaves the install in the other prefix whole; an
# install over an earlier one in the same prefix is taken away whole too.
#   uninstall_test.sh <build folder> <cmake> <uninstall script>
set -eu
. "$(dirname "$0")/another_program.sh"
build=$1
cmake=$2
uninstall=$3

fail() {
  echo "FAILED: $*"
  exit 1
}

work=$(mktemp -d)
# The installs write their list of files over the build folder's own, which
# may be the list of a real install: it is put back at the end.
manifest=$build/install_manifest.txt
if [ -f "$manifest" ]; then
  cp -p "$manifest" "$work/manifest"
  trap 'mv -f "$work/manifest" "$manifest"; rm -rf "$work"' EXIT
else
  trap 'rm -f "$manifest"; rm -rf "$work"' EXIT
fi

# tree PREFIX: every path under the prefix with its kind, and each file's
# checksum.
tree() {
  (cd "$1" && find . -printf '%y %p\n' | LC_ALL=C sort && find . -type f -exec md5sum {} + | LC_ALL=C sort -k 2)
}

install_into() {
  "$cmake" --install "$build" --prefix "$1" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install --prefix $1"; }
}

uninstall_from() {
  bash "$uninstall" "$1" >"$work/uninstall.log" 2>&1 || { cat "$work/uninstall.log"; fail "the uninstall of $1"; }
  grep -qF "Uninstalled Tessaline from $1." "$work/uninstall.log" \
    || { cat "$work/uninstall.log"; fail "the uninstall did not say it acted on $1"; }
}

# A fresh prefix, as /usr/local on a new system.
fresh=$work/fresh
mkdir "$fresh"
# A prefix in use, as ~/.local: another program's entry, file type and icon
# theme, with their caches, and some of the folders the install puts files
# in already there, one of them empty.
used=$work/used
share=$used/share
mkdir -p "$used/bin" "$used/lib" "$share/applications" "$share/mime/packages" "$share/icons/hicolor/48x48/apps"
another_program_in "$share"
printf '#!/bin/sh\n' >"$used/bin/other"
! command -v update-mime-database >/dev/null 2>&1 || update-mime-database "$share/mime"
! command -v update-desktop-database >/dev/null 2>&1 || update-desktop-database -q "$share/applications"
! command -v gtk-update-icon-cache >/dev/null 2>&1 || gtk-update-icon-cache -q -f -t "$share/icons/hicolor"
fresh_before=$(tree "$fresh")
used_before=$(tree "$used")

# The fresh prefix first: the build folder's list then names only the other.
install_into "$fresh"
install_into "$used"
install_into "$used" # again, over the first
[ -x "$fresh/bin/tessaline" ] && [ -x "$used/bin/tessaline" ] || fail "an install put no program in place"
used_installed=$(tree "$used")

uninstall_from "$fresh"
[ "$(tree "$fresh")" = "$fresh_before" ] \
  || fail "the uninstall left in the fresh prefix: $(cd "$fresh" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')"
[ "$(tree "$used")" = "$used_installed" ] || fail "uninstalling the fresh prefix changed the install in the other"

uninstall_from "$used"
if [ "$(tree "$used")" != "$used_before" ]; then
  printf '%s\n' "$used_before" >"$work/before"
  tree "$used" >"$work/after"
  diff "$work/before" "$work/after" || true
  fail "the prefix in use is not as it was before the installs (above: < before, > after)"
fi
