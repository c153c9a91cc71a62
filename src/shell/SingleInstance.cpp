#include "shell/SingleInstance.h"

#include "shell/InstanceLock.h"

#include "editing/UndoFolder.h"
#include "interchange/HandOverMessage.h"
#include "platform/Folders.h"
#include "platform/Network.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <cerrno>
#include <sys/stat.h>

namespace shell {

namespace {

// A hand-over is interchange::handOverMessage(). The running instance
// answers kAnswer once it has taken the paths.
constexpr char kAnswer[] = "OK";
constexpr qsizetype kAnswerSize = sizeof(kAnswer) - 1;
// The answer of an instance that is quitting: it takes no files, and the
// later start is to wait for its lock instead. As long as kAnswer.
constexpr char kQuitting[] = "NO";

// What follows the instance's name in its lock file's name.
const QString kLockSuffix = QStringLiteral(".lock");

// How often the running instance looks for its lock file and socket, besides
// when the runtime folder changes.
constexpr std::chrono::milliseconds kKeepInterval{1000};

int remaining(const QDeadlineTimer &deadline)
{
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, 1000000));
}

// The attempt the next claim takes (main thread only).
SingleInstance::LockAhead *pendingAttempt = nullptr;

} // namespace

SingleInstance::LockAhead::LockAhead(const QString &configFolder, const QString &runtimeFolder)
    : m_lockPath(lockPathFor(configFolder, runtimeFolder))
{
    if (m_lockPath.isEmpty())
        return; // no lock to be had: the claim says so
    // Qt takes the first thread that asks for its thread data for its main
    // thread. Should another start make the lock file between the check
    // below and the attempt, the attempt reads it with a QFile, which asks:
    // this thread asks first.
    QThread::currentThread();
    pendingAttempt = this;
    m_attempt = platform::AheadWork([this, path = m_lockPath, configFolder, native = QFile::encodeName(m_lockPath)] {
        // Only a lock file that is not there yet is made here. One that is
        // there is another instance's, or one left behind: finding out
        // which reads it, and that is for the claim on the main thread.
        struct stat st {};
        if (::lstat(native.constData(), &st) == 0 || errno != ENOENT)
            return;
        auto lock = std::make_unique<InstanceLock>(path, configFolder);
        lock->tryLock();
        m_lock = std::move(lock);
    });
}

SingleInstance::LockAhead::~LockAhead()
{
    // A lock no claim took is let go with m_lock.
    m_attempt.drop();
    if (pendingAttempt == this)
        pendingAttempt = nullptr;
}

std::unique_ptr<InstanceLock> SingleInstance::LockAhead::take(const QString &lockPath)
{
    m_attempt.finish();
    if (pendingAttempt == this)
        pendingAttempt = nullptr;
    std::unique_ptr<InstanceLock> lock = std::move(m_lock);
    if (!lock || !lock->isLocked() || lockPath != m_lockPath)
        return nullptr;
    return lock;
}

QString SingleInstance::lockPathFor(const QString &configFolder, const QString &runtimeFolder)
{
    if (runtimeFolder.isEmpty())
        return {};
    return QDir(runtimeFolder).filePath(platform::instanceName(configFolder) + kLockSuffix);
}

bool SingleInstance::lockFileExists(const QString &configFolder, const QString &runtimeFolder)
{
    const QString path = lockPathFor(configFolder, runtimeFolder);
    struct stat st {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

SingleInstance::SingleInstance(const QString &configFolder, const QString &runtimeFolder, QObject *parent)
    : QObject(parent)
    , m_runtimeFolder(runtimeFolder)
    , m_lockPath(lockPathFor(configFolder, runtimeFolder))
    , m_configFolder(configFolder)
{
    // The lock and the socket are named after the config folder, so copies
    // of the program kept apart by their config folders never reach each
    // other.
    if (!runtimeFolder.isEmpty())
        m_socketPath = QDir(runtimeFolder).filePath(platform::instanceName(configFolder));
}

SingleInstance::~SingleInstance()
{
    release();
}

void SingleInstance::release()
{
    // The socket goes before the lock: once the lock is free a new instance
    // may put its own socket at the same path.
    if (m_server) {
        m_server.reset();
        QFile::remove(m_socketPath);
    }
    m_lock.reset();
}

SingleInstance::Outcome SingleInstance::claim(const QStringList &paths, std::chrono::milliseconds answerTime)
{
    if (m_lockPath.isEmpty()) {
        qWarning("Tessaline has no private folder for its lock file");
        return Outcome::NoLock;
    }
    if (pendingAttempt) {
        if (std::unique_ptr<InstanceLock> lock = pendingAttempt->take(m_lockPath)) {
            m_lock = std::move(lock);
            return Outcome::Running;
        }
    }
    m_lock = std::make_unique<InstanceLock>(m_lockPath, m_configFolder);
    switch (m_lock->tryLock()) {
    case InstanceLock::Result::Taken:
        return Outcome::Running;
    case InstanceLock::Result::Refused:
        // Nothing would keep a second copy from changing the same notes.
        m_refusal = m_lock->refusal();
        qWarning("Tessaline could not take its lock: %s", qPrintable(m_refusal));
        m_lock.reset();
        return Outcome::NoLock;
    case InstanceLock::Result::Held:
        break;
    }
    return handOver(paths, answerTime);
}

bool SingleInstance::takeLock()
{
    return m_lock->tryLock() == InstanceLock::Result::Taken;
}

SingleInstance::Outcome SingleInstance::handOver(const QStringList &paths, std::chrono::milliseconds answerTime)
{
    const QDeadlineTimer deadline(answerTime);
    if (m_socketPath.isEmpty())
        return Outcome::NoAnswer;
    QString error;
    platform::Network *network = platform::network(error);
    if (!network) {
        qWarning("Tessaline cannot reach the running instance: %s", qPrintable(error));
        return Outcome::NoAnswer;
    }

    const std::unique_ptr<platform::LocalConnection> connection = network->localConnection();
    const QByteArray message = interchange::handOverMessage(paths);

    // Until the running instance takes the files, or the lock is free (the
    // instance may be starting and not listen yet, may be quitting, or may
    // just have quit). An instance that is quitting says so: its lock is
    // then waited for longer, for it may take a while to save.
    QDeadlineTimer waitFor = deadline;
    for (;;) {
        if (connection->connectTo(m_socketPath, std::min(remaining(waitFor), 1000))) {
            const QByteArray answer = connection->exchange(message, kAnswerSize, remaining(waitFor));
            if (answer == QByteArray(kAnswer, kAnswerSize))
                return Outcome::HandedOver;
            if (answer == QByteArray(kQuitting, kAnswerSize))
                waitFor = QDeadlineTimer(kQuitWaitTime);
        }
        if (takeLock())
            return Outcome::Running;
        if (waitFor.hasExpired())
            return Outcome::NoAnswer;
        QThread::msleep(50);
    }
}

bool SingleInstance::listen()
{
    if (m_socketPath.isEmpty() || m_server)
        return m_server != nullptr;
    QString error;
    if (platform::Network *network = platform::network(error)) {
        // The runtime folder is private to the user, so the socket needs no
        // access options of its own. A socket file left there by an instance
        // that died is ours to replace: we hold the lock.
        QFile::remove(m_socketPath);
        m_server = network->listen(
            m_socketPath, [this](const QByteArray &received) { return read(received); }, error);
    }
    if (!m_server) {
        qWarning("Tessaline could not listen on %s: %s", qPrintable(m_socketPath), qPrintable(error));
        return false;
    }
    struct stat st {};
    m_socketInode = ::lstat(QFile::encodeName(m_socketPath).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
    if (!m_keepTimer) {
        // A cleaner that empties the runtime folder changes it: looked at
        // once it has, and now and then besides.
        m_watcher = new QFileSystemWatcher(QStringList{m_runtimeFolder}, this);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &SingleInstance::keep);
        m_keepTimer = new QTimer(this);
        connect(m_keepTimer, &QTimer::timeout, this, &SingleInstance::keep);
        m_keepTimer->start(kKeepInterval);
    }
    return true;
}

void SingleInstance::keep()
{
    if (!m_lock || !m_lock->isLocked())
        return;
    emit runtimeFolderKept();
    if (!m_lock->keep())
        return; // another start holds the file just now: looked at again later
    if (!m_server)
        return;
    struct stat st {};
    if (::lstat(QFile::encodeName(m_socketPath).constData(), &st) == 0 && S_ISSOCK(st.st_mode)
        && quint64(st.st_ino) == m_socketInode)
        return;
    // The socket is gone: later starts could no longer reach this instance.
    m_server.reset();
    listen();
}

void SingleInstance::sweepLeftovers()
{
    if (!m_lock || !m_lock->isLocked())
        return;
    const QString own = QFileInfo(m_socketPath).fileName();
    for (const QString &name : editing::UndoFolder::owners(m_runtimeFolder)) {
        if (name == own)
            continue;
        // Taken only when its instance is gone (a lock file of a process
        // that is no longer running is taken over).
        InstanceLock lock(QDir(m_runtimeFolder).filePath(name + kLockSuffix), QString());
        if (lock.tryLock() == InstanceLock::Result::Taken)
            editing::UndoFolder::removeLeftOver(m_runtimeFolder, name);
    }
}

platform::LocalReply SingleInstance::read(const QByteArray &received)
{
    interchange::HandOverRead message = interchange::readHandOverMessage(received);
    if (message.status == interchange::HandOverRead::Incomplete)
        return {};
    if (message.status == interchange::HandOverRead::NotOurs)
        return {platform::LocalReply::Drop, {}, {}};
    const QStringList paths = std::move(message.paths);

    // An instance that is quitting takes no files: the later start waits
    // for the lock and opens them itself.
    if (m_stopped || (m_takingFiles && !m_takingFiles()))
        return {platform::LocalReply::Answer, QByteArray(kQuitting, kAnswerSize), {}};
    // Answered first, then the paths reach the application at once, before
    // anything else can happen (a quit among them): opening the files may
    // show messages, and the later start must not wait on them. Not when the
    // later start has gone meanwhile: it has told its user nothing was opened.
    QPointer<SingleInstance> self(this);
    return {platform::LocalReply::Answer, QByteArray(kAnswer, kAnswerSize), [self, paths] {
                if (self)
                    emit self->filesHandedOver(paths);
            }};
}

} // namespace shell
