// FIFOs and other items that are no regular files, for the readers' tests,
// and watchdogs that turn a reader blocked on a FIFO (or reading a device
// without end) into a failed test instead of a hung one.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace storetest {

inline bool makeFifo(const QString &path)
{
    QFile::remove(path);
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

inline bool isFifo(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Runs `call` on another thread and returns its result. A call still running
// after two seconds is taken to be blocked on the FIFO `fifo`, and `*blocked`
// is set: a reader waiting there is given a writer that opens and closes it,
// so it sees the end of the data; a writer is given a reader that takes what
// it writes.
template <class Call>
auto runBlockingAtMostBriefly(const QString &fifo, Call call, bool *blocked)
{
    const QByteArray name = QFile::encodeName(fifo);
    auto result = std::async(std::launch::async, call);
    *blocked = false;
    int reader = -1;
    while (result.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
        *blocked = true;
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        if (reader < 0)
            reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
        char drain[4096];
        while (reader >= 0 && ::read(reader, drain, sizeof drain) > 0) {
        }
    }
    if (reader >= 0)
        ::close(reader);
    return result.get();
}

// The same watch for a call that must run on this thread (one that touches
// windows): while it lives, a FIFO still waited on after two seconds is
// opened and closed by a writer, and hadToUnblock() says so.
class FifoWatchdog
{
public:
    explicit FifoWatchdog(const QString &fifo)
        : m_fifo(QFile::encodeName(fifo))
        , m_thread([this] {
            const auto start = std::chrono::steady_clock::now();
            while (!m_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                if (std::chrono::steady_clock::now() - start < std::chrono::seconds(2))
                    continue;
                const int fd = ::open(m_fifo.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) { // only a reader waiting there lets this open succeed
                    m_unblocked = true;
                    ::close(fd);
                }
            }
        })
    {
    }
    ~FifoWatchdog() { stop(); }
    // Stops watching; true when a reader had to be let go.
    bool hadToUnblock()
    {
        stop();
        return m_unblocked;
    }

private:
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    QByteArray m_fifo;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_unblocked{false};
    std::thread m_thread;
};

// Runs `call` in a child process and returns what it returned (0 to 255), or
// nothing when it had not ended after `seconds`: a reader blocked on a FIFO
// or reading a device without end is then killed, so the test fails instead
// of hanging or running out of memory. The child shares nothing back but its
// exit code.
template <class Call>
std::optional<int> runInChildAtMost(int seconds, Call call)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(int(call()) & 0xFF);
    if (child < 0)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

// A folder on a file system without extended attributes (ramfs), where Mac
// codes go into AppleDouble companions, as on FAT volumes and many network
// shares. Mounting needs root; mounted() is false where it cannot be done.
class FolderWithoutXattrs
{
public:
    explicit FolderWithoutXattrs(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        QDir().mkpath(path);
        m_mounted = ::mount("tessaline-test", m_path.constData(), "ramfs", MS_NOSUID | MS_NODEV, "mode=0700") == 0;
    }
    ~FolderWithoutXattrs()
    {
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    FolderWithoutXattrs(const FolderWithoutXattrs &) = delete;
    FolderWithoutXattrs &operator=(const FolderWithoutXattrs &) = delete;
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_path;
    bool m_mounted = false;
};

} // namespace storetest
