/*
 * Hands store's sweep of stale temporary files to the platform's after-first-paint upkeep for the
 * main window.
 */
#include "mainwindow/window/StaleTemporariesSweep.h"

#include "platform/Windows.h"
#include "store/StaleTemporaries.h"

#include <QWidget>

namespace mainwindow::window {

void StaleTemporariesSweep::afterFirstPaint(QWidget &window)
{
    platform::afterFirstPaint(window, window, [] { store::removeStaleTemporaryFiles(); });
}

} // namespace mainwindow::window
