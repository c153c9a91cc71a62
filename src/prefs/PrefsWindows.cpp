#include "prefs/PrefsWindows.h"

#include "mainwindow/doc.h"
#include "platform/SharedWindow.h"
#include "platform/WindowRegistry.h"
#include "prefs/colorchooser.h"
#include "prefs/wPrefs.h"

namespace prefs {

void bringForward(QWidget *window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void registerPrefsWindows()
{
    platform::registerWindowOpener(QStringLiteral("wPrefs"), [](QWidget *) {
        bringForward(platform::SharedWindow<wPrefs>::instance());
    });
    platform::registerWindowOpener(QStringLiteral("colorchooser"), [](QWidget *parent) {
        colorchooser::openFor(parent, colorchooser::kMainTextColor, qobject_cast<doc *>(parent));
    });
}

} // namespace prefs
