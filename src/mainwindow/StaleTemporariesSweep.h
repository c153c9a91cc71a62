// Removes the stale temporaries of interrupted saves (store's
// removeStaleTemporaryFiles) once per run, as upkeep after the main window
// has shown its first frame: listing a note folder of many thousand files
// takes a while, and nothing at start-up needs it done. It runs on the main
// thread from the event loop, where no save of ours is under way (saves
// write and rename their temporary within one call), so it never takes a
// temporary that is still being written.
#pragma once

#include <QObject>

class QWidget;

class StaleTemporariesSweep : public QObject
{
public:
    // Sweeps once `window` has been painted the first time; lives as its
    // child until then.
    static void afterFirstPaint(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit StaleTemporariesSweep(QWidget &window);
    void sweep();

    QWidget &m_window;
    bool m_armed = false;
};
