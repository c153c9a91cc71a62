// Requests to quit that come from outside the window: SIGTERM and SIGHUP
// (what a desktop session sends its programs at logout), SIGINT (Ctrl+C in a
// terminal) and the session manager's quit. Each runs the program's orderly
// close, the same saves as Quit, once; later requests find it done.
//
// The signals reach the event loop through a pipe the handler writes one byte
// to (the only thing a signal handler may safely do) and a QSocketNotifier on
// its other end. That notifier runs in whatever event loop is turning, a
// message's own loop included, where a quit would only end the message, or
// a progress step of an import, where the close would free the windows the
// import works in: so a request is recorded, what turns the loop in the way
// (work with a progress, a drag, messages, dialogs, pop-up menus) is ended
// as its Cancel would, and the close runs once the program's own loop turns
// again outside any of them.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QSessionManager;
class QSocketNotifier;

namespace shell {

class QuitRequests : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers (when catchSignals() has not already); `close`
    // runs on the first request. One object at a time; the destructor puts
    // back the previous handlers it replaced itself.
    explicit QuitRequests(std::function<void()> close, QObject *parent = nullptr);
    ~QuitRequests() override;

    // Catches the signals from the program's first moment, before there is an
    // event loop, to its last: a signal caught before QuitRequests exists is
    // acted on once it does; one caught after it has gone finds the run
    // ending and is dropped. Needs no application object.
    static void catchSignals();

    bool installed() const { return m_notifier != nullptr; }
    // Runs the close, once, as soon as the program's own event loop turns
    // (at once when it is turning now), closing modal windows on the way.
    void request();
    // Runs the program's own event loop (QApplication::exec()).
    int exec();

private:
    void act();

    std::function<void()> m_close;
    bool m_pending = false;
    bool m_done = false;
    bool m_closing = false;
    bool m_ownSignals = false; // the handlers were installed by this object, not by catchSignals()
    int m_mainLoopLevel = 0; // the loop level of exec()'s loop while it runs
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_retry;
};

} // namespace shell
