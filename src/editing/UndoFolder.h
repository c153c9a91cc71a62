// The undo folder: a private folder of this instance in the temporary folder,
// holding the undo level files "0" to "9". The application removes it when
// it quits, and at start-up removes those of instances no longer running.
// It is named after the instance (platform::instanceName()), so copies of the
// program kept apart by their config folders never share one, and it can
// never be the notes folder; it is only ever used as a real folder of ours:
// a link in its place, or inside it, is never followed.
#pragma once

#include <QString>
#include <QStringList>

namespace editing::UndoFolder {

// What follows the instance's name in its undo folder's name.
inline const QString kFolderSuffix = QStringLiteral(".undo");

// This instance's undo folder's path inside the given temporary folder.
QString path(const QString &temporaryFolder);

// Creates the undo folder with mode 0700 when missing and returns its path.
// Empty when the temporary folder is empty, or when what stands at that path
// is not a real folder of ours closed to others (a symbolic link, another
// user's folder, a file) or is the notes folder.
QString create(const QString &temporaryFolder);

// Deletes the level files "0" to "9" present in the undo folder (each missing
// one passed over), yielding to the event loop after each, and the temporary
// files a level was being written to when a run ended, then the folder
// itself when that left it empty. A level that is a link is removed itself;
// what it points to is never touched. Nothing when the folder is absent, is a
// link, is not ours or is the notes folder; failures are otherwise ignored and
// nothing is reported.
void removeLevels(const QString &temporaryFolder);

// The instance names of the undo folders in the temporary folder (this
// instance's among them when it has one).
QStringList owners(const QString &temporaryFolder);
// Removes the named instance's undo folder as removeLevels() does, without
// yielding: for an instance that is no longer running.
void removeLeftOver(const QString &temporaryFolder, const QString &instanceName);

} // namespace editing::UndoFolder
