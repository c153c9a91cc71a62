// Opening the preferences window and the colour chooser, for the shell's
// window links and the application's commands.
#pragma once

#include "prefs/wPrefs.h"

#include <optional>

class QWidget;
namespace mainwindow::window {
class ColorChooserView;
class PreferencesView;
}

namespace prefs {

// The shared preferences window, made (and shown, on the General pane) for
// `main` when none is open.
wPrefs *preferencesWindow(mainwindow::window::PreferencesView &main);
// Brings the preferences window forward (made for `main` on the General pane
// when none is open), switched to `pane` when one is given.
void openPreferences(mainwindow::window::PreferencesView &main, std::optional<wPrefs::Pane> pane);
// Shows the colour chooser as a sheet on `main`, editing its selection colour.
void chooseSelectionColor(mainwindow::window::ColorChooserView &main);
// Brings a window to the front, restored when minimised.
void bringForward(QWidget *window);

} // namespace prefs
