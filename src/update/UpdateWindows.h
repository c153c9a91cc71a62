// Makes the update check's windows openable by class name from the main
// window: "versionwindow" (the Update Available sheet, attached to the
// window that asks) and "startwin" (the welcome and donation reminder).
#pragma once

namespace update {

void registerUpdateWindows();

} // namespace update
