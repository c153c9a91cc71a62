// The undo folder: a private folder of our own in the temporary folder,
// holding the undo level files "0" to "9". The application removes them when
// it quits. The folder has a name of its own, so it can never be the notes
// folder, and it is only ever used as a real folder of ours: a link in its
// place, or inside it, is never followed.
#pragma once

#include <QString>

namespace UndoFolder {

inline const QString kFolderName = QStringLiteral("tessaline-undo");

// The undo folder's path inside the given temporary folder.
QString path(const QString &temporaryFolder);

// Creates the undo folder with mode 0700 when missing and returns its path.
// Empty when the temporary folder is empty, or when what stands at that path
// is not a real folder of ours closed to others (a symbolic link, another
// user's folder, a file) or is the notes folder.
QString create(const QString &temporaryFolder);

// Deletes the level files "0" to "9" present in the undo folder (each missing
// one passed over), yielding to the event loop after each, then the folder
// itself when that left it empty. A level that is a link is removed itself;
// what it points to is never touched. Nothing when the folder is absent, is a
// link, is not ours or is the notes folder; failures are otherwise ignored and
// nothing is reported.
void removeLevels(const QString &temporaryFolder);

} // namespace UndoFolder
