#include "editing/EditingWindows.h"

#include "editing/floatinginfo.h"
#include "platform/SharedWindow.h"
#include "platform/WindowRegistry.h"
#include "platform/Windows.h"

namespace editing {

void registerEditingWindows()
{
    platform::registerWindowOpener(QStringLiteral("floatinginfo"), [](QWidget *parent) {
        const bool fresh = !platform::SharedWindow<floatinginfo>::existing();
        floatinginfo *w = platform::SharedWindow<floatinginfo>::instance();
        platform::showFloating(w, parent);
        if (fresh)
            w->Event_Open();
    });
}

} // namespace editing
