// The lock that keeps a second copy of the program off the same notes, held
// for the whole run. A lock file is only a file: a cleaner of the runtime
// folder may delete it while it is held. So the lock is an advisory lock
// (flock) on a descriptor kept open for the run, on two things:
// - the lock file in the runtime folder, where later starts look for it;
//   keep() makes it again (and takes its lock) when it has gone or been
//   replaced, so that a later start always finds it held;
// - the config folder itself, which no cleaner removes: while one copy holds
//   it, no other copy of the same notes can start, whatever became of the
//   lock file meanwhile (where the file system takes no lock on a folder,
//   the lock file alone keeps them apart).
// The kernel lets both go when the process ends, however it ends, so a lock
// left by a copy that died is free again by itself.
#pragma once

#include <QString>

namespace shell {

class InstanceLock
{
public:
    enum class Result {
        Taken,   // ours now
        Held,    // another copy holds it
        Refused, // it cannot be had at this path (refusal() says why)
    };

    InstanceLock(const QString &lockPath, const QString &configFolder);
    // Removes the lock file (when it is still ours) and lets the locks go.
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    Result tryLock();
    bool isLocked() const { return m_fd >= 0; }
    // Why the lock was refused and what the user can do, as sentences for a
    // message.
    QString refusal() const { return m_refusal; }

    // For the holder: makes the lock file again, and takes its lock, when it
    // has gone from its path or something else lies there. False while
    // another copy holds the file at the path (a later start that finds the
    // config folder held lets it go again).
    bool keep();

private:
    // Opens and locks the lock file; the descriptor, or -1 with `result`.
    int lockFile(Result &result);

    const QString m_path;
    const QString m_configFolder;
    int m_fd = -1;      // the lock file's, while ours
    int m_folderFd = -1; // the config folder's, while ours
    QString m_refusal;
};

} // namespace shell
