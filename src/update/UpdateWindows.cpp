#include "update/UpdateWindows.h"

#include "mainwindow/window/WindowViews.h"
#include "platform/SharedWindow.h"
#include "platform/Windows.h"
#include "update/startwin.h"
#include "update/versionwindow.h"

namespace update {

void showUpdateAvailable(mainwindow::window::UpdateAvailableView &owner, const QString &productURL)
{
    versionwindow *sheet = platform::SharedWindow<versionwindow>::instance();
    sheet->productURL = productURL;
    // The window manager raises the main window with its sheet, over the
    // welcome window that start-up has just put in front: that comes back in
    // front once the sheet is drawn. The sheet blocks the main window only,
    // so the welcome window stays usable.
    if (startwin *welcome = platform::SharedWindow<startwin>::existing(); welcome && welcome->isVisible())
        platform::showInFrontOf(*welcome, *sheet);
    platform::showSheet(sheet, &owner.viewWindow());
}

void showReminder(mainwindow::window::ReminderView &owner)
{
    startwin *w = platform::SharedWindow<startwin>::instance();
    w->setOwner(&owner);
    platform::showInFrontOf(*w, owner.viewWindow());
}

} // namespace update
