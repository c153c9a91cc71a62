// The main window's side of the Statistics window: showing and closing it
// from its menu item, whose caption says which it does next, and the recount
// of the open note and its selection on every tick of the recount timer
// while the window is shown.
#pragma once

#include <functional>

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
    // The Statistics window as the window links reach it.
    struct Window
    {
        std::function<void()> show;
        std::function<void()> close;
        std::function<bool()> shown;
        std::function<void(const editing::TextCounts &note, const editing::TextCounts &selection)> showCounts;
    };

    // Each tick of `recountTimer` recounts from here on. `item` is the Edit
    // menu's Show/Hide Word Count item, bound to toggle() in `commands`.
    StatisticsLink(QTextEdit &editor, platform::Timer &recountTimer, platform::MenuItem *item,
                   platform::WindowCommands &commands, Window window);

    // The Show/Hide Word Count item: shows or closes the window, the recount
    // timer running while it is shown.
    void toggle();
    // Recounts the open note and its selection into the window when it is shown.
    void recount();

private:
    QTextEdit &m_editor;
    platform::Timer &m_timer;
    platform::MenuItem *m_item;
    Window m_window;
};

} // namespace mainwindow::window
