/*
 * Reaches the one shared preferences window, making it for the given main view when none exists,
 * and brings it forward. The colour chooser is opened on the main view's window with the main-text
 * target.
 */
#include "prefs/PrefsWindows.h"

#include "mainwindow/window/WindowViews.h"
#include "platform/SharedWindow.h"
#include "prefs/colorchooser.h"

namespace prefs {

void bringForward(QWidget *window)
{
    // Only the minimised bit is cleared, so a maximised window stays maximised when it is
    // restored.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

wPrefs *preferencesWindow(mainwindow::window::PreferencesView &main)
{
    // A newly made window loads its settings from main in its constructor and shows itself.
    return platform::SharedWindow<wPrefs>::instance([&main] { return new wPrefs(main); });
}

void openPreferences(mainwindow::window::PreferencesView &main, std::optional<wPrefs::Pane> pane)
{
    wPrefs *w = preferencesWindow(main);
    bringForward(w);
    // The pane is switched after bringForward, so a newly made window first shows General and then
    // the pane asked for.
    if (pane)
        w->showPane(*pane);
}

void chooseSelectionColor(mainwindow::window::ColorChooserView &main)
{
    colorchooser::openFor(&main.viewWindow(), colorchooser::kMainTextColor, &main);
}

} // namespace prefs
