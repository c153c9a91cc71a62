/*
 * Wraps a QTimer whose timeout runs tick(). tick() calls the optional action and then emits
 * fired(). The mode decides whether the QTimer is stopped, single-shot or repeating, and a single
 * shot switches itself to Off before its action runs.
 */
#include "platform/Timer.h"

namespace platform {

Timer::Timer(QObject *parent, int periodMs, Mode mode)
    : QObject(parent)
{
    m_timer.setInterval(periodMs);
    connect(&m_timer, &QTimer::timeout, this, &Timer::tick);
    setMode(mode);
}

void Timer::setMode(Mode mode)
{
    // Any other value, such as an integer cast to Mode, falls to Off, which stops the timer.
    m_mode = (mode == Single || mode == Multiple) ? mode : Off;
    if (m_mode == Off) {
        m_timer.stop();
        return;
    }
    m_timer.setSingleShot(m_mode == Single);
    m_timer.start();
}

void Timer::setPeriod(int ms)
{
    m_timer.setInterval(ms);
    // An active timer starts its period over at the new length; a stopped one stays stopped.
    if (m_timer.isActive())
        m_timer.start();
}

void Timer::reset()
{
    if (m_mode != Off)
        m_timer.start();
}

void Timer::tick()
{
    // m_running blocks a nested tick, for example one delivered by an event loop run inside the
    // action.
    if (m_running)
        return;
    m_running = true;
    // Marking a single shot Off first means mode() reads Off inside the action, and a reset()
    // there does nothing.
    if (m_mode == Single)
        m_mode = Off;
    if (action)
        action();
    Q_EMIT fired();
    m_running = false;
}

} // namespace platform
