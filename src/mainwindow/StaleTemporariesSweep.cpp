#include "mainwindow/StaleTemporariesSweep.h"

#include "store/StaleTemporaries.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

void StaleTemporariesSweep::afterFirstPaint(QWidget &window)
{
    new StaleTemporariesSweep(window);
}

StaleTemporariesSweep::StaleTemporariesSweep(QWidget &window)
    : QObject(&window)
    , m_window(window)
{
    // The paint events of a frame go to the window and its controls in one
    // go; the first of them, whichever control it is for, marks the frame.
    QCoreApplication::instance()->installEventFilter(this);
}

bool StaleTemporariesSweep::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_armed && event->type() == QEvent::Paint && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == &m_window) {
        m_armed = true;
        QCoreApplication::instance()->removeEventFilter(this);
        // The rest of the frame is drawn and shown first; then one more turn
        // of the event loop lets what waits on the shown window go ahead.
        QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { sweep(); }); });
    }
    return false;
}

void StaleTemporariesSweep::sweep()
{
    store::removeStaleTemporaryFiles();
    deleteLater();
}
