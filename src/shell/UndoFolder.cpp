/*
 * Locates and empties the undo folder in a temporary folder.
 */
#include "shell/UndoFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace UndoFolder {

QString path(const QString &temporaryFolder)
{
    return QDir(temporaryFolder).filePath(kFolderName);
}

void removeLevels(const QString &temporaryFolder)
{
    if (temporaryFolder.isEmpty())
        return;
    const QString folder = path(temporaryFolder);
    if (!QFileInfo(folder).isDir())
        return;
    QDir dir(folder);
    for (int i = 0; i <= 9; ++i) {
        QFile::remove(dir.filePath(QString::number(i)));
        QCoreApplication::processEvents();
    }
    // rmdir removes only an empty folder, so any file besides the ten level files leaves the
    // folder in place.
    QDir().rmdir(folder);
}

} // namespace UndoFolder
