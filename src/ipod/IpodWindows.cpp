#include "ipod/IpodWindows.h"

#include "ipod/ipodexportwin.h"
#include "platform/SharedWindow.h"
#include "platform/WindowRegistry.h"
#include "platform/Windows.h"

namespace ipod {

void registerIpodWindows()
{
    // The first use creates the window and shows it over the main window;
    // later uses bring it to the front with the focus.
    platform::registerWindowOpener(QStringLiteral("ipodexportwin"), [](QWidget *parent) {
        const bool existed = platform::SharedWindow<ipodexportwin>::existing() != nullptr;
        ipodexportwin *w = platform::SharedWindow<ipodexportwin>::instance();
        if (!existed)
            platform::showMovableModal(w, parent);
        w->show();
        w->raise();
        w->activateWindow();
    });
}

} // namespace ipod
