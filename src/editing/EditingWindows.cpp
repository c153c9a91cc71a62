/*
 * Shows, closes and looks up the Statistics window kept by platform::SharedWindow; closeStatistics
 * and shownStatistics treat it as belonging to a view only while that view's window is its parent.
 */
#include "editing/EditingWindows.h"

#include "editing/floatinginfo.h"
#include "mainwindow/window/WindowViews.h"
#include "platform/SharedWindow.h"
#include "platform/Windows.h"

using mainwindow::window::StatisticsView;

namespace editing {

void showStatistics(StatisticsView &owner)
{
    // Checked before instance() so that Event_Open runs only when this call made the window, not
    // when an existing one is shown again.
    const bool fresh = !platform::SharedWindow<floatinginfo>::existing();
    floatinginfo *w = platform::SharedWindow<floatinginfo>::instance();
    w->setOwner(&owner);
    platform::showFloating(w, &owner.viewWindow());
    if (fresh)
        w->Event_Open();
}

void closeStatistics(StatisticsView &owner)
{
    floatinginfo *w = platform::SharedWindow<floatinginfo>::existing();
    if (w && w->parentWidget() == &owner.viewWindow())
        w->close();
}

floatinginfo *shownStatistics(StatisticsView &owner)
{
    floatinginfo *w = platform::SharedWindow<floatinginfo>::existing();
    return w && w->parentWidget() == &owner.viewWindow() && w->isVisible() ? w : nullptr;
}

} // namespace editing
