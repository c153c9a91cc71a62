// A timer switched by mode: off, single shot or repeating. Re-arming
// restarts the period, so a re-armed single shot fires once, one period after
// the latest re-arm. Its action never re-enters itself.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace platform {

class Timer : public QObject
{
    Q_OBJECT
public:
    enum Mode { Off = 0, Single = 1, Multiple = 2 };

    explicit Timer(QObject *parent = nullptr, int periodMs = 1000, Mode mode = Off);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    int period() const { return m_timer.interval(); }
    void setPeriod(int ms);
    // Restarts the period in the current mode.
    void reset();
    bool isActive() const { return m_timer.isActive(); }

    std::function<void()> action;

Q_SIGNALS:
    void fired();

private:
    void tick();

    QTimer m_timer;
    Mode m_mode = Off;
    bool m_running = false;
};

} // namespace platform
