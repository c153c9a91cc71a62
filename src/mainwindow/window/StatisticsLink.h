// The main window's side of the Statistics window: showing and closing it
// from its menu item, whose caption says which it does next, and the recount
// of the open note and its selection on every tick of the recount timer
// while the window is shown.
#pragma once

#include "mainwindow/window/WindowViews.h"

class QTextEdit;
namespace editing {
struct TextCounts;
}
namespace platform {
class MenuItem;
class Timer;
class WindowCommands;
}

namespace mainwindow::window {

class StatisticsLink
{
public:
    // Each tick of `recountTimer` recounts from here on. `item` is the Edit
    // menu's Show/Hide Word Count item, bound to toggle() in `commands`. The
    // Statistics window floats above `view`. The timer and `commands` may
    // outlive the link: once it goes, neither reaches it.
    StatisticsLink(QTextEdit &editor, platform::Timer &recountTimer, platform::MenuItem *item,
                   platform::WindowCommands &commands, StatisticsView &view);
    ~StatisticsLink();
    StatisticsLink(const StatisticsLink &) = delete;
    StatisticsLink &operator=(const StatisticsLink &) = delete;

    // The Show/Hide Word Count item: shows or closes the window, the recount
    // timer running while it is shown.
    void toggle();
    // Recounts the open note and its selection into the window when it is shown.
    void recount();

private:
    QTextEdit &m_editor;
    platform::Timer &m_timer;
    platform::MenuItem *m_item;
    platform::WindowCommands &m_commands;
    StatisticsView &m_view;
};

} // namespace mainwindow::window
