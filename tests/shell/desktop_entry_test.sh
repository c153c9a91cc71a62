#!/bin/sh
# What makes the program one of the desktop's, as `cmake --install` leaves it
# in a fresh prefix: the entry in the menus and "Open With" lists, with the
# file types it opens and the command that hands it the files, the icon, and
# the vNote file type, each where the desktop looks for it and known to the
# caches the desktop reads.
#   desktop_entry_test.sh validate <entry>
#   desktop_entry_test.sh install <build folder> <cmake>
# Exits 77 (skipped) when desktop-file-validate is not installed.
set -eu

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

case "$1" in
validate)
  validate "$2"
  ;;
install)
  build=$2 cmake=$3
  prefix=$(mktemp -d)
  # The install writes its list of files over the build folder's own, which
  # may be the list of a real install that an uninstall will need.
  manifest=$build/install_manifest.txt
  if [ -f "$manifest" ]; then
    cp -p "$manifest" "$prefix.manifest"
    trap 'mv -f "$prefix.manifest" "$manifest"; rm -rf "$prefix"' EXIT
  else
    trap 'rm -f "$manifest"; rm -rf "$prefix"' EXIT
  fi
  "$cmake" --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1 || { cat "$prefix/install.log"; fail "cmake --install"; }
  share=$prefix/share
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
  echo "usage: $0 validate <entry> | install <build folder> <cmake>" >&2
  exit 2
  ;;
esac
