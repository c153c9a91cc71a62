#include "editing/EditingWindows.h"

#include "editing/floatinginfo.h"
#include "mainwindow/window/doc.h"
#include "platform/SharedWindow.h"
#include "platform/Windows.h"

namespace editing {

void showStatistics(doc &owner)
{
    const bool fresh = !platform::SharedWindow<floatinginfo>::existing();
    floatinginfo *w = platform::SharedWindow<floatinginfo>::instance();
    platform::showFloating(w, &owner);
    if (fresh)
        w->Event_Open();
}

void closeStatistics(doc &owner)
{
    floatinginfo *w = platform::SharedWindow<floatinginfo>::existing();
    if (w && w->parentWidget() == &owner)
        w->close();
}

floatinginfo *shownStatistics(doc &owner)
{
    floatinginfo *w = platform::SharedWindow<floatinginfo>::existing();
    return w && w->parentWidget() == &owner && w->isVisible() ? w : nullptr;
}

} // namespace editing
