#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <functional>
#include <system_error>
#include <utility>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace shell {

namespace {

// A hand-over: this tag, the payload's length (32 bits, big-endian), then
// each path in UTF-8 followed by a NUL. The running instance answers kAnswer
// once it has taken the paths.
constexpr char kTag[] = "TSLNOPEN";
constexpr qsizetype kTagSize = sizeof(kTag) - 1;
constexpr qsizetype kHeaderSize = kTagSize + 4;
constexpr char kAnswer[] = "OK";
constexpr qsizetype kAnswerSize = sizeof(kAnswer) - 1;
// No list of file arguments comes near this; anything larger is not ours.
constexpr quint32 kLargestPayload = 4 * 1024 * 1024;

// A lock file whose contents cannot be read is one its writer died making,
// unless it is brand new (its writer may be making it right now).
constexpr qint64 kUnreadableLockAgeMs = 2000;

int remaining(const QDeadlineTimer &deadline)
{
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, 1000000));
}

// The attempt the next claim takes (main thread only).
SingleInstance::LockAhead *pendingAttempt = nullptr;

// A socket descriptor, closed when this goes.
class SocketHandle
{
public:
    explicit SocketHandle(int fd = -1) : m_fd(fd) {}
    ~SocketHandle() { reset(); }
    SocketHandle(const SocketHandle &) = delete;
    SocketHandle &operator=(const SocketHandle &) = delete;

    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

int newLocalSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// False when the path does not fit a socket address.
bool localAddress(const QString &path, sockaddr_un &address)
{
    const QByteArray native = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (native.isEmpty() || size_t(native.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    return true;
}

// Waits until `fd` is ready for `events` (or has failed); false when the
// deadline passed first.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd ready{fd, events, 0};
        const int n = ::poll(&ready, 1, remaining(deadline));
        if (n >= 0 || errno != EINTR)
            return n > 0;
    }
}

// After a send or receive on `fd` that failed: whether to try again, as it
// was interrupted, or had to wait and `fd` became ready before the deadline.
bool tryAgain(int fd, short events, const QDeadlineTimer &deadline)
{
    return errno == EINTR || ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, events, deadline));
}

bool sendAll(int fd, const QByteArray &bytes, const QDeadlineTimer &deadline)
{
    for (qsizetype sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n == 0 || !tryAgain(fd, POLLOUT, deadline))
            return false;
    }
    return true;
}

// Up to `size` bytes: fewer when the connection closed or the deadline
// passed first.
QByteArray receive(int fd, qsizetype size, const QDeadlineTimer &deadline)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qsizetype received = 0;
    while (received < size) {
        const ssize_t n = ::recv(fd, bytes.data() + received, size_t(size - received), 0);
        if (n > 0)
            received += n;
        else if (n == 0 || !tryAgain(fd, POLLIN, deadline))
            break;
    }
    bytes.truncate(received);
    return bytes;
}

// A later start's connection: its hand-over is read as it arrives, then
// answered, and the connection closed.
class HandOverConnection : public QObject
{
public:
    HandOverConnection(int fd, QObject *parent, std::function<void(const QStringList &)> received)
        : QObject(parent)
        , m_socket(fd)
        , m_notifier(fd, QSocketNotifier::Read)
        , m_received(std::move(received))
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { read(); });
    }

    void read()
    {
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(m_socket.get(), chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return; // the rest is still on its way
            if (n <= 0) {
                close(); // the later start went away
                return;
            }
            m_buffer.append(chunk, n);
            if (m_buffer.size() < kHeaderSize)
                continue;
            const quint32 size = qFromBigEndian<quint32>(m_buffer.constData() + kTagSize);
            if (!m_buffer.startsWith(QByteArray(kTag, kTagSize)) || size > kLargestPayload) {
                close();
                return;
            }
            if (m_buffer.size() >= kHeaderSize + qint64(size)) {
                answer(m_buffer.mid(kHeaderSize, size));
                return;
            }
        }
    }

private:
    void answer(const QByteArray &payload)
    {
        QStringList paths;
        for (const QByteArray &path : payload.split('\0'))
            if (!path.isEmpty())
                paths << QString::fromUtf8(path);
        // Answer first: opening the files may show messages, and the later
        // start must not wait on them. Two bytes always fit a fresh
        // connection's buffer.
        ssize_t sent;
        do
            sent = ::send(m_socket.get(), kAnswer, kAnswerSize, MSG_NOSIGNAL);
        while (sent < 0 && errno == EINTR);
        close();
        m_received(paths);
    }

    void close()
    {
        m_notifier.setEnabled(false);
        deleteLater(); // the socket is closed with this
    }

    SocketHandle m_socket; // closed after the notifier on it has gone
    QSocketNotifier m_notifier;
    std::function<void(const QStringList &)> m_received;
    QByteArray m_buffer;
};

} // namespace

SingleInstance::LockAhead::LockAhead(const QString &lockFolder)
    : m_lockPath(QDir(lockFolder).filePath(kLockFileName))
{
    // Qt takes the first thread that asks for its thread data for its main
    // thread. Should another start make the lock file between the check
    // below and the attempt, the attempt reads it with a QFile, which asks:
    // this thread asks first.
    QThread::currentThread();
    pendingAttempt = this;
    try {
        m_thread = std::thread([this, path = m_lockPath, native = QFile::encodeName(m_lockPath)] {
            // Only a lock file that is not there yet is made here. One that is
            // there is another instance's, or one left behind: finding out
            // which reads it, and that is for the claim on the main thread.
            struct stat st {};
            if (::lstat(native.constData(), &st) == 0 || errno != ENOENT)
                return;
            auto lock = std::make_unique<QLockFile>(path);
            lock->setStaleLockTime(0);
            lock->tryLock(0);
            m_lock = std::move(lock);
        });
    } catch (const std::system_error &) {
        // No thread to be had: the claim takes the lock itself.
    }
}

SingleInstance::LockAhead::~LockAhead()
{
    // A lock no claim took is let go with m_lock.
    if (m_thread.joinable())
        m_thread.join();
    if (pendingAttempt == this)
        pendingAttempt = nullptr;
}

std::unique_ptr<QLockFile> SingleInstance::LockAhead::take(const QString &lockPath)
{
    if (m_thread.joinable())
        m_thread.join();
    if (pendingAttempt == this)
        pendingAttempt = nullptr;
    std::unique_ptr<QLockFile> lock = std::move(m_lock);
    if (!lock || !lock->isLocked() || lockPath != m_lockPath)
        return nullptr;
    return lock;
}

SingleInstance::SingleInstance(const QString &lockFolder, const QString &runtimeFolder, QObject *parent)
    : QObject(parent)
    , m_lockPath(QDir(lockFolder).filePath(kLockFileName))
{
    // The socket's name follows the lock's path, so copies of the program
    // kept apart by their config folders never reach each other.
    if (!runtimeFolder.isEmpty()) {
        const QByteArray key =
            QCryptographicHash::hash(QFileInfo(m_lockPath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha256);
        m_socketPath = QDir(runtimeFolder).filePath(QStringLiteral("tessaline-") +
                                                    QString::fromLatin1(key.toHex().left(16)));
    }
}

SingleInstance::~SingleInstance()
{
    // The socket goes before the lock: once the lock is free a new instance
    // may put its own socket at the same path.
    if (m_server) {
        const int fd = int(m_server->socket());
        delete m_server;
        m_server = nullptr;
        ::close(fd);
        QFile::remove(m_socketPath);
    }
    if (m_lock)
        m_lock->unlock();
}

SingleInstance::Outcome SingleInstance::claim(const QStringList &paths, std::chrono::milliseconds answerTime)
{
    if (pendingAttempt) {
        if (std::unique_ptr<QLockFile> lock = pendingAttempt->take(m_lockPath)) {
            m_lock = std::move(lock);
            return Outcome::Running;
        }
    }
    m_lock = std::make_unique<QLockFile>(m_lockPath);
    // The lock is held for the whole run, so age alone never makes it stale;
    // QLockFile takes it over when the process named in it is gone.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return Outcome::Running;
    if (m_lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host, appName;
        // File times are the system's: compared with the system's clock.
        const QDateTime modified = QFileInfo(m_lockPath).lastModified();
        if (!m_lock->getLockInfo(&pid, &host, &appName) && modified.isValid()
            && modified.msecsTo(QDateTime::currentDateTime()) > kUnreadableLockAgeMs
            && m_lock->removeStaleLockFile() && m_lock->tryLock(0))
            return Outcome::Running;
    } else {
        // The lock cannot be made at all (a folder without write access):
        // nothing here can be saved either, so start and let the store say so.
        qWarning("Tessaline could not make its lock file %s", qPrintable(m_lockPath));
        return Outcome::Running;
    }
    return handOver(paths, answerTime);
}

SingleInstance::Outcome SingleInstance::handOver(const QStringList &paths, std::chrono::milliseconds answerTime)
{
    const QDeadlineTimer deadline(answerTime);
    sockaddr_un address;
    if (m_socketPath.isEmpty() || !localAddress(m_socketPath, address))
        return Outcome::NoAnswer;

    SocketHandle socket;
    for (;;) {
        socket.reset(newLocalSocket());
        if (socket.get() >= 0
            && ::connect(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            break;
        socket.reset();
        // The running instance may be starting and not listen yet, or may
        // just have quit and freed the lock.
        if (m_lock->tryLock(0))
            return Outcome::Running;
        if (deadline.hasExpired())
            return Outcome::NoAnswer;
        QThread::msleep(50);
    }

    QByteArray payload;
    for (const QString &path : paths)
        payload += path.toUtf8() + '\0';
    QByteArray message(kTag, kTagSize);
    message.resize(kHeaderSize);
    qToBigEndian(quint32(payload.size()), message.data() + kTagSize);
    message += payload;
    if (!sendAll(socket.get(), message, deadline))
        return Outcome::NoAnswer;
    // Closed unanswered, or no answer in time: fewer bytes.
    return receive(socket.get(), kAnswerSize, deadline) == QByteArray(kAnswer, kAnswerSize) ? Outcome::HandedOver
                                                                                             : Outcome::NoAnswer;
}

bool SingleInstance::listen()
{
    if (m_socketPath.isEmpty() || m_server)
        return m_server != nullptr;
    // The runtime folder is private to the user, so the socket needs no
    // access options of its own. A socket file left there by an instance
    // that died is ours to replace: we hold the lock.
    sockaddr_un address;
    if (!localAddress(m_socketPath, address)) {
        qWarning("Tessaline could not listen on %s: the path is too long", qPrintable(m_socketPath));
        return false;
    }
    QFile::remove(m_socketPath);
    SocketHandle socket(newLocalSocket());
    if (socket.get() < 0 || ::bind(socket.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::listen(socket.get(), 50) != 0) {
        qWarning("Tessaline could not listen on %s: %s", qPrintable(m_socketPath), std::strerror(errno));
        if (socket.get() >= 0)
            QFile::remove(m_socketPath);
        return false;
    }
    m_server = new QSocketNotifier(socket.release(), QSocketNotifier::Read, this);
    connect(m_server, &QSocketNotifier::activated, this, [this] { acceptConnections(); });
    return true;
}

void SingleInstance::acceptConnections()
{
    for (;;) {
        const int fd = ::accept4(int(m_server->socket()), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // none waiting
        }
        auto *connection = new HandOverConnection(fd, this, [this](const QStringList &paths) {
            QTimer::singleShot(0, this, [this, paths] { emit filesHandedOver(paths); });
        });
        connection->read(); // what has come already
    }
}

} // namespace shell
