// The main window's menu commands by name: the tables that bind each menu
// item's name to the window's handler, so the window's own files hold the
// handlers and not the long lists that route to them.
#pragma once

#include <QString>

class doc;

class DocCommands
{
public:
    explicit DocCommands(doc &w) : w(w) {}

    // Runs the command bound to `name` (case ignored); false when the name
    // is none of the window's commands.
    bool run(const QString &name, int index);

private:
    // The note life cycle, sorting, categories and search.
    bool noteStoreCommand(const QString &name, int index);
    // Undo and redo, the Insert menu, the style bar's menus.
    bool editingCommand(const QString &name, int index);

    doc &w;
};
