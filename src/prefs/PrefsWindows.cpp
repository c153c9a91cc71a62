#include "prefs/PrefsWindows.h"

#include "mainwindow/window/doc.h"
#include "platform/SharedWindow.h"
#include "prefs/colorchooser.h"

namespace prefs {

void bringForward(QWidget *window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void openPreferences(std::optional<wPrefs::Pane> pane)
{
    wPrefs *w = platform::SharedWindow<wPrefs>::instance();
    bringForward(w);
    if (pane)
        w->showPane(*pane);
}

void chooseSelectionColor(doc &main)
{
    colorchooser::openFor(&main, colorchooser::kMainTextColor, &main);
}

} // namespace prefs
