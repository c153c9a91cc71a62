// Opening and closing the editing windows, for the shell's window links: the
// Statistics window floats above the main window it counts for.
#pragma once

namespace mainwindow::window {
class StatisticsView;
}

namespace editing {

class floatinginfo;

// Shows the Statistics window above `owner`, placed at its corner when made.
void showStatistics(mainwindow::window::StatisticsView &owner);
// Closes it when it is shown above `owner`.
void closeStatistics(mainwindow::window::StatisticsView &owner);
// The Statistics window shown above `owner`, or null.
floatinginfo *shownStatistics(mainwindow::window::StatisticsView &owner);

} // namespace editing
