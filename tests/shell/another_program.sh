# Sourced by the install tests: puts another program's desktop entry, file
# type and icon theme index into the share folder $1, as a prefix in use
# holds them (the caches are left to the caller).
another_program_in() {
  mkdir -p "$1/applications" "$1/mime/packages" "$1/icons/hicolor"
  printf '%s\n' '[Desktop Entry]' 'Type=Application' 'Name=Other' 'Exec=other %F' \
    'MimeType=text/plain;text/x-other;' >"$1/applications/other.desktop"
  cat >"$1/mime/packages/other.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="text/x-other"><comment>Other</comment><glob pattern="*.other"/></mime-type>
</mime-info>
XML
  # A theme folder with its index, which the install's refresh caches.
  printf '%s\n' '[Icon Theme]' 'Name=Hicolor' 'Directories=48x48/apps' '' '[48x48/apps]' 'Size=48' \
    >"$1/icons/hicolor/index.theme"
}
