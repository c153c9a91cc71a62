#include "store/StoredFile.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {

std::atomic<qint64> g_sizeLimitForTesting{0};

} // namespace

qint64 storedFileSizeLimit()
{
    const qint64 limit = g_sizeLimitForTesting.load();
    return limit > 0 ? limit : kMaxStoredFileSize;
}

void setStoredFileSizeLimitForTesting(qint64 bytes)
{
    g_sizeLimitForTesting.store(bytes);
}

StoredFileRead readStoredFile(const QString &path)
{
    StoredFileRead result;
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0) {
        result.status = errno == ENOENT || errno == ENOTDIR ? StoredFileStatus::Missing : StoredFileStatus::Failed;
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.status = StoredFileStatus::NotRegular;
        return result;
    }
    const qint64 limit = storedFileSizeLimit();
    if (st.st_size > limit) {
        result.status = StoredFileStatus::TooLarge;
        return result;
    }
    // Non-blocking, so that a FIFO put in the file's place after the check
    // cannot make open() wait for a writer; the descriptor is checked again.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        result.status = StoredFileStatus::Failed;
        return result;
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        result.status = StoredFileStatus::NotRegular;
        return result;
    }
    if (opened.st_size > limit) {
        ::close(fd);
        result.status = StoredFileStatus::TooLarge;
        return result;
    }
    // Read to the end, whatever the size said: the file may have grown since,
    // but never past the limit.
    QByteArray bytes(qsizetype(opened.st_size), Qt::Uninitialized);
    qint64 have = 0;
    char more[4096];
    for (;;) {
        const bool inPlace = have < bytes.size();
        char *into = inPlace ? bytes.data() + have : more;
        const size_t room = inPlace ? size_t(bytes.size() - have) : sizeof more;
        const ssize_t n = ::read(fd, into, room);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            result.status = StoredFileStatus::Failed;
            return result;
        }
        if (n == 0)
            break;
        have += n;
        if (!inPlace) {
            if (have > limit)
                break;
            bytes.append(more, n);
        }
    }
    ::close(fd);
    if (have > limit) {
        result.status = StoredFileStatus::TooLarge;
        return result;
    }
    bytes.resize(qsizetype(have));
    result.status = StoredFileStatus::Read;
    result.bytes = std::move(bytes);
    return result;
}

bool keepDamagedFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir())
        return false;
    if (info.isFile() && info.size() <= storedFileSizeLimit())
        return platform::keepDamagedCopy(path);
    // Copying would block on a FIFO, read a device forever or write out a
    // huge file: move the item itself aside instead.
    const QString aside = path + QStringLiteral(".damaged");
    QFile::remove(aside);
    return ::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0;
}

} // namespace store
