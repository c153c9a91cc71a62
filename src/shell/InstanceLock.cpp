#include "shell/InstanceLock.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What lies at the lock file's path instead of a file, as a sentence's start.
QString whatLiesThere(mode_t mode)
{
    if (S_ISLNK(mode))
        return QStringLiteral("A symbolic link");
    if (S_ISDIR(mode))
        return QStringLiteral("A folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("A FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("A socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("A device");
    return QStringLiteral("Something other than a file");
}

// Something else lies where the lock file belongs: only moving it away lets
// the program make its file there.
QString somethingLiesThere(const QString &what, const QString &path)
{
    return QStringLiteral("%1 lies where the lock file \"%2\" belongs. Move it out of the way (Tessaline makes "
                          "that file itself) and try again.")
        .arg(what, path);
}

// The lock file could not be made; the advice fits the cause.
QString notMade(const QString &path, int error)
{
    const QString advice = error == ENOSPC || error == EDQUOT
                               ? QStringLiteral("Make room on that disk and try again.")
                               : QStringLiteral("Check that its folder can be written to and try again.");
    return QStringLiteral("The lock file \"%1\" could not be made: %2. ")
               .arg(path, QString::fromLocal8Bit(std::strerror(error)))
           + advice;
}

// The lock file is there but the file system locks nothing.
QString notLocked(const QString &path, int error)
{
    return QStringLiteral("The lock file \"%1\" cannot be locked: %2. Its folder may be on a file system that "
                          "takes no locks (as some network file systems do): point XDG_RUNTIME_DIR at a folder of "
                          "yours on this computer and try again.")
        .arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

// What the lock file says of its holder, in the form QLockFile writes (and
// reads): process number, program, host.
QByteArray holderInfo()
{
    char program[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", program, sizeof program - 1);
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return QByteArray::number(qint64(::getpid())) + '\n' + QByteArray(program, n > 0 ? int(n) : 0) + '\n'
           + QByteArray(host) + '\n';
}

} // namespace

InstanceLock::InstanceLock(const QString &lockPath, const QString &configFolder)
    : m_path(lockPath)
    , m_configFolder(configFolder)
{
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0) {
        // Removed while still locked, and only when it is still ours: a
        // start that opened it meanwhile finds, once it has the lock, that
        // the file is no longer at the path, and tries again.
        const QByteArray native = QFile::encodeName(m_path);
        struct stat ours {}, there {};
        if (::fstat(m_fd, &ours) == 0 && ::lstat(native.constData(), &there) == 0 && sameFile(ours, there))
            ::unlink(native.constData());
        ::close(m_fd);
    }
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

InstanceLock::Result InstanceLock::tryLock()
{
    if (m_fd >= 0)
        return Result::Taken;
    int folderFd = -1;
    if (!m_configFolder.isEmpty()) {
        folderFd = ::open(QFile::encodeName(m_configFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd >= 0 && ::flock(folderFd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(folderFd);
            folderFd = -1;
            if (error == EWOULDBLOCK)
                return Result::Held;
            // No lock on a folder here (a network file system): the lock
            // file alone keeps copies apart.
        }
    }
    Result result = Result::Held;
    const int fd = lockFile(result);
    if (fd < 0) {
        if (folderFd >= 0)
            ::close(folderFd);
        return result;
    }
    m_fd = fd;
    m_folderFd = folderFd;
    return Result::Taken;
}

int InstanceLock::lockFile(Result &result)
{
    const QByteArray native = QFile::encodeName(m_path);
    // A few rounds at most: each one lost means another holder let go of a
    // file just as it was opened here.
    for (int round = 0; round < 20; ++round) {
        // Only a regular file is opened: a FIFO, a device or a folder put
        // there is refused before anything can block on it, and a link is
        // never followed.
        struct stat st {};
        if (::lstat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
            m_refusal = somethingLiesThere(whatLiesThere(st.st_mode), m_path);
            result = Result::Refused;
            return -1;
        }
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            m_refusal = error == ELOOP ? somethingLiesThere(whatLiesThere(S_IFLNK), m_path) : notMade(m_path, error);
            result = Result::Refused;
            return -1;
        }
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            m_refusal = somethingLiesThere(whatLiesThere(st.st_mode), m_path);
            result = Result::Refused;
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EINTR)
                continue;
            if (error == EWOULDBLOCK) {
                result = Result::Held;
                return -1;
            }
            m_refusal = notLocked(m_path, error);
            result = Result::Refused;
            return -1;
        }
        // The holder before may have removed the file between the open and
        // the lock: a lock on a file no later start can find is no lock.
        struct stat there {};
        if (::lstat(native.constData(), &there) != 0 || !sameFile(st, there)) {
            ::close(fd);
            continue;
        }
        const QByteArray info = holderInfo();
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const ssize_t written = ::pwrite(fd, info.constData(), size_t(info.size()), 0);
        }
        result = Result::Taken;
        return fd;
    }
    result = Result::Held;
    return -1;
}

bool InstanceLock::keep()
{
    if (m_fd < 0)
        return false;
    struct stat ours {}, there {};
    if (::fstat(m_fd, &ours) == 0 && ::lstat(QFile::encodeName(m_path).constData(), &there) == 0
        && sameFile(ours, there))
        return true;
    Result result = Result::Held;
    const int fd = lockFile(result);
    if (fd < 0)
        return false;
    ::close(m_fd);
    m_fd = fd;
    return true;
}

} // namespace shell
