// The program's modules: libraries of its own that it loads the first time a
// feature needs them, so that a start does not load and link the Qt libraries
// (and what they bring) that the feature alone uses.
#pragma once

#include <QString>

namespace platform {

// The module file `fileName` to load: the one beside the program, else the
// one in the installed library folder (lib/tessaline beside bin), else
// `buildPath`, where the build put it.
QString modulePath(const QString &fileName, const QString &buildPath);

// The function `entry` of the module at `path`, which then stays loaded for
// the rest of the run (its objects may live as long). nullptr, with the
// reason in `error`, when the module cannot be loaded or lacks the function.
QFunctionPointer moduleEntry(const QString &path, const char *entry, QString &error);

} // namespace platform
