// The application's one menu bar: every menu command with its name, caption,
// shortcut and auto-enable flag, built from one table the first time Menu()
// is called, and shared by every window that shows a menu bar. Building it
// fills the bar's MenuItems, through which the program reaches its items.
#pragma once

#include "platform/Menus.h"

namespace shell {

class Menu : public platform::MenuBarModel
{
public:
    // Builds the whole bar (Constructor).
    Menu();

    // Each builds one top-level menu and everything below it.
    void Untitled0(); // File
    void Untitled2(); // Edit
    void Untitled3(); // Insert
    void Untitled4(); // Style
    void Untitled5(); // Help
    void Untitled7(); // the hidden search-scope menu

protected:
    void Constructor();

private:
    void buildMenu(const char *topLevelName);
};

// The shared menu bar, created and built on the first call.
class Menu *Menu();
// Releases the shared menu bar at the end of the run (the next call of
// Menu() would build a new one). Nothing else frees it: not the end of the
// process, where its widgets would outlive the application object.
void releaseMenu();

// The hidden search-scope menu and the Edit menu's "Show Word Count" item
// of the shared menu bar.
platform::MenuItem *HiddenContextualMenu();
platform::MenuItem *floatingdocumentmenu();

} // namespace shell
