#include "platform/AtomicFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <vector>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<qint64> g_sizeLimitForTesting{0};

qint64 effectiveLimit(qint64 maxSize)
{
    const qint64 limit = readSizeLimit();
    return maxSize > 0 && maxSize < limit ? maxSize : limit;
}

FileIdentity identityOf(const struct stat &st)
{
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

// Opens the file at `path` for reading when it is a regular file within
// `limit`; -1 otherwise, with `status` telling why. `size` receives its size
// when opened, and `identity` (when given) the opened file's identity.
int openRegularFile(const QString &path, Links links, qint64 limit, ReadStatus *status, qint64 *size,
                    FileIdentity *identity = nullptr)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    // Looked at before it is opened: opening a device can have effects of
    // its own, and a FIFO opened without O_NONBLOCK waits for a writer.
    const int looked = links == Links::Refuse ? ::lstat(native.constData(), &st) : ::stat(native.constData(), &st);
    if (looked != 0) {
        *status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
        return -1;
    }
    if (S_ISLNK(st.st_mode)) {
        *status = ReadStatus::Link;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        *status = ReadStatus::NotRegular;
        return -1;
    }
    if (st.st_size > limit) {
        *status = ReadStatus::TooLarge;
        return -1;
    }
    // Non-blocking, so that a FIFO put in the file's place after the check
    // cannot make open() wait for a writer; the descriptor is checked again.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(native.constData(), flags);
    if (fd < 0) {
        *status = errno == ELOOP && links == Links::Refuse ? ReadStatus::Link
                  : errno == ENOENT                        ? ReadStatus::Missing
                                                           : ReadStatus::Failed;
        return -1;
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        *status = ReadStatus::NotRegular;
        return -1;
    }
    if (opened.st_size > limit) {
        ::close(fd);
        *status = ReadStatus::TooLarge;
        return -1;
    }
    *size = opened.st_size;
    if (identity)
        *identity = identityOf(opened);
    return fd;
}

// Reads the open file to its end, but never past `limit`: it may have grown
// since its size was taken.
FileBytes readOpenedFile(int fd, qint64 size, qint64 limit)
{
    FileBytes result;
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
            result.status = ReadStatus::Failed;
            return result;
        }
        if (n == 0)
            break;
        have += n;
        if (!inPlace) {
            if (have > limit) {
                result.status = ReadStatus::TooLarge;
                return result;
            }
            bytes.append(more, n);
        }
    }
    bytes.resize(qsizetype(have));
    result.status = ReadStatus::Read;
    result.bytes = std::move(bytes);
    return result;
}

void setError(QString *error, int code)
{
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(code));
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(qMin<qint64>(size, qint64(1) << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// The temporaries this run's writes are using, and those it could not
// remove. One lock for both, held while a temporary's name is taken and
// while a leftover is removed: a leftover is never removed under a write
// that has just taken its name.
std::mutex g_temporariesMutex;

// The names of the temporaries this run's writes are using now, from just
// before each is made until it is renamed or removed: a sweep of an earlier
// run's leftovers (removeLeftTemporary) passes them over, on whatever thread
// it runs. The name alone is kept: it ends in random letters, so a
// leftover elsewhere that happens to share it is only left for later.
std::multiset<QByteArray> g_inUse;

// Temporaries that could not be removed: of a write that failed (its folder
// made read-only under a save), or an earlier run's leftovers found while
// their folder was read-only. Each later write that succeeds tries them
// again, so they go once the folder takes changes again, not only at the
// next start. Only names of temporaries are kept here, never a file of
// anyone else's.
std::vector<QByteArray> g_leftTemporaries;
std::function<void(const QString &)> g_beforeRename;
std::atomic<int> g_permissionsRefused{0};
std::atomic<int> g_exchangeRefused{0};

// renameat2, or the refusal a test set up.
int renameWith(const char *from, const char *to, unsigned flags)
{
    if (const int refused = g_exchangeRefused.load()) {
        errno = refused;
        return -1;
    }
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}

// The file system (or the kernel, or a sandbox) has no renameat2 flags:
// NFS, SMB, FAT and most FUSE file systems say EINVAL, old kernels ENOSYS,
// seccomp filters EPERM or ENOSYS.
bool flagsRefused(int error)
{
    return error == EINVAL || error == ENOSYS || error == EPERM || error == EOPNOTSUPP;
}

// File systems that keep no permissions (FUSE FAT drivers, some network
// shares) refuse to set them: the file then has what they give it, and the
// write goes on.
bool permissionsNotKept(int error)
{
    return error == ENOSYS || error == EPERM || error == EOPNOTSUPP;
}

// fchmod, or the refusal a test set up.
int setPermissions(int fd, mode_t mode)
{
    if (const int refused = g_permissionsRefused.load()) {
        errno = refused;
        return -1;
    }
    return ::fchmod(fd, mode);
}

QByteArray fileNameOf(const QByteArray &nativePath)
{
    return nativePath.mid(nativePath.lastIndexOf('/') + 1);
}

// Forgets one use of a temporary's name (with the lock held).
void forgetInUse(const QByteArray &nativeTemporary)
{
    if (const auto found = g_inUse.find(fileNameOf(nativeTemporary)); found != g_inUse.end())
        g_inUse.erase(found);
}

// A temporary file beside `path`, named with our mark (kTemporaryMark and
// random letters), so that a leftover of a killed run is recognised and
// removed at the next start, and nothing else is. Its name stays in use until
// the temporary is renamed (releaseTemporaryName) or removed (removeTemporary).
int createTemporaryBeside(const QString &path, mode_t mode, QString *temporary)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = path + QLatin1StringView(kTemporaryMark);
        for (int i = 0; i < kTemporaryLetters; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        const QByteArray native = QFile::encodeName(name);
        {
            const std::lock_guard lock(g_temporariesMutex);
            g_inUse.insert(fileNameOf(native));
        }
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0) {
            *temporary = name;
            return fd;
        }
        const int error = errno;
        {
            const std::lock_guard lock(g_temporariesMutex);
            forgetInUse(native);
        }
        if (error != EEXIST) {
            errno = error;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

void releaseTemporaryName(const QByteArray &nativeTemporary)
{
    const std::lock_guard lock(g_temporariesMutex);
    forgetInUse(nativeTemporary);
}

void removeTemporary(const QByteArray &nativeTemporary)
{
    const bool removed = ::unlink(nativeTemporary.constData()) == 0 || errno == ENOENT;
    const std::lock_guard lock(g_temporariesMutex);
    forgetInUse(nativeTemporary);
    if (!removed)
        g_leftTemporaries.push_back(nativeTemporary);
}

void retryLeftTemporaries()
{
    const std::lock_guard lock(g_temporariesMutex);
    std::erase_if(g_leftTemporaries, [](const QByteArray &name) {
        if (g_inUse.contains(fileNameOf(name)))
            return false; // a write of ours uses the name just now: looked at later
        struct stat st;
        if (::lstat(name.constData(), &st) != 0)
            return errno == ENOENT;
        if (!S_ISREG(st.st_mode))
            return true; // something else was put there since: not ours
        return ::unlink(name.constData()) == 0 || errno == ENOENT;
    });
}

} // namespace

void setBeforeRenameForTesting(std::function<void(const QString &)> hook)
{
    g_beforeRename = std::move(hook);
}

void setPermissionsRefusedForTesting(int error)
{
    g_permissionsRefused.store(error);
}

void setExchangeRefusedForTesting(int error)
{
    g_exchangeRefused.store(error);
}

qint64 readSizeLimit()
{
    const qint64 limit = g_sizeLimitForTesting.load();
    return limit > 0 ? limit : kMaxReadSize;
}

void setReadSizeLimitForTesting(qint64 bytes)
{
    g_sizeLimitForTesting.store(bytes);
}

FileBytes readRegularFile(const QString &path, Links links, qint64 maxSize)
{
    FileIdentity identity;
    return readRegularFile(path, identity, links, maxSize);
}

FileBytes readRegularFile(const QString &path, FileIdentity &identity, Links links, qint64 maxSize)
{
    FileBytes result;
    const qint64 limit = effectiveLimit(maxSize);
    qint64 size = 0;
    const int fd = openRegularFile(path, links, limit, &result.status, &size, &identity);
    if (fd < 0)
        return result;
    result = readOpenedFile(fd, size, limit);
    ::close(fd);
    return result;
}

std::optional<FileIdentity> fileIdentity(const QString &path, Links links)
{
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    if (links == Links::Follow ? ::stat(native.constData(), &st) != 0
                               : ::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return identityOf(st);
}

MappedRegularFile::MappedRegularFile(const QString &path, Links links)
{
    qint64 size = 0;
    const qint64 limit = effectiveLimit(0);
    const int fd = openRegularFile(path, links, limit, &m_status, &size, &m_identity);
    if (fd < 0)
        return;
    void *map = size > 0 ? ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    if (map == MAP_FAILED) {
        // Empty, or on a file system that maps nothing: read it.
        FileBytes file = readOpenedFile(fd, size, limit);
        ::close(fd);
        m_status = file.status;
        m_read = std::move(file.bytes);
        return;
    }
    ::close(fd);
    m_map = map;
    m_length = size_t(size);
    m_status = ReadStatus::Read;
}

MappedRegularFile::~MappedRegularFile()
{
    if (m_map)
        ::munmap(m_map, m_length);
}

QByteArrayView MappedRegularFile::bytes() const
{
    if (m_map)
        return QByteArrayView(static_cast<const char *>(m_map), qsizetype(m_length));
    return m_read;
}

bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile file(path);
    // Unbuffered, so a full disk shows in write() itself: a buffered tail
    // flushed inside commit() can fail without commit() saying so.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(data) != data.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    // commit() flushes, syncs and renames; it reports any earlier write error too.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

namespace {

// Writes `data` to a new temporary file beside `path` (see
// createTemporaryBeside), whose name stays in use until it is renamed or
// removed. A new file gets `newMode` (less the umask); one that will replace
// a regular file keeps that file's permissions unless `keepMode` is false.
// `durable` flushes the data to the disk. `identity`, when given, gets the
// written file's identity. False, with nothing left behind, on any failure.
bool writeTemporary(const QString &path, const QByteArray &data, QString *error, mode_t newMode, bool keepMode,
                    bool durable, QString *temporary, FileIdentity *identity = nullptr)
{
    const QByteArray native = QFile::encodeName(path);
    mode_t mode = newMode;
    struct stat st;
    const bool keepsRegular = keepMode && ::lstat(native.constData(), &st) == 0 && S_ISREG(st.st_mode);
    if (keepsRegular)
        mode = st.st_mode & 07777;
    const int fd = createTemporaryBeside(path, mode, temporary);
    if (fd < 0) {
        setError(error, errno);
        return false;
    }
    const QByteArray nativeTemporary = QFile::encodeName(*temporary);
    const auto fail = [&](int code) {
        ::close(fd);
        removeTemporary(nativeTemporary);
        setError(error, code);
        return false;
    };
    if (keepsRegular && setPermissions(fd, mode) != 0 && !permissionsNotKept(errno))
        return fail(errno);
    if (!writeAll(fd, data.constData(), data.size()))
        return fail(errno);
    if (durable && ::fsync(fd) != 0)
        return fail(errno);
    // Taken once the data is on the disk: the file as it goes in place.
    if (identity) {
        struct stat written;
        if (::fstat(fd, &written) != 0)
            return fail(errno);
        *identity = identityOf(written);
    }
    if (::close(fd) != 0) {
        const int code = errno;
        removeTemporary(nativeTemporary);
        setError(error, code);
        return false;
    }
    return true;
}

// Writes a temporary file beside `path` and renames it over whatever is at
// `path` itself, as writeTemporary() writes it.
// `written`, when given, gets the identity of the file put in place.
bool replaceFile(const QString &path, const QByteArray &data, QString *error, mode_t newMode, bool keepMode,
                 bool durable, FileIdentity *written = nullptr)
{
    QString temporary;
    if (!writeTemporary(path, data, error, newMode, keepMode, durable, &temporary, written))
        return false;
    const QByteArray native = QFile::encodeName(path);
    const QByteArray nativeTemporary = QFile::encodeName(temporary);
    if (g_beforeRename)
        g_beforeRename(temporary);
    // rename() replaces the item at `path` itself, a link included.
    if (::rename(nativeTemporary.constData(), native.constData()) != 0) {
        const int code = errno;
        removeTemporary(nativeTemporary);
        setError(error, code);
        return false;
    }
    releaseTemporaryName(nativeTemporary);
    retryLeftTemporaries();
    return true;
}

const char kNotKept[] = "the version in the file's place could not be kept aside";

// The item an exchange took out of `path` lies at the temporary's name, still
// in use: it is removed, or was moved away, or goes back in its place.
bool settleDisplaced(const QString &temporary, const QByteArray &native, const QByteArray &nativeTemporary,
                     const Exchange &exchange, QString *error)
{
    struct stat st;
    // A folder that came in the file's place since it was looked at is
    // never taken out of it: a rename over it fails.
    const bool folder = ::lstat(nativeTemporary.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    const Displaced what = folder             ? Displaced::PutBack
                           : exchange.cameOut ? exchange.cameOut(temporary)
                                              : Displaced::Remove;
    switch (what) {
    case Displaced::Remove:
        removeTemporary(nativeTemporary);
        return true;
    case Displaced::Gone:
        releaseTemporaryName(nativeTemporary);
        return true;
    case Displaced::PutBack:
        break;
    }
    if (renameWith(nativeTemporary.constData(), native.constData(), RENAME_EXCHANGE) == 0) {
        removeTemporary(nativeTemporary); // the new file, back under its own name
        if (folder)
            setError(error, EISDIR);
        else if (error)
            *error = QString::fromLatin1(kNotKept);
        return false;
    }
    // It cannot go back: it stays under the temporary's name, which no sweep
    // of this run takes, rather than be lost.
    setError(error, errno);
    return false;
}

} // namespace

bool exchangeFileAtomically(const QString &path, const QByteArray &data, const Exchange &exchange,
                            FileIdentity *written, QString *error)
{
    QString temporary;
    FileIdentity identity;
    if (!writeTemporary(path, data, error, 0666, true, true, &temporary, &identity))
        return false;
    const QByteArray native = QFile::encodeName(path);
    const QByteArray nativeTemporary = QFile::encodeName(temporary);
    const auto fail = [&](int code) {
        removeTemporary(nativeTemporary);
        setError(error, code);
        return false;
    };
    if (g_beforeRename)
        g_beforeRename(temporary);
    enum { Placed, Exchanged, Refused } how = Refused;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 16)
            return fail(EBUSY); // the file keeps coming and going
        if (renameWith(nativeTemporary.constData(), native.constData(), RENAME_NOREPLACE) == 0) {
            how = Placed;
            break;
        }
        if (flagsRefused(errno))
            break;
        if (errno != EEXIST)
            return fail(errno);
        struct stat st;
        if (::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            return fail(EISDIR);
        if (renameWith(nativeTemporary.constData(), native.constData(), RENAME_EXCHANGE) == 0) {
            how = Exchanged;
            break;
        }
        if (flagsRefused(errno))
            break;
        if (errno != ENOENT)
            return fail(errno);
        // Gone since it was found there: the new file goes in as the first.
    }
    if (how == Exchanged && !settleDisplaced(temporary, native, nativeTemporary, exchange, error))
        return false;
    if (how == Refused) {
        // The file's identity is looked at once more just before a plain
        // rename: a version put in place between the two is lost unseen.
        if (exchange.beforeRename && !exchange.beforeRename()) {
            removeTemporary(nativeTemporary);
            if (error)
                *error = QString::fromLatin1(kNotKept);
            return false;
        }
        if (::rename(nativeTemporary.constData(), native.constData()) != 0)
            return fail(errno);
    }
    if (how != Exchanged)
        releaseTemporaryName(nativeTemporary);
    retryLeftTemporaries();
    if (written)
        *written = identity;
    return true;
}

bool replaceFileAtomically(const QString &path, const QByteArray &data, QString *error)
{
    return replaceFile(path, data, error, 0666, true, true);
}

bool replaceScratchFileAtomically(const QString &path, const QByteArray &data, QString *error, FileIdentity *written)
{
    return replaceFile(path, data, error, 0600, false, false, written);
}

qsizetype temporaryTargetLength(const char *name, size_t length)
{
    const size_t mark = sizeof kTemporaryMark - 1;
    if (length < 1 + mark + kTemporaryLetters)
        return -1;
    const size_t target = length - mark - kTemporaryLetters;
    if (std::memcmp(name + target, kTemporaryMark, mark) != 0)
        return -1;
    for (size_t i = target + mark; i < length; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return -1;
    }
    return qsizetype(target);
}

bool removeLeftTemporary(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const QByteArray name = fileNameOf(native);
    if (temporaryTargetLength(name.constData(), size_t(name.size())) < 1)
        return false; // not named as our temporaries are: not ours
    const std::lock_guard lock(g_temporariesMutex);
    if (g_inUse.contains(name))
        return false;
    struct stat st;
    if (::lstat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (::unlink(native.constData()) == 0)
        return true;
    // Its folder takes no changes now: it goes with a later write.
    if (errno != ENOENT
        && std::find(g_leftTemporaries.cbegin(), g_leftTemporaries.cend(), native) == g_leftTemporaries.cend())
        g_leftTemporaries.push_back(native);
    return false;
}

namespace {

// The ways of putting an item at a name without replacing what is there, in
// the order they are tried: each later one is for file systems that refuse
// the one before.
enum class NoReplaceWay { Rename, Link, Claim };

std::atomic<bool> g_noReplaceRenameRefused{false};
std::atomic<bool> g_linkRefused{false};

// Puts the item at `from` at `to` unless something is there already: 0, or
// the errno (EEXIST: the name is taken). `fromLeft` is set when the item is
// at `to` but its old name could not be removed.
int putWithoutReplacing(NoReplaceWay way, const QByteArray &from, const QByteArray &to, bool *fromLeft)
{
    switch (way) {
    case NoReplaceWay::Rename:
        if (g_noReplaceRenameRefused.load())
            return EINVAL;
        return renameWith(from.constData(), to.constData(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    case NoReplaceWay::Link:
        if (g_linkRefused.load())
            return EPERM;
        if (::link(from.constData(), to.constData()) != 0)
            return errno;
        // Kept under its new name: the old one goes.
        *fromLeft = ::unlink(from.constData()) != 0 && errno != ENOENT;
        return 0;
    case NoReplaceWay::Claim: {
        // The name is taken for the item with an empty file of ours, which
        // the rename then replaces: nothing of anyone else's is there.
        const int fd = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0)
            return errno;
        struct stat claimed;
        const bool known = ::fstat(fd, &claimed) == 0;
        ::close(fd);
        if (::rename(from.constData(), to.constData()) == 0)
            return 0;
        const int error = errno;
        // Our empty file goes again, unless something else stands there now.
        struct stat now;
        if (known && ::lstat(to.constData(), &now) == 0 && now.st_dev == claimed.st_dev
            && now.st_ino == claimed.st_ino)
            ::unlink(to.constData());
        return error == EEXIST ? EIO : error;
    }
    }
    return EINVAL;
}

// Puts the item at `from` at the first free name of a copy kept beside
// `path`; see moveToFreeKeptName.
bool putAtFreeKeptName(const QString &from, const QString &path, const QString &suffix, QString *keptAs,
                       bool *fromLeft)
{
    *fromLeft = false;
    const QByteArray nativeFrom = QFile::encodeName(from);
    const QString base = path + suffix;
    if (g_beforeRename)
        g_beforeRename(from);
    NoReplaceWay way = NoReplaceWay::Rename;
    for (int n = 1; n <= kMaxKeptCopies;) {
        const QString name = n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
        const int error = putWithoutReplacing(way, nativeFrom, QFile::encodeName(name), fromLeft);
        if (error == 0) {
            if (keptAs)
                *keptAs = name;
            return true;
        }
        if (error == EEXIST) {
            ++n;
        } else if (way != NoReplaceWay::Claim && flagsRefused(error)) {
            way = way == NoReplaceWay::Rename ? NoReplaceWay::Link : NoReplaceWay::Claim; // the same name again
        } else {
            errno = error;
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

} // namespace

void setNoReplaceRefusedForTesting(bool renames, bool links)
{
    g_noReplaceRenameRefused.store(renames);
    g_linkRefused.store(links);
}

bool moveToFreeKeptName(const QString &from, const QString &path, const QString &suffix, QString *keptAs)
{
    bool fromLeft = false;
    return putAtFreeKeptName(from, path, suffix, keptAs, &fromLeft);
}

bool writeKeptCopy(const QString &path, const QString &suffix, const QByteArray &data, QString *keptAs,
                   QString *error)
{
    // Named as a temporary of `path`'s: a crash's leftover goes at the next
    // start with the rest.
    QString temporary;
    const int fd = createTemporaryBeside(path, 0666, &temporary);
    if (fd < 0) {
        setError(error, errno);
        return false;
    }
    const QByteArray nativeTemporary = QFile::encodeName(temporary);
    if (!writeAll(fd, data.constData(), data.size()) || ::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        removeTemporary(nativeTemporary);
        setError(error, code);
        return false;
    }
    if (::close(fd) != 0) {
        const int code = errno;
        removeTemporary(nativeTemporary);
        setError(error, code);
        return false;
    }
    bool fromLeft = false;
    if (!putAtFreeKeptName(temporary, path, suffix, keptAs, &fromLeft)) {
        const int code = errno;
        removeTemporary(nativeTemporary);
        setError(error, code);
        return false;
    }
    if (fromLeft)
        removeTemporary(nativeTemporary); // also a name of the copy now: removing it leaves the copy
    else
        releaseTemporaryName(nativeTemporary);
    retryLeftTemporaries();
    return true;
}

bool keepDamagedCopy(const QString &path, QString *keptAs)
{
    const FileBytes file = readRegularFile(path);
    if (file.status == ReadStatus::Missing)
        return true;
    if (!file.ok())
        return false;
    return writeKeptCopy(path, QStringLiteral(".damaged"), file.bytes, keptAs);
}

} // namespace platform
