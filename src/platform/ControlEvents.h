// How a part that is no QObject hears the controls it works on. It makes
// its connections with one of these as their context and gives it the
// controls whose events it handles; when the part goes, this goes with it,
// and so do the connections and the watching, whatever the controls do then.
#pragma once

#include <QObject>

#include <functional>
#include <utility>

class QEvent;

namespace platform {

class ControlEvents : public QObject
{
public:
    // `handler(control, event)` runs before a watched control sees the
    // event; true keeps the event from it.
    using Handler = std::function<bool(QObject *control, QEvent *event)>;

    explicit ControlEvents(Handler handler = {})
        : m_handler(std::move(handler))
    {
    }
    // Hands the events of `control` to the handler first.
    void watch(QObject *control)
    {
        if (control)
            control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return m_handler && m_handler(watched, event);
    }

private:
    Handler m_handler;
};

} // namespace platform
