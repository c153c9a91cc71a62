// Where the resource forks of files from older Macs are found as they reach
// Linux: inside an AppleDouble companion ("._name" beside the file, or under
// a "__MACOSX" folder as unpacked archives leave it), or as a file holding a
// raw resource fork. The fork itself is read by platform::ResourceFork.
#pragma once

#include "platform/ResourceFork.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace interchange {

// Where the resource fork of `path` may be kept, in the order they are tried:
// the companion "._name" beside it, then "__MACOSX/.../._name" in the
// folders above it (the layout unpacked archives have), then the file itself.
QStringList resourceForkCandidates(const QString &path);

// The resource fork of the file at `path`, or nothing when it has none.
std::optional<platform::ResourceFork> openResourceFork(const QString &path);

} // namespace interchange
