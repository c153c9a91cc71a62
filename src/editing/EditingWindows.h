// Makes the editing windows openable by class name from the main window:
// "floatinginfo" (the Statistics window, floating above the window asking).
#pragma once

namespace editing {

void registerEditingWindows();

} // namespace editing
