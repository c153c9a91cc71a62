#include "store/StoredFile.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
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

namespace {

// Opens the file at `path` for reading when it is a regular file within the
// size limit; -1 otherwise, with `status` telling why. `size` receives its
// size when opened.
int openStoredFile(const QString &path, StoredFileStatus *status, qint64 *size)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0) {
        *status = errno == ENOENT || errno == ENOTDIR ? StoredFileStatus::Missing : StoredFileStatus::Failed;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        *status = StoredFileStatus::NotRegular;
        return -1;
    }
    const qint64 limit = storedFileSizeLimit();
    if (st.st_size > limit) {
        *status = StoredFileStatus::TooLarge;
        return -1;
    }
    // Non-blocking, so that a FIFO put in the file's place after the check
    // cannot make open() wait for a writer; the descriptor is checked again.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        *status = StoredFileStatus::Failed;
        return -1;
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        *status = StoredFileStatus::NotRegular;
        return -1;
    }
    if (opened.st_size > limit) {
        ::close(fd);
        *status = StoredFileStatus::TooLarge;
        return -1;
    }
    *size = opened.st_size;
    return fd;
}

} // namespace

StoredFileRead readStoredFile(const QString &path)
{
    StoredFileRead result;
    qint64 size = 0;
    const int fd = openStoredFile(path, &result.status, &size);
    if (fd < 0)
        return result;
    const qint64 limit = storedFileSizeLimit();
    // Read to the end, whatever the size said: the file may have grown since,
    // but never past the limit.
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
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

MappedStoredFile::MappedStoredFile(const QString &path)
{
    qint64 size = 0;
    const int fd = openStoredFile(path, &m_status, &size);
    if (fd < 0)
        return;
    void *map = size > 0 ? ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (map == MAP_FAILED) {
        // Empty, or on a file system that maps nothing: read it.
        StoredFileRead file = readStoredFile(path);
        m_status = file.status;
        m_read = std::move(file.bytes);
        return;
    }
    m_map = map;
    m_length = size_t(size);
    m_status = StoredFileStatus::Read;
}

MappedStoredFile::~MappedStoredFile()
{
    if (m_map)
        ::munmap(m_map, m_length);
}

QByteArrayView MappedStoredFile::bytes() const
{
    if (m_map)
        return QByteArrayView(static_cast<const char *>(m_map), qsizetype(m_length));
    return m_read;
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
