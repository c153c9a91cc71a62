#include "platform/Windows.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace platform {

namespace {
void adopt(QWidget *window, QWidget *owner, Qt::WindowType type)
{
    if (owner && window->parentWidget() != owner)
        window->setParent(owner, type);
    else
        window->setWindowFlag(type, true);
}
} // namespace

void showSheet(QWidget *sheet, QWidget *parent)
{
    adopt(sheet, parent, Qt::Sheet);
    sheet->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (auto *dialog = qobject_cast<QDialog *>(sheet))
        dialog->open();
    else
        sheet->show();
}

void showFloating(QWidget *window, QWidget *owner)
{
    adopt(window, owner, Qt::Tool);
    window->setWindowModality(Qt::NonModal);
    window->show();
}

void showMovableModal(QWidget *window, QWidget *owner)
{
    adopt(window, owner, Qt::Dialog);
    // QDialog::open() would make it modal to its parent only.
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
}

namespace {

// Watches the paint events of the whole application for the window's first;
// a child of the owner, so it goes with it.
class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget &window, QObject &owner, std::function<void()> action, std::chrono::milliseconds latest)
        : QObject(&owner)
        , m_window(&window)
        , m_action(std::move(action))
    {
        // The paint events of a frame go to the window and its controls in
        // one go; the first of them, whichever control it is for, marks it.
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(latest, this, [this] { run(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_done && event->type() == QEvent::Paint && watched->isWidgetType() && m_window
            && static_cast<QWidget *>(watched)->window() == m_window) {
            QCoreApplication::instance()->removeEventFilter(this);
            // The rest of the frame is drawn and shown first; then one more
            // turn of the event loop lets what waits on the shown window go
            // ahead.
            QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { run(); }); });
        }
        return false;
    }

private:
    void run()
    {
        if (m_done)
            return;
        m_done = true;
        QCoreApplication::instance()->removeEventFilter(this);
        m_action();
        deleteLater();
    }

    QPointer<QWidget> m_window;
    std::function<void()> m_action;
    bool m_done = false;
};

} // namespace

void afterFirstPaint(QWidget &window, QObject &owner, std::function<void()> action, std::chrono::milliseconds latest)
{
    new FirstPaintWatch(window, owner, std::move(action), latest);
}

namespace {

void bringToFront(QWidget &window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

// Waits for one window to be shown, then for its first frame, and brings
// another in front of it. A child of the window it brings, so it goes with
// it; it goes with the other window too, which then brings nothing.
class ShowInFrontWatch : public QObject
{
public:
    ShowInFrontWatch(QWidget &window, QWidget &other)
        : QObject(&window)
        , m_window(window)
        , m_other(other)
    {
        other.installEventFilter(this);
        connect(&other, &QObject::destroyed, this, [this] { delete this; });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &m_other && event->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            m_other.removeEventFilter(this);
            afterFirstPaint(m_other, *this, [this] {
                bringToFront(m_window);
                deleteLater();
            });
        }
        return false;
    }

private:
    QWidget &m_window;
    QWidget &m_other;
    bool m_shown = false;
};

} // namespace

void showInFrontOf(QWidget &window, QWidget &other)
{
    if (other.isVisible())
        bringToFront(window);
    else
        new ShowInFrontWatch(window, other);
}

} // namespace platform
