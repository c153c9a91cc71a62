#include "shell/QuitRequests.h"

#include "platform/Services.h"

#include <QApplication>
#include <QDialog>
#include <QDrag>
#include <QScopedValueRollback>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace shell {

namespace {

constexpr std::array kSignals{SIGTERM, SIGHUP, SIGINT};

// How often a recorded request looks again whether the program's own loop
// turns, closing what is modal meanwhile.
constexpr std::chrono::milliseconds kRetryTime{50};

// The pipe's ends; -1 while the signals are not caught.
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

// A drag runs an event loop of its own until the mouse button is let go;
// the drag object lives under the widget it started from.
bool dragUnderWay()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [](const QWidget *w) { return w->findChild<QDrag *>() != nullptr; });
}

// Ends what turns the event loop inside a handler, each as its Cancel
// would: work with a progress (at its next step), a drag, pop-up menus and
// modal windows.
void endNestedLoops()
{
    platform::Progress::cancelAll();
    if (dragUnderWay())
        QDrag::cancel();
    for (int i = 0; i < 16; ++i) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
    }
    for (int i = 0; i < 16; ++i) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal)
            break; // it would not go; tried again on the next round
    }
}

} // namespace

void QuitRequests::catchSignals()
{
    if (readEnd >= 0)
        return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd = fds[0];
    writeEnd = fds[1];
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

QuitRequests::QuitRequests(std::function<void()> close, QObject *parent)
    : QObject(parent)
    , m_close(std::move(close))
{
    m_retry.setInterval(kRetryTime);
    connect(&m_retry, &QTimer::timeout, this, &QuitRequests::act);
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { request(); });

    m_ownSignals = readEnd < 0;
    catchSignals();
    if (readEnd < 0) {
        qWarning("Tessaline cannot watch for quit signals");
        return;
    }
    // A signal that came before is waiting in the pipe: the notifier fires
    // for it in the first event loop that turns.
    m_notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[64];
        while (::read(readEnd, buffer, sizeof buffer) > 0) {
        }
        request();
    });
}

QuitRequests::~QuitRequests()
{
    if (!m_notifier)
        return;
    if (!m_ownSignals) {
        // Caught for the whole process, and this object goes only as the run
        // ends: a signal from here on (a second one after the close began)
        // must not end it by the signal's default, with a non-zero status
        // and the lock file left behind. Its byte stays in the pipe, read by
        // no one.
        delete m_notifier;
        m_notifier = nullptr;
        return;
    }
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

int QuitRequests::exec()
{
    const QScopedValueRollback<int> level(m_mainLoopLevel, QThread::currentThread()->loopLevel() + 1);
    return QApplication::exec();
}

void QuitRequests::request()
{
    m_pending = true;
    act();
}

void QuitRequests::act()
{
    if (m_closing) {
        // The close itself may ask something (a save that failed): no one
        // is there to answer once the program was told to quit.
        endNestedLoops();
        return;
    }
    if (m_done || !m_pending) {
        m_retry.stop();
        return;
    }
    // A progress step turns the program's own loop, but from inside the
    // work's handler: the close waits for the work to end.
    const bool inOwnLoop = m_mainLoopLevel > 0 && QThread::currentThread()->loopLevel() == m_mainLoopLevel
                           && !platform::Progress::underWay();
    if (inOwnLoop && !QApplication::activeModalWidget() && !QApplication::activePopupWidget()) {
        m_done = true;
        m_pending = false;
        const QScopedValueRollback<bool> closing(m_closing, true);
        m_retry.start();
        if (m_close)
            m_close();
        m_retry.stop();
        return;
    }
    endNestedLoops();
    if (!m_retry.isActive())
        m_retry.start();
}

} // namespace shell
