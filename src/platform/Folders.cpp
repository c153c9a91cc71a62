#include "platform/Folders.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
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
    // A socket's path is limited to kLongestSocketPath bytes: a runtime
    // folder with no room left for our names is passed over.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime)
        && QFile::encodeName(runtime).size() + 1 + kInstanceNameLength <= kLongestSocketPath)
        return runtime;

    // Without one, a folder of our own in the user's cache folder: that is in
    // the user's home, where no one else can make it first (a predictable
    // name in a shared folder such as /tmp can be taken by anyone).
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache) || !QDir().mkpath(cache))
        return {};
    const QString path = QDir::cleanPath(cache) + QStringLiteral("/tessaline-runtime");
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(path) ? path : QString();
}

QString instanceName(const QString &configFolder)
{
    // The folder's real path, so that two ways of naming one folder (a link
    // among them) give one name.
    const QFileInfo folder(configFolder);
    QString identity = folder.canonicalFilePath();
    if (identity.isEmpty())
        identity = QDir::cleanPath(folder.absoluteFilePath());
    const QByteArray key = QCryptographicHash::hash(QFile::encodeName(identity), QCryptographicHash::Sha256);
    return QStringLiteral("tessaline-") + QString::fromLatin1(key.toHex().left(kInstanceNameLength - 10));
}

QString instanceName()
{
    return instanceName(preferencesFolder());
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
