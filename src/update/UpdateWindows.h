// Opening the update check's windows, for the shell's window links: the
// Update Available sheet and the welcome and donation reminder, each on the
// main window that asks.
#pragma once

#include <QString>

namespace mainwindow::window {
class ReminderView;
class UpdateAvailableView;
}

namespace update {

// The Update Available sheet on `owner`; its Download opens `productURL`. A
// welcome window that is open stays in front of both.
void showUpdateAvailable(mainwindow::window::UpdateAvailableView &owner, const QString &productURL);
// The reminder in front of `owner`, also when `owner` is not shown yet (as at
// start-up); its check box sets `owner`'s do-not-show flag.
void showReminder(mainwindow::window::ReminderView &owner);

} // namespace update
