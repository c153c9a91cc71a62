// Removes the stale temporaries of interrupted saves (store's
// removeStaleTemporaryFiles) once per run, as upkeep after the main window
// has shown its first frame: listing a note folder of many thousand files
// takes a while, and nothing at start-up needs it done. It runs on the main
// thread from the event loop, where no save of ours is under way (saves
// write and rename their temporary within one call), so it never takes a
// temporary that is still being written.
#pragma once

class QWidget;

namespace mainwindow::window {

namespace StaleTemporariesSweep {

// Sweeps once `window` has been painted the first time (or has not been by
// the time such upkeep waits for at most); nothing when it goes first.
void afterFirstPaint(QWidget &window);

} // namespace StaleTemporariesSweep

} // namespace mainwindow::window
