// Opening and closing the editing windows, for the shell's window links: the
// Statistics window floats above the main window it counts for.
#pragma once

class doc;
class floatinginfo;

namespace editing {

// Shows the Statistics window above `owner`, placed at its corner when made.
void showStatistics(doc &owner);
// Closes it when it is shown above `owner`.
void closeStatistics(doc &owner);
// The Statistics window shown above `owner`, or null.
floatinginfo *shownStatistics(doc &owner);

} // namespace editing
