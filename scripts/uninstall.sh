#!/usr/bin/env bash
# Removes what `cmake --install` put in one prefix, by the record the install
# kept there (share/tessaline/install-manifest.txt): its files, then the
# folders it made once they are empty. Refreshes the desktop's caches in that
# prefix as the install did, so that neither the vNote file type nor the
# "Open With" lists name the program any more. An install into another
# prefix is left whole. Leaves the notes and settings where they are.
#   uninstall.sh [prefix]
# The prefix is /usr/local when run as root, else ~/.local, unless named.
set -euo pipefail

if (($# > 1)); then
  echo "usage: $0 [prefix]" >&2
  exit 2
fi
if (($# == 1)); then
  prefix=$1
elif [ "$(id -u)" -eq 0 ]; then
  prefix=/usr/local
else
  prefix=$HOME/.local
fi
record_path=share/tessaline/install-manifest.txt
if [ ! -f "$prefix/$record_path" ]; then
  echo "Nothing to uninstall in $prefix: no install of Tessaline recorded there ($prefix/$record_path)." >&2
  exit 1
fi
prefix=$(cd "$prefix" && pwd)
record=$prefix/$record_path

files=() folders=() caches=()
while IFS= read -r line || [ -n "$line" ]; do
  kind=${line%% *}
  path=${line#* }
  case $kind in
  file | folder | cache) ;;
  *) continue ;; # the heading, or a line of another kind
  esac
  # Only paths inside the prefix.
  case /$path/ in
  //* | */../* | */./*)
    echo "Skipped \"$path\" in the record: not a path inside the prefix." >&2
    continue
    ;;
  esac
  case $kind in
  file) files+=("$path") ;;
  folder) folders+=("$path") ;;
  cache) caches+=("$path") ;;
  esac
done <"$record"

for path in ${files[@]+"${files[@]}"}; do
  rm -f -- "$prefix/$path"
done

# The install's own refresh (see the top CMakeLists.txt), each tool only
# where it is installed.
share=$prefix/share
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

# A cache the install's refresh made in a folder of its own describes
# nothing once no other program's file type or desktop entry is left for it.
for path in ${caches[@]+"${caches[@]}"}; do
  case $path in
  share/mime/*)
    [ -n "$(find "$share/mime/packages" -type f -print -quit 2>/dev/null)" ] || rm -f -- "$prefix/$path"
    ;;
  share/applications/*)
    [ -n "$(find "$share/applications" -name '*.desktop' -print -quit 2>/dev/null)" ] || rm -f -- "$prefix/$path"
    ;;
  esac
done

# The folders the install made, the deepest first, each once it is empty: a
# folder that holds something else now is kept.
kept=()
while IFS= read -r path; do
  [ -n "$path" ] && [ -d "$prefix/$path" ] || continue
  rmdir -- "$prefix/$path" 2>/dev/null || kept+=("$path")
done < <(printf '%s\n' ${folders[@]+"${folders[@]}"} | LC_ALL=C sort -r)

echo "Uninstalled Tessaline from $prefix."
if ((${#kept[@]})); then
  echo "Kept these folders the install made, which now hold other files: ${kept[*]}"
fi
