#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <system_error>

#include <cerrno>
#include <sys/stat.h>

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
    delete m_server;
    m_server = nullptr;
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
    if (m_socketPath.isEmpty())
        return Outcome::NoAnswer;

    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(std::min(remaining(deadline), 1000)))
            break;
        socket.abort();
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
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remaining(deadline)))
            return Outcome::NoAnswer;
    }
    while (socket.bytesAvailable() < kAnswerSize) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(remaining(deadline)))
            return Outcome::NoAnswer;
    }
    return socket.read(kAnswerSize) == QByteArray(kAnswer, kAnswerSize) ? Outcome::HandedOver : Outcome::NoAnswer;
}

bool SingleInstance::listen()
{
    if (m_socketPath.isEmpty() || m_server)
        return m_server != nullptr;
    // The runtime folder is private to the user, so the socket needs no
    // access options of its own. A socket file left there by an instance
    // that died is ours to replace: we hold the lock.
    QLocalServer::removeServer(m_socketPath);
    auto *server = new QLocalServer(this);
    if (!server->listen(m_socketPath)) {
        qWarning("Tessaline could not listen on %s: %s", qPrintable(m_socketPath),
                 qPrintable(server->errorString()));
        delete server;
        return false;
    }
    m_server = server;
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { receive(socket); });
            receive(socket);
        }
    });
    return true;
}

void SingleInstance::receive(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < kHeaderSize)
        return;
    const QByteArray header = socket->peek(kHeaderSize);
    const quint32 size = qFromBigEndian<quint32>(header.constData() + kTagSize);
    if (!header.startsWith(QByteArray(kTag, kTagSize)) || size > kLargestPayload) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < kHeaderSize + qint64(size))
        return;
    socket->skip(kHeaderSize);
    const QByteArray payload = socket->read(size);
    QStringList paths;
    for (const QByteArray &path : payload.split('\0'))
        if (!path.isEmpty())
            paths << QString::fromUtf8(path);

    // Answer first: opening the files may show messages, and the later start
    // must not wait on them.
    socket->write(kAnswer, kAnswerSize);
    socket->flush();
    socket->disconnectFromServer();
    QTimer::singleShot(0, this, [this, paths] { emit filesHandedOver(paths); });
}

} // namespace shell
