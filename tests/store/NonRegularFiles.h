// FIFOs and other items that are no regular files, for the readers' tests,
// and a watchdog that turns a reader blocked on a FIFO into a failed test
// instead of a hung one.
#pragma once

#include <QFile>
#include <QString>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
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
// after two seconds is taken to be blocked on the FIFO `fifo`: a writer opens
// and closes it so the call sees the end of the data, and `*blocked` is set.
template <class Call>
auto runBlockingAtMostBriefly(const QString &fifo, Call call, bool *blocked)
{
    auto result = std::async(std::launch::async, call);
    *blocked = false;
    while (result.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
        *blocked = true;
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    return result.get();
}

} // namespace storetest
