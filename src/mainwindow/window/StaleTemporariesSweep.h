// Removes the stale temporaries of interrupted saves (store's
// removeStaleTemporaryFiles) once per run, as upkeep after the main window
// has shown its first frame: listing a note folder of many thousand files
// takes a while, and nothing at start-up needs it done. The open note's
// saves go on meanwhile on their own thread; the sweep passes over the
// temporaries they are writing (see StaleTemporaries.h). A copy that quit
// before this one started has finished its writes: it holds the instance
// lock until it has.
#pragma once

class QWidget;

namespace mainwindow::window {

namespace StaleTemporariesSweep {

// Sweeps once `window` has been painted the first time (or has not been by
// the time such upkeep waits for at most); nothing when it goes first.
void afterFirstPaint(QWidget &window);

} // namespace StaleTemporariesSweep

} // namespace mainwindow::window
