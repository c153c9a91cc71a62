// Opening the preferences window and the colour chooser, for the shell's
// window links and the application's commands.
#pragma once

#include "prefs/wPrefs.h"

#include <optional>

class QWidget;
class doc;

namespace prefs {

// Brings the preferences window forward (made on the General pane when none
// is open), switched to `pane` when one is given.
void openPreferences(std::optional<wPrefs::Pane> pane);
// Shows the colour chooser as a sheet on `main`, editing its selection colour.
void chooseSelectionColor(doc &main);
// Brings a window to the front, restored when minimised.
void bringForward(QWidget *window);

} // namespace prefs
