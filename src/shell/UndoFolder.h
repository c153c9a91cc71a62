// The undo folder: "Tessaline Files" in the temporary folder, holding the undo
// level files "0" to "9". The application removes them when it quits.
#pragma once

#include <QString>

namespace UndoFolder {

inline const QString kFolderName = QStringLiteral("Tessaline Files");

// The undo folder's path inside the given temporary folder.
QString path(const QString &temporaryFolder);

// Deletes "0" to "9" (each missing one passed over), yielding to the event
// loop after each, then the folder itself. Nothing when the folder is absent;
// failures are ignored and nothing is reported.
void removeLevels(const QString &temporaryFolder);

} // namespace UndoFolder
