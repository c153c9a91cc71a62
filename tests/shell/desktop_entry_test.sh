#!/bin/sh
# What makes the program one of the desktop's, as `cmake --install` leaves it
# in a fresh prefix: the entry in the menus and "Open With" lists, with the
# file types it opens and the command that hands it the files, the icon, and
# the vNote file type, each where the desktop looks for it and known to the
# caches the desktop reads.
# And the uninstall script takes it all away again, the caches refreshed so
# that they name the program no more, and keeps what other programs put
# there.
#   desktop_entry_test.sh validate <entry>
#   desktop_entry_test.sh install <build folder> <cmake>
#   desktop_entry_test.sh uninstall <build folder> <cmake> <uninstall script>
# Exits 77 (skipped) when a tool the check needs (desktop-file-validate, and
# for the uninstall update-mime-database and update-desktop-database) is not
# installed.
set -eu
. "$(dirname "$0")/another_program.sh"

validate() {
  if ! command -v desktop-file-validate >/dev/null 2>&1; then
    echo "desktop-file-validate (desktop-file-utils) is not installed: the desktop entry was not checked"
    exit 77
  fi
  # Errors fail the check by its exit status; warnings fail it here too.
  out=$(desktop-file-validate "$1" 2>&1) || { echo "$out"; return 1; }
  if printf '%s\n' "$out" | grep -q 'warning:'; then
    echo "$out"
    return 1
  fi
  [ -z "$out" ] || echo "$out"
}

fail() {
  echo "FAILED: $*"
  exit 1
}

# install_into_fresh_prefix <build folder> <cmake>: installs into a new
# folder, $prefix, whose "share" is $share; sets `prepare` first to put
# other programs' files there. The build folder's list of installed files is
# put back as it was at the end.
install_into_fresh_prefix() {
  build=$1
  prefix=$(mktemp -d)
  share=$prefix/share
  # The install writes its list of files over the build folder's own, which
  # may be the list of a real install that an uninstall will need.
  manifest=$build/install_manifest.txt
  if [ -f "$manifest" ]; then
    cp -p "$manifest" "$prefix.manifest"
    trap 'mv -f "$prefix.manifest" "$manifest"; rm -rf "$prefix"' EXIT
  else
    trap 'rm -f "$manifest"; rm -rf "$prefix"' EXIT
  fi
  [ -z "${prepare:-}" ] || "$prepare"
  "$2" --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1 || { cat "$prefix/install.log"; fail "cmake --install"; }
}

# Another program's desktop entry, for plain text, and file type, ".other",
# installed before this one, as in ~/.local or /usr/local.
another_program() {
  another_program_in "$share"
}

case "$1" in
validate)
  validate "$2"
  ;;
uninstall)
  for tool in update-mime-database update-desktop-database; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$tool is not installed: the caches an uninstall leaves were not checked"
      exit 77
    fi
  done
  prepare=another_program
  install_into_fresh_prefix "$2" "$3"
  # What the install made known, so that its going shows below.
  grep -q ':text/x-vnote:\*\.vnt$' "$share/mime/globs2" || fail "the install did not make *.vnt known"
  grep -q 'tessaline\.desktop' "$share/applications/mimeinfo.cache" || fail "the install did not list the program"
  if command -v gtk-update-icon-cache >/dev/null 2>&1; then
    grep -q 'tessaline' "$share/icons/hicolor/icon-theme.cache" || fail "the install did not cache the icon"
  fi
  bash "$4" "$prefix" >"$prefix/uninstall.log" 2>&1 || { cat "$prefix/uninstall.log"; fail "the uninstall script"; }
  while IFS= read -r file || [ -n "$file" ]; do
    [ ! -e "$file" ] || fail "the uninstall left ${file#"$prefix/"}"
  done <"$manifest"
  # The caches no longer name the program or its file type...
  ! grep -q 'x-vnote' "$share/mime/globs2" || fail "the file type cache still maps *.vnt to text/x-vnote"
  ! grep -q 'x-vnote' "$share/mime/mime.cache" || fail "the binary file type cache still names text/x-vnote"
  [ ! -e "$share/mime/text/x-vnote.xml" ] || fail "the file type's description is still at share/mime/text/x-vnote.xml"
  ! grep -q 'tessaline\.desktop' "$share/applications/mimeinfo.cache" \
    || fail "the handler cache still lists the program"
  if command -v gtk-update-icon-cache >/dev/null 2>&1; then
    ! grep -q 'tessaline' "$share/icons/hicolor/icon-theme.cache" || fail "the icon cache still names the program's icon"
  fi
  # ... and still name the other program's.
  grep -q ':text/x-other:\*\.other$' "$share/mime/globs2" || fail "the uninstall lost another program's file type"
  grep -q '^text/plain=.*other\.desktop;' "$share/applications/mimeinfo.cache" \
    || fail "the uninstall lost another program's entry from the handler cache"
  ;;
install)
  install_into_fresh_prefix "$2" "$3"
  entry=$share/applications/tessaline.desktop
  [ -f "$entry" ] || fail "no desktop entry at share/applications/tessaline.desktop"
  validate "$entry"
  grep -qx 'Exec=tessaline %F' "$entry" || fail "the entry does not start 'tessaline %F'"
  grep -qx 'Icon=tessaline' "$entry" || fail "the entry does not name the icon 'tessaline'"
  for type in text/plain text/rtf application/rtf text/x-vnote; do
    grep -q "^MimeType=\(.*;\)\?$type;" "$entry" || fail "the entry does not open $type"
  done
  [ -x "$prefix/bin/tessaline" ] || fail "no program at bin/tessaline"
  # The icon in each of the theme's usual sizes, each a picture of that size,
  # and a scalable one.
  for size in 16 22 24 32 48 64 128 256; do
    icon=$share/icons/hicolor/${size}x${size}/apps/tessaline.png
    [ -f "$icon" ] || fail "no icon at share/icons/hicolor/${size}x${size}/apps/tessaline.png"
    # A PNG's width and height are the two big-endian words at byte 16.
    dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{ for (i = 1; i <= NF; i++) b[n++] = $i }
      END { print b[2] * 256 + b[3] "x" b[6] * 256 + b[7] }')
    [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims pixels"
  done
  svg=$share/icons/hicolor/scalable/apps/tessaline.svg
  [ -f "$svg" ] || fail "no icon at share/icons/hicolor/scalable/apps/tessaline.svg"
  grep -q '<svg[^>]* viewBox=' "$svg" || fail "the scalable icon is no SVG picture with a view box"
  [ -f "$share/mime/packages/tessaline-vnote.xml" ] || fail "no vNote file type at share/mime/packages"
  # The caches: the desktop finds the vNote type by its extension, and the
  # program among the handlers of each type it opens.
  if command -v update-mime-database >/dev/null 2>&1; then
    grep -q ':text/x-vnote:\*\.vnt$' "$share/mime/globs2" || fail "the file type cache does not map *.vnt to text/x-vnote"
  fi
  if command -v update-desktop-database >/dev/null 2>&1; then
    for type in text/plain text/rtf application/rtf text/x-vnote; do
      grep -q "^$type=.*tessaline\.desktop;" "$share/applications/mimeinfo.cache" \
        || fail "the handler cache does not list the program for $type"
    done
  fi
  ;;
*)
  echo "usage: $0 validate <entry> | install <build folder> <cmake> | uninstall <build folder> <cmake> <script>" >&2
  exit 2
  ;;
esac
