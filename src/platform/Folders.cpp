#include "platform/Folders.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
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
// and closed to group and others. When it is not, `why` says why.
bool isPrivateFolder(const QString &path, QString *why = nullptr)
{
    struct stat st {};
    QString reason;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        reason = QStringLiteral("cannot be looked at: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    else if (S_ISLNK(st.st_mode))
        reason = QStringLiteral("is a symbolic link");
    else if (!S_ISDIR(st.st_mode))
        reason = QStringLiteral("is not a folder");
    else if (st.st_uid != ::geteuid())
        reason = QStringLiteral("belongs to another user");
    else if ((st.st_mode & 077) != 0)
        reason = QStringLiteral("is open to other users");
    if (reason.isEmpty())
        return true;
    if (why)
        *why = QStringLiteral("The folder \"%1\" %2.").arg(path, reason);
    return false;
}

} // namespace

QString temporaryFolder()
{
    return temporaryFolder(nullptr);
}

QString temporaryFolder(QString *refusal)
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
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache)) {
        if (refusal)
            *refusal = QStringLiteral("There is no cache folder to make it in.");
        return {};
    }
    if (!QDir().mkpath(cache)) {
        if (refusal)
            *refusal = QStringLiteral("The cache folder \"%1\" could not be made.").arg(cache);
        return {};
    }
    const QString path = QDir::cleanPath(cache) + QStringLiteral("/tessaline-runtime");
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) {
        if (refusal)
            *refusal = QStringLiteral("The folder \"%1\" could not be made: %2.")
                           .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    return isPrivateFolder(path, refusal) ? path : QString();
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
