// Makes the preferences window and the colour chooser openable by class name
// from the main window: "wPrefs" brings the preferences window forward (made
// on the General pane when none is open), and "colorchooser" shows the
// chooser as a sheet on the asking main window, editing its selection colour.
#pragma once

class QWidget;

namespace prefs {

void registerPrefsWindows();
// Brings a window to the front, restored when minimised.
void bringForward(QWidget *window);

} // namespace prefs
