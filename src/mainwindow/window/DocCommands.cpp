/*
 * Routes the main window's menu and toolbar commands to the window's handlers. Each menu table
 * pairs a member of the window's menu items with a handler, and the item is looked up at call
 * time, so one table serves every window. run() tries the tables and checks in a fixed order and
 * stops at the first match. handles() asks the same questions without running anything, so the two
 * must stay in step. Toolbar items are matched by pointer against the toolbar's own buttons.
 */
#include "mainwindow/window/DocCommands.h"

#include "mainwindow/window/EditMenus.h"
#include "mainwindow/style/StyleBar.h"
#include "mainwindow/window/WindowLinks.h"
#include "mainwindow/window/doc.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/window/DocToolbar.h"
#include "platform/Menus.h"

#include <cstddef>

namespace mainwindow::window {

namespace {

using platform::MenuItems;

// The menu item is named as a member of MenuItems, not stored as a pointer, so it is read from the
// calling window's menu each time.
struct Command
{
    platform::MenuItem *MenuItems::*item;
    bool (doc::*handler)();
};

// Commands of the interchange and the iPod window; the handlers report the
// command as not handled, but this window has run it.
const Command kInterchangeCommands[] = {
    {&MenuItems::fileImportAsNewNote, &doc::_FileImportAsNewNote_Action},
    {&MenuItems::fileExportAsText, &doc::_FileExportAsText_Action},
    {&MenuItems::fileExportAsRTF, &doc::_FileExportAsRTF_Action},
    {&MenuItems::fileExportAsvNote, &doc::_FileExportAsvNote_Action},
    {&MenuItems::fileSendAsEmail, &doc::_FileSendAsEmail_Action},
    {&MenuItems::fileOpenURL, &doc::_FileOpenURL_Action},
    {&MenuItems::filePrint, &doc::_FilePrint_Action},
    {&MenuItems::fileExportNotesToiPod, &doc::_fileexportNotesToiPod_Action},
};

// The note life cycle, sorting and search.
const Command kNoteStoreCommands[] = {
    {&MenuItems::fileNewNote, &doc::_filenewNote_Action},
    {&MenuItems::fileClose, &doc::_FileClose_Action},
    {&MenuItems::fileSortNotesByName, &doc::_FileSortNotesByName_Action},
    {&MenuItems::fileSortNotesByCategory, &doc::_FileSortNotesByCategory_Action},
    {&MenuItems::fileSortNotesByDate, &doc::_FileSortNotesByDate_Action},
    {&MenuItems::keepNotesSortedByName, &doc::_SortNotesKeepNotesSortedByName_Action},
    {&MenuItems::keepNotesSortedByCategory, &doc::_SortNotesKeepNotesSortedByCategory_Action},
    {&MenuItems::keepNotesSortedByDateCreated, &doc::_SortNotesKeepNotesSortedByDateCreated_Action},
    {&MenuItems::editClearNote, &doc::_EditClearNote_Action},
    {&MenuItems::editNextNote, &doc::_editnextNote_Action},
    {&MenuItems::editPreviousNote, &doc::_editpreviousNote_Action},
    {&MenuItems::wordCount, &doc::_floatingdocumentmenu_Action},
    {&MenuItems::pageSetup, &doc::_mpSetup_Action},
    {&MenuItems::fileEditNoteInformation, &doc::_fileeditNoteInformation_Action},
    {&MenuItems::editFind, &doc::_EditFind_Action},
    {&MenuItems::editFindAgain, &doc::_EditFindAgain_Action},
    {&MenuItems::searchInThisNote, &doc::_SearchInThisNote_Action},
    {&MenuItems::searchInAllNotes, &doc::_SearchInAllNotes_Action},
};

// The command of `commands` bound to `item`; nullptr when none is.
template <std::size_t N>
const Command *commandOf(const doc &w, const Command (&commands)[N], const platform::MenuItem *item)
{
    // A linear scan where the first row whose item matches wins. A null `item` could match an
    // unset menu member, which is why run() and handles() turn away null first.
    const MenuItems &menu = w.menuItems();
    for (const Command &c : commands)
        if (menu.*c.item == item)
            return &c;
    return nullptr;
}

// Runs the handler of `commands` bound to `item`; false when none is.
template <std::size_t N>
bool runFrom(doc &w, const Command (&commands)[N], const platform::MenuItem *item)
{
    // The handler's own bool is discarded: finding the item is what makes the command count as
    // handled.
    const Command *c = commandOf(w, commands, item);
    if (!c)
        return false;
    (w.*c->handler)();
    return true;
}

bool isNoteCategory(const doc &w, const platform::MenuItem *item)
{
    // An item belongs to the category menu when its array head is that array's first item. The
    // non-null test keeps an item outside any array from matching a null first category item.
    return item->arrayHead() && item->arrayHead() == w.menuItems().noteCategory[0];
}

} // namespace

bool DocCommands::run(doc &w, platform::MenuItem *item)
{
    if (!item)
        return false;
    // Short-circuit order: an item found in the interchange table never reaches the note store or
    // editing checks.
    return runFrom(w, kInterchangeCommands, item) || noteStoreCommand(w, item) || editingCommand(w, item);
}

bool DocCommands::handles(const doc &w, const platform::MenuItem *item)
{
    if (!item)
        return false;
    // The same checks as run(), but the Insert and style-bar menus are asked whether they take the
    // item rather than asked to run it.
    const MenuItems &menu = w.menuItems();
    return commandOf(w, kInterchangeCommands, item) || commandOf(w, kNoteStoreCommands, item)
           || isNoteCategory(w, item) || item == menu.editUndo || item == menu.editRedo
           || w.editMenus().isInsertItem(item) || w.styleBar().takesMenuCommand(item);
}

bool DocCommands::noteStoreCommand(doc &w, platform::MenuItem *item)
{
    if (runFrom(w, kNoteStoreCommands, item))
        return true;
    if (isNoteCategory(w, item)) {
        // The item's position within the category array picks the category.
        w._NoteCategoryMenu_Action(item->index());
        return true;
    }
    return false;
}

bool DocCommands::editingCommand(doc &w, platform::MenuItem *item)
{
    const MenuItems &menu = w.menuItems();
    // Undo and redo are tried before the Insert menu and the style bar, which see only the items
    // left over.
    if (item == menu.editUndo) {
        w.mUndo();
        return true;
    }
    if (item == menu.editRedo) {
        w.mRedo();
        return true;
    }
    return w.editMenus().insert(item) || w.styleBar().menuCommand(item);
}

void DocCommands::runToolbarItem(doc &w, const ToolButton *item)
{
    const DocToolbar *bar = w.DocToolbar1;
    // There is nothing to do without a toolbar or an item. An item that matches no button, such as
    // the flexible space, is ignored too.
    if (!item || !bar)
        return;
    if (item == bar->AddNote) {
        w.createblanknote();
    } else if (item == bar->DeleteNote) {
        w._EditClearNote_Action();
    } else if (item == bar->NoteInfo) {
        w._fileeditNoteInformation_Action();
    } else if (item == bar->PrintNote) {
        w.print();
    } else if (item == bar->iPodTransfer) {
        // The iPod window reads the saved body file, so the open note is saved first.
        if (w.ListBox1->ListCount() >= 1)
            w.closecurrentnote();
        windowLinks().openIpodWindow(w);
    } else if (item == bar->EmailNote) {
        w.mEmailTheNote();
    } else if (item == bar->Settings) {
        // Unlike Preferences... the open note is not saved first.
        windowLinks().openPreferences(w, WindowLinks::PreferencesPane::Unchanged);
    }
}

} // namespace mainwindow::window
