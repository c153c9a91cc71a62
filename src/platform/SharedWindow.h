// One shared instance per window class: created on first use, and again on
// the first use after it was closed (windows delete themselves on close).
#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {

template <typename Window>
class SharedWindow
{
public:
    // The instance, created when there is none.
    static Window *instance()
    {
        QPointer<Window> &w = pointer();
        if (!w) {
            w = new Window;
            w->setAttribute(Qt::WA_DeleteOnClose);
        }
        return w;
    }
    // The instance, created by `make` (returning a new Window) when there is
    // none.
    template <typename Make>
    static Window *instance(Make &&make)
    {
        QPointer<Window> &w = pointer();
        if (!w) {
            w = make();
            w->setAttribute(Qt::WA_DeleteOnClose);
        }
        return w;
    }
    // The instance when one exists, else nullptr; never creates one.
    static Window *existing() { return pointer(); }

private:
    static QPointer<Window> &pointer()
    {
        static QPointer<Window> w;
        return w;
    }
};

} // namespace platform
