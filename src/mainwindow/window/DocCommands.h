// The main window's menu and toolbar commands: the tables that bind each
// menu item and toolbar item to the window's handler, so the window's own
// files hold the handlers and not the long lists that route to them.
#pragma once

class doc;

namespace platform {
class MenuItem;
}

namespace mainwindow::window {

class ToolButton;

class DocCommands
{
public:
    // Runs `w`'s command of the menu item `item`; false when the item is
    // none of the window's commands.
    static bool run(doc &w, platform::MenuItem *item);
    // Whether `item` is one of the window's commands that run() carries out.
    static bool handles(const doc &w, const platform::MenuItem *item);
    // Runs the command of `w`'s toolbar item `item`.
    static void runToolbarItem(doc &w, const ToolButton *item);

private:
    // The note life cycle, sorting, categories and search.
    static bool noteStoreCommand(doc &w, platform::MenuItem *item);
    // Undo and redo, the Insert menu, the style bar's menus.
    static bool editingCommand(doc &w, platform::MenuItem *item);
};

} // namespace mainwindow::window
