#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

QString preferencesFolder()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QDir().mkpath(path);
    return path;
}

namespace {

// A folder we may keep private files in: a real folder (not a link), ours,
// and closed to group and others.
bool isPrivateFolder(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

} // namespace

QString temporaryFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime))
        return runtime;

    const QString path = QDir::tempPath() + QStringLiteral("/tessaline-") + QString::number(::geteuid());
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(path) ? path : QString();
}

bool moveToTrash(const QString &path)
{
    // The Trash lives in the data folder. When it cannot be set up there, Qt
    // 6.4 moves the file into the working folder and reports success: such a
    // Trash is refused here.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || !QDir().mkpath(data + QStringLiteral("/Trash")))
        return false;
    return QFile::moveToTrash(path);
}

namespace {
std::optional<QString> &resourcesOverride()
{
    static std::optional<QString> path;
    return path;
}
} // namespace

QString resourcesFolder()
{
    if (resourcesOverride())
        return QFileInfo(*resourcesOverride()).isDir() ? *resourcesOverride() : QString();
    const QString base = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (base.isEmpty())
        return {};
    for (const QString &candidate : {base + QStringLiteral("/resources"),
                                     base + QStringLiteral("/../share/tessaline/resources")}) {
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    }
    return {};
}

void setResourcesFolderForTesting(const QString &path)
{
    if (path.isEmpty())
        resourcesOverride().reset();
    else
        resourcesOverride() = path;
}

} // namespace platform
