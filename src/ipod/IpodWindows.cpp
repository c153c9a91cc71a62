/*
 * Opens the one shared transfer window for an iPod view: the first call creates it and shows it as
 * a movable modal over the view, and every call brings it forward with the focus.
 */
#include "ipod/IpodWindows.h"

#include "ipod/ipodexportwin.h"
#include "mainwindow/window/WindowViews.h"
#include "platform/SharedWindow.h"
#include "platform/Windows.h"

namespace ipod {

void openTransferWindow(mainwindow::window::IpodView &owner)
{
    // Checked before instance(), which creates the window, so that afterwards the check would
    // always find one.
    const bool existed = platform::SharedWindow<ipodexportwin>::existing() != nullptr;
    ipodexportwin *w = platform::SharedWindow<ipodexportwin>::instance([&owner] { return new ipodexportwin(&owner); });
    if (!existed)
        platform::showMovableModal(w, &owner.viewWindow());
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace ipod
