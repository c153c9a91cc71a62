// Requests to quit that come from outside the window: SIGTERM and SIGHUP
// (what a desktop session sends its programs at logout), SIGINT (Ctrl+C in a
// terminal) and the session manager's quit. Each runs the program's orderly
// close, the same saves as Quit, once; later requests find it done.
//
// The signals reach the event loop through a pipe the handler writes one byte
// to (the only thing a signal handler may safely do) and a QSocketNotifier on
// its other end.
#pragma once

#include <QObject>

#include <functional>

class QSessionManager;
class QSocketNotifier;

namespace shell {

class QuitRequests : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers; `close` runs on the first request. One object at
    // a time; the destructor puts the previous handlers back.
    explicit QuitRequests(std::function<void()> close, QObject *parent = nullptr);
    ~QuitRequests() override;

    bool installed() const { return m_notifier != nullptr; }
    // Runs the close unless it ran already.
    void request();

private:
    std::function<void()> m_close;
    bool m_done = false;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace shell
