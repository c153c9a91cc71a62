#include "shell/QuitRequests.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace shell {

namespace {

constexpr std::array kSignals{SIGTERM, SIGHUP, SIGINT};

// The pipe's ends; -1 while no QuitRequests is installed.
volatile sig_atomic_t writeEnd = -1;
int readEnd = -1;
struct sigaction previous[kSignals.size()];
bool replaced[kSignals.size()];

extern "C" void onQuitSignal(int)
{
    const int savedErrno = errno;
    const int fd = writeEnd;
    if (fd >= 0) {
        const char byte = 1;
        // Non-blocking: when the pipe is full, a request is already waiting.
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

QuitRequests::QuitRequests(std::function<void()> close, QObject *parent)
    : QObject(parent)
    , m_close(std::move(close))
{
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { request(); });

    int fds[2];
    if (readEnd >= 0 || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("Tessaline cannot watch for quit signals");
        return;
    }
    readEnd = fds[0];
    writeEnd = fds[1];
    m_notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[64];
        while (::read(readEnd, buffer, sizeof buffer) > 0) {
        }
        request();
    });

    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) {
        // A signal the program was started to ignore (nohup, a background
        // job) stays ignored.
        replaced[i] = ::sigaction(kSignals[i], nullptr, &previous[i]) == 0 && previous[i].sa_handler != SIG_IGN;
        if (replaced[i])
            ::sigaction(kSignals[i], &action, nullptr);
    }
}

QuitRequests::~QuitRequests()
{
    if (!m_notifier)
        return;
    for (size_t i = 0; i < kSignals.size(); ++i)
        if (replaced[i])
            ::sigaction(kSignals[i], &previous[i], nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    const int fd = writeEnd;
    writeEnd = -1;
    ::close(fd);
    ::close(readEnd);
    readEnd = -1;
}

void QuitRequests::request()
{
    if (m_done)
        return;
    m_done = true;
    if (m_close)
        m_close();
}

} // namespace shell
