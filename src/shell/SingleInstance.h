// One running copy of the program per user. Two copies on one home would hand
// out the same note numbers and overwrite each other's note index, so the
// first start holds a lock and listens on a local socket, both in the private
// runtime folder (where a lock can be made even when the config folder is
// read-only) and named after the config folder; a later start hands its file
// arguments to it and leaves. The socket itself is the network module's (platform/Network.h),
// loaded only when a socket is needed: the hand-over's protocol is this
// class's.
#pragma once

#include "platform/AheadThread.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class QFileSystemWatcher;
class QTimer;

namespace platform {
class LocalServer;
struct LocalReply;
} // namespace platform

namespace shell {

class InstanceLock;

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Running,    // this process is the one instance: start up
        HandedOver, // the running instance took the file arguments: leave
        NoAnswer,   // another instance holds the lock but does not answer
        NoLock,     // no lock can be made: nothing keeps a second copy off the notes
    };

    // How long a later start waits for the running instance to answer.
    static constexpr std::chrono::milliseconds kAnswerTime{5000};
    // How long a later start waits for an instance that is quitting to let
    // go of the lock.
    static constexpr std::chrono::milliseconds kQuitWaitTime{60000};
    // Takes the lock for `configFolder` in `runtimeFolder` (as SingleInstance
    // names it) ahead (platform::AheadWork), so that making the lock file
    // overlaps the framework's start. Made on the main thread before the
    // application object. The next claim waits for the attempt (or makes it,
    // when it has not begun) and takes its result: a lock it took in the
    // claim's own folder is the claim's; otherwise the claim goes on as it
    // would without it. The attempt never outlives this object.
    class LockAhead
    {
    public:
        LockAhead(const QString &configFolder, const QString &runtimeFolder);
        ~LockAhead();
        LockAhead(const LockAhead &) = delete;
        LockAhead &operator=(const LockAhead &) = delete;

    private:
        friend class SingleInstance;
        // Waits for the attempt and ends it: the lock it took when that is
        // `lockPath`'s, else nothing (a lock taken elsewhere is let go).
        std::unique_ptr<InstanceLock> take(const QString &lockPath);

        const QString m_lockPath;
        std::unique_ptr<InstanceLock> m_lock; // the attempt's until it is finished
        platform::AheadWork m_attempt;
    };

    // The instance of the notes in `configFolder`; `runtimeFolder` (a private
    // folder, empty when there is none) holds its lock and its socket, named
    // after the config folder (platform::instanceName()).
    SingleInstance(const QString &configFolder, const QString &runtimeFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock (one a LockAhead took for it is adopted, one left by an
    // instance that is no longer running is taken over) and answers Running.
    // When another instance holds it, hands it `paths` and answers HandedOver
    // once it acknowledges, or NoAnswer when it has not within `answerTime`
    // (or the network module cannot be loaded). An instance that is quitting
    // says so instead: then the lock is waited for (up to kQuitWaitTime) and
    // taken. NoLock when the lock cannot be made at all (no runtime folder,
    // one that cannot be written to, something other than a file at the
    // lock's path: refusal() says which). Reads and writes no other file, and
    // loads the network module only to hand over.
    Outcome claim(const QStringList &paths, std::chrono::milliseconds answerTime = kAnswerTime);

    // For the running instance: listens for later starts, from this
    // thread's event loop. False, with a warning, when no socket could be
    // opened or the network module cannot be loaded (later starts then find
    // no answer). Until then a later start keeps trying for its answer time.
    bool listen();

    // For the running instance: whether files handed over now would be
    // opened (asked before each hand-over is answered). A later start that
    // comes while it says no is told the instance is quitting.
    void setTakingFiles(std::function<bool()> takingFiles) { m_takingFiles = std::move(takingFiles); }
    // For the running instance: from now on no hand-over is taken (the
    // instance is quitting).
    void stopTakingFiles() { m_stopped = true; }

    // For the running instance: makes the lock file and the socket again
    // when they have gone from the runtime folder (a cleaner may empty it),
    // so that later starts still find this instance, then tells
    // runtimeFolderKept. Runs by itself from listen() on.
    void keep();

    // For the running instance: removes the socket and lets go of the lock,
    // as the end of this object does (which then finds nothing to do).
    void release();

    // Why the lock could not be made and what to do about it, as sentences
    // (after NoLock).
    QString refusal() const { return m_refusal; }

    // For the running instance: removes the undo folders that instances no
    // longer running left in the runtime folder. Each such instance's lock is
    // held while its folder goes, so it cannot start meanwhile.
    void sweepLeftovers();

    // The socket's and the lock's paths (in the runtime folder), empty
    // without one.
    QString socketPath() const { return m_socketPath; }
    QString lockPath() const { return m_lockPath; }
    // The lock's path for the instance of `configFolder` in `runtimeFolder`.
    static QString lockPathFor(const QString &configFolder, const QString &runtimeFolder);
    // Whether anything lies at that path: most likely a running instance's
    // lock (or one left behind, which the claim takes over).
    static bool lockFileExists(const QString &configFolder, const QString &runtimeFolder);

signals:
    // Paths a later start handed over, after it was answered.
    void filesHandedOver(const QStringList &paths);
    // keep() looked at the runtime folder: what else of this run lives there
    // (the open note's undo folder) may be made again now too.
    void runtimeFolderKept();

private:
    Outcome handOver(const QStringList &paths, std::chrono::milliseconds answerTime);
    // What to do with a later start's connection, given what came on it.
    platform::LocalReply read(const QByteArray &received);

    QString m_runtimeFolder;
    QString m_lockPath;
    QString m_socketPath;
    // Takes the lock, or retries it in handOver().
    bool takeLock();

    QString m_configFolder;
    QString m_refusal;
    std::unique_ptr<InstanceLock> m_lock;
    std::unique_ptr<platform::LocalServer> m_server;
    quint64 m_socketInode = 0;
    std::function<bool()> m_takingFiles;
    bool m_stopped = false;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_keepTimer = nullptr;
};

} // namespace shell
