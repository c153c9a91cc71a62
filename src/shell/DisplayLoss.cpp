#include "shell/DisplayLoss.h"

#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <dlfcn.h>
#include <unistd.h>

namespace shell {

namespace {

// Xlib's and XCB's own declarations, taken from the libraries the framework
// loaded for the display (there are none without it).
using XIOErrorHandler = int (*)(Display *);
using XSetIOErrorHandlerFunction = XIOErrorHandler (*)(XIOErrorHandler);
using ConnectionHasErrorFunction = int (*)(xcb_connection_t *);

constexpr char kLostLine[] = "Tessaline: the connection to the display was lost; Tessaline saved and quit.\n";

struct Watch
{
    std::function<void()> close;
    std::thread::id windowThread;
    xcb_connection_t *connection = nullptr;
    ConnectionHasErrorFunction hasError = nullptr;
    XSetIOErrorHandlerFunction setIOErrorHandler = nullptr;
    XIOErrorHandler previousIOErrorHandler = nullptr;
    QtMessageHandler previousMessageHandler = nullptr;
};

Watch *watch = nullptr; // while a DisplayLoss lives
bool closing = false;

bool connectionBroken()
{
    return watch && watch->connection && watch->hasError && watch->hasError(watch->connection) != 0;
}

// Runs the close (once, and only on the window's thread, whose objects it
// works on), says so and ends the process. Nothing is destroyed: what is
// left would only reach for the display.
[[noreturn]] void endRun()
{
    if (!closing && watch && std::this_thread::get_id() == watch->windowThread) {
        closing = true;
        if (watch->close)
            watch->close();
    }
    std::fflush(stdout);
    std::fputs(kLostLine, stderr);
    std::fflush(stderr);
    ::_exit(kDisplayLostStatus);
}

// Xlib found the connection broken (and would end the process with
// exit(1) when this returned).
int onIOError(Display *)
{
    endRun();
}

// The framework found the connection broken: its warning comes right before
// its exit(1), and is replaced by the line endRun() writes. Any other
// message, or one during the close, goes on as before.
void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (!closing && watch && std::this_thread::get_id() == watch->windowThread && connectionBroken())
        endRun();
    if (watch && watch->previousMessageHandler)
        watch->previousMessageHandler(type, context, text);
}

// Any other exit() on the broken connection that neither of the above saw.
void onExit()
{
    if (!closing && connectionBroken())
        endRun();
}

extern "C" void onBrokenPipe(int)
{
    // Nothing: the write that caused it fails with EPIPE.
}

template <typename Function>
Function symbol(const char *library, const char *name)
{
    // Only a library already loaded: the display's, when there is one.
    void *handle = ::dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    return handle ? reinterpret_cast<Function>(::dlsym(handle, name)) : nullptr;
}

} // namespace

DisplayLoss::DisplayLoss(std::function<void()> close)
{
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || watch)
        return;
    auto *w = new Watch;
    w->close = std::move(close);
    w->windowThread = std::this_thread::get_id();
    w->connection = x11->connection();
    w->hasError = symbol<ConnectionHasErrorFunction>("libxcb.so.1", "xcb_connection_has_error");
    if (x11->display())
        w->setIOErrorHandler = symbol<XSetIOErrorHandlerFunction>("libX11.so.6", "XSetIOErrorHandler");
    watch = w;
    if (w->setIOErrorHandler)
        w->previousIOErrorHandler = w->setIOErrorHandler(onIOError);
    w->previousMessageHandler = qInstallMessageHandler(onMessage);
    static const bool exitWatched = std::atexit(onExit) == 0;
    (void)exitWatched;
    m_watching = true;
}

DisplayLoss::~DisplayLoss()
{
    Watch *w = watch;
    if (!m_watching || !w)
        return;
    qInstallMessageHandler(w->previousMessageHandler);
    if (w->setIOErrorHandler)
        w->setIOErrorHandler(w->previousIOErrorHandler);
    watch = nullptr;
    delete w;
}

bool DisplayLoss::lost()
{
    return closing;
}

void DisplayLoss::catchBrokenPipes()
{
    struct sigaction action {};
    if (::sigaction(SIGPIPE, nullptr, &action) != 0 || action.sa_handler != SIG_DFL)
        return; // ignored or caught already
    action.sa_handler = onBrokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
}

} // namespace shell
