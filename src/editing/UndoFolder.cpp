#include "editing/UndoFolder.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "store/NoteBody.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace editing::UndoFolder {

namespace {

// The notes folder's identity, when it exists (looked up without creating it).
bool isNotesFolder(const struct stat &folder)
{
    const QString notes = QDir(platform::preferencesFolder()).filePath(store::kNoteFolderName);
    struct stat st {};
    if (::stat(QFile::encodeName(notes).constData(), &st) != 0)
        return false;
    return st.st_dev == folder.st_dev && st.st_ino == folder.st_ino;
}

// Opens the undo folder itself, never a link in its place; -1 unless it is a
// folder owned by us that is not the notes folder.
int openOwnFolder(const QString &folder, bool privateOnly)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    const bool ours = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
                      && (!privateOnly || (st.st_mode & 077) == 0) && !isNotesFolder(st);
    if (!ours) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A level's temporary file, left by a run that ended while it wrote the
// level: the level's digit with our temporaries' mark, or, from an older
// version, the digit, a dot and six letters. The folder is ours alone.
bool isLevelTemporary(const char *name)
{
    const size_t length = std::strlen(name);
    if (length == 0 || name[0] < '0' || name[0] > '9')
        return false;
    if (platform::temporaryTargetLength(name, length) == 1)
        return true;
    if (length != 8 || name[1] != '.')
        return false;
    return std::all_of(name + 2, name + 8, [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

void removeLevelTemporaries(int folder)
{
    const int listing = ::dup(folder); // closedir() closes it
    DIR *dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return;
    }
    QList<QByteArray> temporaries;
    while (const dirent *entry = ::readdir(dir))
        if (isLevelTemporary(entry->d_name))
            temporaries << QByteArray(entry->d_name);
    ::closedir(dir);
    for (const QByteArray &name : temporaries)
        ::unlinkat(folder, name.constData(), 0);
}

// Removes the levels and their leftover temporaries, then the folder when
// that left it empty.
void removeFolder(const QString &folder, bool yield)
{
    const int fd = openOwnFolder(folder, false);
    if (fd < 0)
        return;
    // Each entry is unlinked relative to the folder we opened and checked, so
    // a link named like a level goes, and its target stays.
    for (int i = 0; i <= 9; ++i) {
        ::unlinkat(fd, QByteArray::number(i).constData(), 0);
        if (yield)
            QCoreApplication::processEvents();
    }
    removeLevelTemporaries(fd);
    ::close(fd);
    ::rmdir(QFile::encodeName(folder).constData());
}

QString folderOf(const QString &temporaryFolder, const QString &instanceName)
{
    return QDir(temporaryFolder).filePath(instanceName + kFolderSuffix);
}

} // namespace

QString path(const QString &temporaryFolder)
{
    return folderOf(temporaryFolder, platform::instanceName());
}

QString create(const QString &temporaryFolder)
{
    if (temporaryFolder.isEmpty())
        return {};
    const QString folder = path(temporaryFolder);
    // mkdir never follows a link standing at the path: it fails with EEXIST.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return {};
    const int fd = openOwnFolder(folder, true);
    if (fd < 0)
        return {};
    ::close(fd);
    return folder;
}

void removeLevels(const QString &temporaryFolder)
{
    if (!temporaryFolder.isEmpty())
        removeFolder(path(temporaryFolder), true);
}

QStringList owners(const QString &temporaryFolder)
{
    if (temporaryFolder.isEmpty())
        return {};
    // Matched by hand: a name filter would have Qt build a regular
    // expression at every start.
    QStringList names;
    const QStringList entries =
        QDir(temporaryFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString &entry : entries) {
        if (!entry.startsWith(QLatin1String("tessaline-")) || !entry.endsWith(kFolderSuffix))
            continue;
        const QString name = entry.chopped(kFolderSuffix.size());
        if (name.size() == platform::kInstanceNameLength)
            names << name;
    }
    return names;
}

void removeLeftOver(const QString &temporaryFolder, const QString &instanceName)
{
    if (!temporaryFolder.isEmpty() && !instanceName.isEmpty())
        removeFolder(folderOf(temporaryFolder, instanceName), false);
}

} // namespace editing::UndoFolder
