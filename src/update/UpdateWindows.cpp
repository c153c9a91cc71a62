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
    platform::showSheet(sheet, &owner.viewWindow());
}

void showReminder(mainwindow::window::ReminderView &owner)
{
    startwin *w = platform::SharedWindow<startwin>::instance();
    w->setOwner(&owner);
    platform::showInFrontOf(*w, owner.viewWindow());
}

} // namespace update
