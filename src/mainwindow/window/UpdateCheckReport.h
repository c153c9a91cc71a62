// What the main window tells the user when an update check ends: nothing
// for the start-up check (a newer version brings its own sheet), the running
// version when it is the latest, and a beep and a message when the check
// could not be made.
#pragma once

namespace update { class MacPADVersionCheckSocket; }

namespace mainwindow::window {

namespace UpdateCheckReport {

// Reports the end of `check` with `code` (update::UpdateResult).
void finished(const update::MacPADVersionCheckSocket &check, int code);

} // namespace UpdateCheckReport

} // namespace mainwindow::window
