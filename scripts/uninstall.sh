#!/usr/bin/env bash
# Removes what `cmake --install` put in place, by the list of files the
# install kept in the build folder (./build-run unless another is named),
# then refreshes the desktop's caches in that prefix as the install did, so
# that neither the vNote file type nor the "Open With" lists name the program
# any more. Leaves the notes and settings where they are.
#   uninstall.sh [build folder]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build-run}
manifest=$build/install_manifest.txt
if [ ! -f "$manifest" ]; then
  echo "Nothing to uninstall: $manifest, the list an install leaves, is not there." >&2
  exit 1
fi

# The "share" folder of each prefix the list names, found by the desktop
# entry's place in it. (The list's last line has no line end.)
shares=()
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  case $file in
  */share/applications/tessaline.desktop) shares+=("${file%/applications/tessaline.desktop}") ;;
  esac
  rm -f -- "$file"
done <"$manifest"

# The install's own refresh (see the top CMakeLists.txt), each tool only
# where it is installed.
for share in ${shares[@]+"${shares[@]}"}; do
  if command -v update-mime-database >/dev/null 2>&1 && [ -d "$share/mime/packages" ]; then
    update-mime-database "$share/mime"
  fi
  if command -v update-desktop-database >/dev/null 2>&1 && [ -d "$share/applications" ]; then
    update-desktop-database -q "$share/applications"
  fi
  if command -v gtk-update-icon-cache >/dev/null 2>&1 && [ -f "$share/icons/hicolor/index.theme" ]; then
    # Forced: a cache written in the same second as the removal looks up to
    # date by its time stamp and would otherwise be kept.
    gtk-update-icon-cache -q -f -t "$share/icons/hicolor"
  fi
done
echo "Uninstalled the files listed in $manifest."
