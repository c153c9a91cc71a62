// The main window's menu and toolbar commands by name: the tables that bind
// each menu item's and toolbar item's name to the window's handler, so the window's own files hold the
// handlers and not the long lists that route to them.
#pragma once

#include <QString>

class doc;

namespace mainwindow::window {

class DocCommands
{
public:
    // Runs `w`'s command bound to `name` (case ignored); false when the name
    // is none of the window's commands.
    static bool run(doc &w, const QString &name, int index);
    // Runs the command of `w`'s toolbar item `name` (case ignored).
    static void runToolbarItem(doc &w, const QString &name);

private:
    // The note life cycle, sorting, categories and search.
    static bool noteStoreCommand(doc &w, const QString &name, int index);
    // Undo and redo, the Insert menu, the style bar's menus.
    static bool editingCommand(doc &w, const QString &name, int index);
};

} // namespace mainwindow::window
