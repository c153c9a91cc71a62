#include "ipod/IpodWindows.h"

#include "ipod/ipodexportwin.h"
#include "mainwindow/window/doc.h"
#include "platform/SharedWindow.h"
#include "platform/Windows.h"

namespace ipod {

void openTransferWindow(doc &owner)
{
    const bool existed = platform::SharedWindow<ipodexportwin>::existing() != nullptr;
    ipodexportwin *w = platform::SharedWindow<ipodexportwin>::instance();
    if (!existed)
        platform::showMovableModal(w, &owner);
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace ipod
