// The menu bar: its complete inventory, dispatch of choices to the front
// window or the application, and the views sharing one bar.
#include "mainwindow/fonts/FontName.h"
#include "shell/Menu.h"
#include "shell/SharedParts.h"
#include "support/DeferredFontNames.h"
#include "support/MenuLookup.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

using mainwindow::fonts::FontName;
using platform::MenuItem;
using platform::MenuItemClass;
using shell::floatingdocumentmenu;
using shell::HiddenContextualMenu;
using shell::Menu;

namespace {

// Tests change captions, bindings, enabled states and the front window, yet later tests expect the
// inventory's values again, so each test relies on this fixture handing it a freshly built bar; it
// adds nothing of its own.
class MenuTest : public testenv::FreshMenuBarTest
{
};

// The item a name stands for; an array's first element, whose binding takes
// the whole array, for the name of an array.
MenuItem *byName(const char *name)
{
    // Looks the name up without an index; the lower-case spellings used below (such as
    // "filenewNote") still reach their items, so the look-up ignores letter case.
    MenuItem *item = testenv::menuItem(Menu(), QString::fromLatin1(name));
    // A null item (an unknown name) comes back as null, and an item outside any array, whose head
    // is null, comes back unchanged. Binding through the head is what lets one handler serve every
    // element, such as all ten NoteCategoryMenu lines.
    return item && item->arrayHead() ? item->arrayHead() : item;
}

// Records the handler calls of a bound item.
struct Calls
{
    // Every index the bound handler received, in the order of the choices; -1 for items outside an
    // array.
    QList<int> indexes;
    // The lambda keeps only this pointer, so the Calls object must outlive every choice made
    // through the binding; each test declares it on its own stack before binding.
    std::function<void(int)> handler()
    {
        return [this](int index) { indexes << index; };
    }
};

// One row of kInventory, compared field by field with the item at the same position in allItems().
struct Expected
{
    const char *parent; // the direct parent's name; "" for the bar
    const char *name;
    const char *caption;
    const char *shortcut;
    // Whether the item enables itself; the first test derives its starting enabled state from this
    // and from whether it has a submenu.
    bool autoEnable;
    // -1 for an item outside an array, otherwise its position in the array; NoteCategoryMenu runs
    // 0 to 10 with a separator between elements 0 and 1, and ColOther is a lone element 0.
    int index;
    // Only FileQuit, prefm and about carry a class other than Plain.
    MenuItemClass itemClass;
};

// Shortens the rows below; P stands for MenuItemClass::Plain.
constexpr auto P = MenuItemClass::Plain;

// Every item of the bar, in menu order (each menu or holder before its items).
const Expected kInventory[] = {
    {"", "FileMenu", "File", "", false, -1, P},
    {"FileMenu", "FileNewNote", "New Note", "Cmd+N", true, -1, P},
    {"FileMenu", "FileImportAsNewNote", "Import As New Note...", "Cmd+O", true, -1, P},
    {"FileMenu", "FileClose", "Close Window", "Cmd+W", true, -1, P},
    {"FileMenu", "UntitledMenu27", "-", "", true, -1, P},
    {"FileMenu", "FileExportAsRTF", "Export As RTF...", "Cmd+Shift+S", true, -1, P},
    {"FileMenu", "FileExportAsText", "Export As Text...", "", true, -1, P},
    {"FileMenu", "FileExportAsvNote", "Export As vNote...", "", true, -1, P},
    {"FileMenu", "FileExportNotesToiPod", "iPod Note Transfer...", "Cmd+OPTION S", true, -1, P},
    {"FileMenu", "UntitledSeparator", "-", "", true, -1, P},
    {"FileMenu", "FileSendAsEmail", "E-mail This Note", "Cmd+E", true, -1, P},
    {"FileMenu", "FileOpenURL", "Open Selection As URL", "Cmd+Shift+E", true, -1, P},
    {"FileMenu", "UntitledMenu26", "-", "", false, -1, P},
    {"FileMenu", "EditNextNote", "Next Note", "Cmd+]", true, -1, P},
    {"FileMenu", "EditPreviousNote", "Previous Note", "Cmd+[", true, -1, P},
    {"FileMenu", "UntitledSeparator1", "-", "", true, -1, P},
    {"FileMenu", "FileSortNotes", "Sort Notes", "", true, -1, P},
    {"FileSortNotes", "FileSortNotesByName", "Sort Notes By Name", "", true, -1, P},
    {"FileSortNotes", "FileSortNotesByCategory", "Sort Notes By Category", "", true, -1, P},
    {"FileSortNotes", "FileSortNotesByDate", "Sort Notes By Date Created", "", true, -1, P},
    {"FileSortNotes", "UntitledSeparator2", "-", "", true, -1, P},
    {"FileSortNotes", "SortNotesKeepNotesSortedByName", "Keep Notes Sorted By Name", "", true, -1, P},
    {"FileSortNotes", "SortNotesKeepNotesSortedByCategory", "Keep Notes Sorted By Category", "", true, -1, P},
    {"FileSortNotes", "SortNotesKeepNotesSortedByDateCreated", "Keep Notes Sorted By Date Created", "", true, -1, P},
    {"FileMenu", "UntitledMenu19", "-", "", false, -1, P},
    {"FileMenu", "FileNoteCategory", "Note Category", "", true, -1, P},
    {"FileNoteCategory", "NoteCategoryMenu", "None", "", true, 0, P},
    {"FileNoteCategory", "UntitledMenu25", "-", "", true, -1, P},
    {"FileNoteCategory", "NoteCategoryMenu", "Note Category", "", true, 1, P},
    {"FileNoteCategory", "NoteCategoryMenu", "", "", true, 2, P},
    {"FileNoteCategory", "NoteCategoryMenu", "", "", true, 3, P},
    {"FileNoteCategory", "NoteCategoryMenu", "", "", true, 4, P},
    {"FileNoteCategory", "NoteCategoryMenu", "", "", true, 5, P},
    {"FileNoteCategory", "NoteCategoryMenu", "", "", true, 6, P},
    {"FileNoteCategory", "NoteCategoryMenu", "", "", true, 7, P},
    {"FileNoteCategory", "NoteCategoryMenu", "", "", true, 8, P},
    {"FileNoteCategory", "NoteCategoryMenu", "", "", true, 9, P},
    {"FileNoteCategory", "NoteCategoryMenu", "", "", true, 10, P},
    {"FileMenu", "FileEditNoteInformation", "Edit Note Info...", "Cmd+Option+I", true, -1, P},
    {"FileMenu", "UntitledMenu24", "-", "", true, -1, P},
    {"FileMenu", "mPSetup", "Page Setup...", "", true, -1, P},
    {"FileMenu", "FilePrint", "Print...", "Cmd+P", true, -1, P},
    {"FileMenu", "UntitledMenu22", "-", "", false, -1, P},
    {"FileMenu", "FileQuit", "Quit", "Cmd+Q", true, -1, MenuItemClass::QuitMenuItem},

    {"", "MenuEdit", "Edit", "", false, -1, P},
    {"MenuEdit", "EditUndo", "Undo", "Cmd+Z", false, -1, P},
    {"MenuEdit", "EditRedo", "Redo", "Cmd+Shift+Z", false, -1, P},
    {"MenuEdit", "UntitledMenu20", "-", "", false, -1, P},
    {"MenuEdit", "EditCut", "Cut", "Cmd+X", true, -1, P},
    {"MenuEdit", "EditCopy", "Copy", "Cmd+C", true, -1, P},
    {"MenuEdit", "EditPaste", "Paste", "Cmd+V", true, -1, P},
    {"MenuEdit", "EditClear", "Clear", "", true, -1, P},
    {"MenuEdit", "EditClearNote", "Clear Note", "Cmd+BACKSPACE", true, -1, P},
    {"MenuEdit", "EditSelectAll", "Select All", "Cmd+A", false, -1, P},
    {"MenuEdit", "UntitledMenu18", "-", "", false, -1, P},
    {"MenuEdit", "EditFind", "Find", "Cmd+F", true, -1, P},
    {"MenuEdit", "EditFindAgain", "Search Again", "Cmd+G", false, -1, P},
    {"MenuEdit", "UntitledMenu17", "-", "", false, -1, P},
    {"MenuEdit", "floatingdocumentmenu", "Show Word Count", "", true, -1, P},
    {"MenuEdit", "UntitledMenu15", "-", "", false, -1, P},
    {"MenuEdit", "prefm", "Preferences...", "Cmd+,", true, -1, MenuItemClass::PrefsMenuItem},

    {"", "UntitledMenu11", "Insert", "", false, -1, P},
    {"UntitledMenu11", "InsertTime", "Short Time", "Cmd+Shift+T", true, -1, P},
    {"UntitledMenu11", "LongTime", "Long Time", "", true, -1, P},
    {"UntitledMenu11", "UntitledMenu13", "-", "", false, -1, P},
    {"UntitledMenu11", "InsertDate", "Short Date", "Cmd+Shift+D", true, -1, P},
    {"UntitledMenu11", "LongDate", "Long Date", "", true, -1, P},
    {"UntitledMenu11", "AbbDate", "Abbreviated Long Date", "", true, -1, P},
    {"UntitledMenu11", "InsertDay", "Day", "", true, -1, P},
    {"UntitledMenu11", "InsertMonth", "Month", "", true, -1, P},
    {"UntitledMenu11", "InsertYear", "Year", "", true, -1, P},

    {"", "TheStyleMenu", "Style", "", false, -1, P},
    {"TheStyleMenu", "MenuFont", "Font", "", true, -1, P},
    {"MenuFont", "FontName", "FontName", "", true, 0, P},
    {"MenuFont", "UntitledMenu10", "-", "", false, -1, P},
    {"MenuFont", "UntitledMenu9", " ", "", false, -1, P},
    {"TheStyleMenu", "MenuSize", "Size", "", false, -1, P},
    {"MenuSize", "Size", "9", "", true, 0, P},
    {"MenuSize", "Size", "10", "", true, 1, P},
    {"MenuSize", "Size", "12", "", true, 2, P},
    {"MenuSize", "Size", "14", "", true, 3, P},
    {"MenuSize", "Size", "18", "", true, 4, P},
    {"MenuSize", "Size", "24", "", true, 5, P},
    {"MenuSize", "Size", "36", "", true, 6, P},
    {"MenuSize", "Size", "48", "", true, 7, P},
    {"MenuSize", "Size", "72", "", true, 8, P},
    {"MenuSize", "z", "-", "", false, -1, P},
    {"MenuSize", "SizeOther", "Other Size...", "Cmd+Shift+O", true, -1, P},
    {"MenuSize", "UntitledMenu8", "-", "", false, -1, P},
    {"MenuSize", "SizeIncrease", "Increase Size", "Cmd+Option++", true, -1, P},
    {"MenuSize", "SizeDecrease", "Decrease Size", "Cmd+Option+-", true, -1, P},
    {"TheStyleMenu", "MenuStyle", "Style", "", false, -1, P},
    {"MenuStyle", "PlainText", "Plain Text", "Cmd+T", true, -1, P},
    {"MenuStyle", "UntitledMenu7", "-", "", false, -1, P},
    {"MenuStyle", "StyleBold", "Bold", "Cmd+B", true, -1, P},
    {"MenuStyle", "StyleItalic", "Italic", "Cmd+I", true, -1, P},
    {"MenuStyle", "mUnderline", "Underline", "Cmd+U", true, -1, P},
    {"TheStyleMenu", "MenuColor", "Color", "", false, -1, P},
    {"MenuColor", "ColorBlackMenu", "Black", "", true, -1, P},
    {"MenuColor", "ColorBlueMenu", "Blue", "", true, -1, P},
    {"MenuColor", "ColorGreenMenu", "Green", "", true, -1, P},
    {"MenuColor", "ColorNavyMenu", "Navy", "", true, -1, P},
    {"MenuColor", "ColorOrangeMenu", "Orange", "", true, -1, P},
    {"MenuColor", "ColorPurpleMenu", "Purple", "", true, -1, P},
    {"MenuColor", "ColorRedMenu", "Red", "", true, -1, P},
    {"MenuColor", "ColorWhiteMenu", "White", "", true, -1, P},
    {"MenuColor", "ColorYellowMenu", "Yellow", "", true, -1, P},
    {"MenuColor", "UntitledMenu6", "-", "", false, -1, P},
    {"MenuColor", "MyColor", "", "", true, 0, P},
    {"MenuColor", "MyColor", "", "", true, 1, P},
    {"MenuColor", "MyColor", "", "", true, 2, P},
    {"MenuColor", "MyColor", "", "", true, 3, P},
    {"MenuColor", "MyColor", "", "", true, 4, P},
    {"MenuColor", "MyColor", "", "", true, 5, P},
    {"MenuColor", "FavoriteColorsEditFavoriteColors", "Edit Favorite Colors...", "", true, -1, P},
    {"MenuColor", "UntitledMenu5", "-", "", true, -1, P},
    {"MenuColor", "ColOther", "Other...", "", true, 0, P},
    {"TheStyleMenu", "UntitledMenu3", "-", "", false, -1, P},
    {"TheStyleMenu", "settofavorite", "Set Selection To Default Styles", "Cmd+Option+T", true, -1, P},
    {"TheStyleMenu", "SetFavorite", "Set Default Styles...", "", true, -1, P},

    {"", "HelpMenu", "Help", "", false, -1, P},
    {"HelpMenu", "varnholtonline", "Varnholt Online...", "", true, -1, P},
    {"HelpMenu", "helpreg", "How To Donate...", "", true, -1, P},
    {"HelpMenu", "UntitledMenu2", "-", "", false, -1, P},
    {"HelpMenu", "HelpSubmitAQuestion", "Contact Varnholt...", "", true, -1, P},
    {"HelpMenu", "UntitledMenu1", "-", "", true, -1, P},
    {"HelpMenu", "HelpUpdates", "Check For Updates...", "", true, -1, P},
    {"HelpMenu", "about", "About Tessaline", "", true, -1, MenuItemClass::AppleMenuItem},

    {"", "HiddenContextualMenu", "", "", true, -1, P},
    {"HiddenContextualMenu", "SearchInThisNote", "Search This Note", "", true, -1, P},
    {"HiddenContextualMenu", "SearchInAllNotes", "Search In All Notes", "", true, -1, P},
};

// Walks allItems() and kInventory in step, so the table's order is the bar's order: each menu or
// holder comes just before its own items.
TEST_F(MenuTest, BuildsEveryItemInOrderWithItsProperties)
{
    const QList<MenuItem *> items = Menu()->allItems();
    // Both sizes are checked first, so the parallel walk below can never index past either list.
    ASSERT_EQ(items.size(), 131);
    ASSERT_EQ(std::size(kInventory), 131u);

    int separators = 0;
    int holders = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const MenuItem *item = items[i];
        const Expected &e = kInventory[i];
        // Labels every failure inside the loop with its position and expected name, since many
        // rows share a name (Size, MyColor, NoteCategoryMenu).
        SCOPED_TRACE(QStringLiteral("item %1 (%2)").arg(i).arg(QLatin1String(e.name)).toStdString());
        EXPECT_EQ(item->name(), QLatin1String(e.name));
        // A top-level item has no parent, and an empty QString compares equal to the row's ""
        // parent.
        EXPECT_EQ(item->parentItem() ? item->parentItem()->name() : QString(), QLatin1String(e.parent));
        EXPECT_EQ(item->text(), QLatin1String(e.caption));
        EXPECT_EQ(item->keyboardShortcut(), QLatin1String(e.shortcut));
        EXPECT_EQ(item->autoEnable(), e.autoEnable);
        EXPECT_EQ(item->index(), e.index);
        EXPECT_EQ(item->itemClass(), e.itemClass);
        // A separator is any item captioned exactly "-"; UntitledMenu9, captioned " ", is not one.
        EXPECT_EQ(item->isSeparator(), QLatin1String(e.caption) == QLatin1String("-"));
        // Menus and holders stay usable whatever their flag; the rest start
        // enabled exactly when they enable themselves.
        EXPECT_EQ(item->isEnabled(), e.autoEnable || item->submenu() != nullptr);
        if (item->isSeparator())
            ++separators;
        // A holder is an item with a submenu that is not itself top level: FileSortNotes,
        // FileNoteCategory, MenuFont, MenuSize, MenuStyle and MenuColor, the 6 asserted below.
        if (item->submenu() && item->parentItem())
            ++holders;
    }
    EXPECT_EQ(separators, 23);
    EXPECT_EQ(holders, 6);

    QStringList tops;
    // The hidden contextual menu counts as a top-level menu, as the sixth entry of the expected
    // list shows.
    for (const MenuItem *top : Menu()->topLevelMenus())
        tops << top->name();
    EXPECT_EQ(tops, QStringList({"FileMenu", "MenuEdit", "UntitledMenu11", "TheStyleMenu", "HelpMenu",
                                 "HiddenContextualMenu"}));
}

TEST_F(MenuTest, SecondCallReturnsTheSameBarAndBuildsNothing)
{
    // "class Menu" names the type, because the function Menu brought in by the using-declaration
    // hides the class name here.
    class Menu *first = Menu();
    class Menu *second = Menu();
    EXPECT_EQ(first, second);
    // Still 131 items and 6 menus after the second call, so calling Menu() again builds no
    // duplicates.
    EXPECT_EQ(second->allItems().size(), 131);
    EXPECT_EQ(second->topLevelMenus().size(), 6);
}

// Checks that a choice reaches the handler bound to the item's name (or the array's head), with
// the chosen element's index.
TEST_F(MenuTest, ChoosingRunsTheHandlerBoundToTheNameWithTheIndex)
{
    Calls category, newNote, favorites, size, other, undo;
    // Binding through the head covers every NoteCategoryMenu element at once.
    Menu()->bind(byName("NoteCategoryMenu"), category.handler());
    Menu()->bind(byName("filenewNote"), newNote.handler());
    Menu()->bind(byName("favoriteColorsEditFavoriteColors"), favorites.handler());
    Menu()->bind(byName("Size"), size.handler());
    Menu()->bind(byName("ColOther"), other.handler());
    Menu()->bind(byName("EditUndo"), undo.handler());

    // A click on the third line of Note Category (after the separator).
    QMenu *categories = testenv::menuItem(Menu(), QStringLiteral("FileNoteCategory"))->submenu();
    // The actions run None (element 0), a separator, then Note Category (element 1), so the action
    // at position 2 is element 1, and the handler receives 1.
    QAction *third = categories->actions().at(2);
    third->trigger();
    EXPECT_EQ(category.indexes, QList<int>({1}));
    EXPECT_FALSE(third->isChecked()); // choosing sets no mark by itself

    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), QStringLiteral("FileNewNote")));
    EXPECT_EQ(newNote.indexes, QList<int>({-1}));
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), QStringLiteral("FavoriteColorsEditFavoriteColors")));
    EXPECT_EQ(favorites.indexes.size(), 1);
    // Element 8 of the Size array is the "72" line.
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), QStringLiteral("Size"), 8));
    EXPECT_EQ(size.indexes, QList<int>({8}));
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), QStringLiteral("ColOther"), 0));
    EXPECT_EQ(other.indexes, QList<int>({0}));

    // A disabled item (Undo until enabling code enables it) runs nothing, as
    // with a click; neither do unknown names or separators.
    EXPECT_FALSE(testenv::chooseMenuItem(Menu(), QStringLiteral("EditUndo")));
    EXPECT_TRUE(undo.indexes.isEmpty());
    EXPECT_FALSE(testenv::chooseMenuItem(Menu(), QStringLiteral("NoSuchItem")));
    EXPECT_FALSE(testenv::chooseMenuItem(Menu(), QStringLiteral("UntitledMenu27")));
}

// A window that sees each command first and records it as "name/index"; its menuAction returns
// true only for FileClose, which keeps that command from reaching the application's handler.
class HandlingWindow : public QWidget, public platform::MenuHandlerTarget
{
public:
    bool menuAction(MenuItem *item) override
    {
        seen << QStringLiteral("%1/%2").arg(item->name()).arg(item->index());
        // True means the window handled the command; false lets it go on to the handler bound in
        // the application.
        return item == Menu()->items().fileClose;
    }
    // Claims only FileClose, the same item menuAction reports as handled.
    bool handlesMenuItem(const MenuItem *item) const override { return item == Menu()->items().fileClose; }
    QStringList seen;
};

TEST_F(MenuTest, FrontWindowTakesCommandsBeforeTheApplication)
{
    HandlingWindow window;
    Menu()->setFrontWindowForTesting(&window);
    Calls close, newNote;
    Menu()->bind(byName("FileClose"), close.handler());
    Menu()->bind(byName("FileNewNote"), newNote.handler());

    // The window consumes FileClose, so the bound close handler never runs; FileNewNote is seen by
    // the window, refused, and then passed to the application handler.
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), QStringLiteral("FileClose")));
    EXPECT_TRUE(close.indexes.isEmpty());
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), QStringLiteral("FileNewNote")));
    EXPECT_EQ(newNote.indexes.size(), 1);
    // Both choices reached the window first, including the one it refused.
    EXPECT_EQ(window.seen, QStringList({"FileClose/-1", "FileNewNote/-1"}));
}

TEST_F(MenuTest, StandardEditingCommandsActOnTheFocusedField)
{
    QWidget window;
    auto *line = new QLineEdit(&window);
    auto *text = new QTextEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(line);
    layout->addWidget(text);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Makes this window the target of the standard editing commands; it is reset at the end of the
    // test so that later choices never reach the destroyed widget.
    Menu()->setFrontWindowForTesting(&window);
    // The focused field enables Select All; nothing else does yet.
    testenv::menuItem(Menu(), QStringLiteral("EditSelectAll"))->setEnabled(true);

    line->setText(QStringLiteral("hello world"));
    line->setFocus();
    line->setCursorPosition(0);
    // With no selection, Clear is still chosen (the helper returns true) but deletes nothing.
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), QStringLiteral("EditClear"))); // nothing selected: nothing deleted
    EXPECT_EQ(line->text(), QStringLiteral("hello world"));
    testenv::chooseMenuItem(Menu(), QStringLiteral("EditSelectAll"));
    EXPECT_EQ(line->selectedText(), QStringLiteral("hello world"));
    testenv::chooseMenuItem(Menu(), QStringLiteral("EditCut"));
    EXPECT_EQ(line->text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello world"));
    // Two pastes after the cut append the clipboard twice at the cursor, giving "hello worldhello
    // world".
    testenv::chooseMenuItem(Menu(), QStringLiteral("EditPaste"));
    testenv::chooseMenuItem(Menu(), QStringLiteral("EditPaste"));
    EXPECT_EQ(line->text(), QStringLiteral("hello worldhello world"));

    text->setPlainText(QStringLiteral("some text"));
    text->setFocus();
    testenv::chooseMenuItem(Menu(), QStringLiteral("EditSelectAll"));
    testenv::chooseMenuItem(Menu(), QStringLiteral("EditCopy"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("some text"));
    // Clear removes the selection made by Select All, here the whole text.
    testenv::chooseMenuItem(Menu(), QStringLiteral("EditClear"));
    EXPECT_EQ(text->toPlainText(), QString());
    Menu()->setFrontWindowForTesting(nullptr);
}

TEST_F(MenuTest, ViewsShareItemsAndTheHiddenMenuStillPopsUp)
{
    QWidget main, prefs;
    // Each call builds a bar for its own widget, but both bars hold the very same title actions,
    // so a change made once shows everywhere.
    QMenuBar *one = Menu()->createMenuBar(&main);
    QMenuBar *two = Menu()->createMenuBar(&prefs);
    ASSERT_EQ(one->actions(), two->actions());
    ASSERT_EQ(one->actions().size(), 6);

    // A caption changed once shows in both bars, titles included; a title
    // opens with Alt and its first letter, and an "&" in it is a character.
    testenv::menuItem(Menu(), QStringLiteral("MenuEdit"))->setText(QStringLiteral("Edit & more"));
    // A bar title shows the caption with a mnemonic on its first letter and any literal "&"
    // doubled, so "Edit & more" becomes "&Edit && more".
    EXPECT_EQ(one->actions().at(1)->text(), QStringLiteral("&Edit && more"));
    EXPECT_EQ(two->actions().at(1)->text(), QStringLiteral("&Edit && more"));
    // The escaping is only in the bar's title; the item keeps the caption exactly as it was set.
    EXPECT_EQ(testenv::menuItem(Menu(), QStringLiteral("MenuEdit"))->text(), QStringLiteral("Edit & more"));
    // A holder's submenu takes the holder's caption as its title.
    EXPECT_EQ(testenv::menuItem(Menu(), QStringLiteral("FileSortNotes"))->submenu()->title(), QStringLiteral("Sort Notes"));
    MenuItem *wordCount = floatingdocumentmenu();
    wordCount->setChecked(true);
    for (QMenuBar *bar : {one, two}) {
        QMenu *edit = bar->actions().at(1)->menu();
        ASSERT_NE(edit, nullptr);
        // The Edit menu of each bar holds the same word-count action object, not a copy of it.
        EXPECT_TRUE(edit->actions().contains(wordCount));
    }

    HiddenContextualMenu()->setVisible(false);
    // Gives the bar room to lay out every visible title, so an empty geometry below can only come
    // from hiding.
    main.resize(600, 100);
    main.show();
    // Position 5 is the sixth top-level menu, HiddenContextualMenu; position 4 is Help, which
    // keeps its place.
    QAction *hiddenTitle = one->actions().at(5);
    EXPECT_FALSE(hiddenTitle->isVisible());
    EXPECT_TRUE(one->actionGeometry(hiddenTitle).isEmpty());
    EXPECT_FALSE(one->actionGeometry(one->actions().at(4)).isEmpty());

    Calls scope;
    Menu()->bind(byName("SearchInAllNotes"), scope.handler());
    // The hidden menu's title is gone from the bar, yet popup still opens its submenu at the given
    // screen point and returns true.
    ASSERT_TRUE(Menu()->popup(Menu()->items().searchScopeMenu, main.mapToGlobal(QPoint(10, 10))));
    QMenu *popup = HiddenContextualMenu()->submenu();
    EXPECT_TRUE(popup->isVisible());
    // Position 1 is SearchInAllNotes (SearchInThisNote is at 0, with no separator between them);
    // the handler receives -1 because the item is not in an array.
    popup->actions().at(1)->trigger();
    popup->hide();
    EXPECT_EQ(scope.indexes, QList<int>({-1}));
}

// A caption holding "&" (a category or font name the user chose) draws the
// "&" itself, as a caption written with Qt's escape for it does, shortcut and
// all; unescaped, Qt would take it for a mnemonic mark and drop it.
TEST_F(MenuTest, AnAmpersandInACaptionIsDrawnAsItself)
{
    // Shows the menu long enough to grab its pixels, then hides it, so that three menus can be
    // compared as images.
    auto drawn = [](QMenu &menu) {
        menu.show();
        QImage image = menu.grab().toImage();
        menu.hide();
        return image;
    };
    // All three menus carry the same shortcut, so the shortcut column is part of what is compared
    // as well.
    const QKeySequence key(Qt::CTRL | Qt::Key_R);
    platform::ItemMenu ours;
    MenuItem item(QStringLiteral("R&D"));
    item.setShortcut(key);
    ours.addAction(&item);
    QMenu escaped;
    // Qt's own escape for a literal "&" is "&&"; this is the reference drawing.
    escaped.addAction(QStringLiteral("R&&D"))->setShortcut(key);
    QMenu unescaped;
    // The same caption left unescaped, which Qt reads as a mnemonic mark on "D".
    unescaped.addAction(QStringLiteral("R&D"))->setShortcut(key);

    const QImage image = drawn(ours);
    EXPECT_EQ(image, drawn(escaped));
    EXPECT_NE(image, drawn(unescaped));
    EXPECT_EQ(item.text(), QStringLiteral("R&D")); // the caption itself is left as written
}

// Assistive technology reads a caption as it is written, "&" and all, and
// an item's key is its shortcut alone (none made up from the "&"); pressing
// an item through it chooses the item, as a click does.
TEST_F(MenuTest, ItemsAreReadAsWrittenAndPressedThroughAssistiveTechnology)
{
    Calls calls;
    Menu()->bind(byName("NoteCategoryMenu"), calls.handler());
    // Element 2 of the category array, the fourth action in the menu after None, the separator and
    // element 1.
    MenuItem *category = testenv::menuItem(Menu(), "NoteCategoryMenu", 2);
    category->setText(QStringLiteral("R&D"));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setMenuBar(Menu()->createMenuBar(&window));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QMenu *menu = testenv::menuItem(Menu(), "FileNoteCategory")->submenu();
    // The menu has to be open before its accessible children carry the geometry checked below.
    menu->popup(window.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));

    QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(reading, nullptr);
    QStringList names;
    QAccessibleInterface *rd = nullptr;
    for (int i = 0; i < reading->childCount(); ++i) {
        QAccessibleInterface *child = reading->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->parent()->object(), menu);
        // Separators are skipped, so the first three names are None, Note Category and the renamed
        // R&D line.
        if (child->role() == QAccessible::Separator)
            continue;
        EXPECT_EQ(child->role(), QAccessible::MenuItem);
        names << child->text(QAccessible::Name);
        // Keeps the interface that stands for the renamed element, for the checks below.
        if (child->object() == category)
            rd = child;
    }
    EXPECT_EQ(names.mid(0, 3), (QStringList{"None", "Note Category", "R&D"}));
    ASSERT_NE(rd, nullptr);
    // No key is reported from the "&" in "R&D"; with no shortcut set, the accelerator is empty.
    EXPECT_EQ(rd->text(QAccessible::Accelerator), QString());
    // The reported rectangle is the action's place in the menu, mapped to screen coordinates.
    EXPECT_EQ(rd->rect(), QRect(menu->mapToGlobal(menu->actionGeometry(category).topLeft()),
                                menu->actionGeometry(category).size()));
    EXPECT_FALSE(rd->state().disabled);
    EXPECT_FALSE(rd->state().invisible);

    category->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // Once a shortcut is set, the accelerator is that shortcut in the platform's own text.
    EXPECT_EQ(rd->text(QAccessible::Accelerator), QKeySequence(Qt::CTRL | Qt::Key_R).toString(QKeySequence::NativeText));
    QAccessibleActionInterface *press = rd->actionInterface();
    ASSERT_NE(press, nullptr);
    // Pressing through assistive technology chooses the item, so the handler bound to the head
    // receives element index 2.
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(calls.indexes, QList<int>{2});
    menu->hide();
}

// A menu bar and a contextual menu show the bar's own menus and holders:
// once one of them has been read by assistive technology and goes, the
// others still read them all, by name and within themselves.
TEST_F(MenuTest, MenusStayReadableAfterAViewThatShowedThemGoes)
{
    // Lists the names a view's accessible children report, skipping separators; it marks a child
    // whose parent does not read as this view with " (elsewhere)" and a missing or invalid child
    // with "invalid", so either fault shows in the joined text.
    const auto reading = [](QWidget *view) {
        QStringList names;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
        if (!iface)
            return QStringList{"no reading"};
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *child = iface->child(i);
            if (!child || !child->isValid())
                names << "invalid";
            else if (child->role() != QAccessible::Separator)
                names << child->text(QAccessible::Name)
                             + (child->parent() && child->parent()->object() == view ? "" : " (elsewhere)");
        }
        return names;
    };
    MenuItem *sortNotes = testenv::menuItem(Menu(), "FileSortNotes");
    QWidget main;
    auto *layout = new QVBoxLayout(&main);
    layout->setMenuBar(Menu()->createMenuBar(&main));
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The last title is empty because HiddenContextualMenu has no caption.
    const QStringList titles{"File", "Edit", "Insert", "Style", "Help", ""};
    {
        // Read first in the views that go.
        QWidget other;
        auto *otherLayout = new QVBoxLayout(&other);
        otherLayout->setMenuBar(Menu()->createMenuBar(&other));
        other.show();
        // Makes the second window active so that its bar is the one read first.
        QApplication::setActiveWindow(&other);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        EXPECT_EQ(reading(other.findChild<QMenuBar *>()).join(", "), titles.join(", "));
        platform::ItemMenu contextual;
        // The holder's view action puts the shared Sort Notes holder into a second menu; it reads
        // as "Sort Notes" with no "(elsewhere)", so its parent reads as the contextual menu.
        contextual.addAction(sortNotes->viewAction());
        contextual.popup(other.mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&contextual));
        EXPECT_EQ(reading(&contextual).join(", "), "Sort Notes");
        // The other window, its bar and the contextual menu are destroyed at the end of this
        // block, after each has been read.
        contextual.hide();
    }
    // After those views are gone, the main bar still reads every title, and each title's parent
    // still reads as this bar.
    EXPECT_EQ(reading(main.findChild<QMenuBar *>()).join(", "), titles.join(", "));
    QStringList file = reading(testenv::menuItem(Menu(), "FileMenu")->submenu());
    EXPECT_TRUE(file.contains("Sort Notes")) << file.join(", ").toStdString();
    EXPECT_FALSE(file.contains("invalid")) << file.join(", ").toStdString();

    // A title read there opens its menu, and names the key that opens it.
    QAccessibleInterface *title = QAccessible::queryAccessibleInterface(main.findChild<QMenuBar *>())->child(0);
    EXPECT_EQ(title->text(QAccessible::Accelerator),
              QKeySequence(Qt::ALT | Qt::Key_F).toString(QKeySequence::NativeText));
    ASSERT_NE(title->actionInterface(), nullptr);
    title->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QMenu *fileMenu = testenv::menuItem(Menu(), "FileMenu")->submenu();
    // Opening the menu may be delivered through the event loop, so the test waits up to 2000 ms
    // for it to show.
    EXPECT_TRUE(QTest::qWaitFor([fileMenu] { return fileMenu->isVisible(); }, 2000));
    fileMenu->hide();
}

TEST_F(MenuTest, KeyboardShortcutsReachItemsInSubmenus)
{
    QWidget window;
    Menu()->createMenuBar(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Calls newNote, decrease, transfer;
    Menu()->bind(byName("FileNewNote"), newNote.handler());
    Menu()->bind(byName("SizeDecrease"), decrease.handler());
    Menu()->bind(byName("FileExportNotesToiPod"), transfer.handler());

    // Ctrl+N reaches FileNewNote inside the File menu without any menu having been opened.
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    // "Cmd+Option+-" on SizeDecrease, two submenus deep (Style, then Size), becomes
    // Ctrl+Alt+Minus.
    QTest::keyClick(&window, Qt::Key_Minus, Qt::ControlModifier | Qt::AltModifier);
    // The transfer item's "Cmd+OPTION S" also becomes Ctrl+Alt+S, despite the capitals and the
    // space.
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(newNote.indexes.size(), 1);
    EXPECT_EQ(decrease.indexes.size(), 1);
    EXPECT_EQ(transfer.indexes.size(), 1);
}

TEST_F(MenuTest, FontNameItemsJoinTheArrayAfterItsLastElement)
{
    Calls font;
    Menu()->bind(byName("FontName"), font.handler());
    // Each new FontName takes the next index after the array's last element: 1, then 2.
    auto *second = new FontName;
    auto *third = new FontName;
    EXPECT_EQ(second->index(), 1);
    EXPECT_EQ(third->index(), 2);
    // A look-up by name and index finds the new element, whatever the letter case of the name.
    EXPECT_EQ(testenv::menuItem(Menu(), QStringLiteral("fontname"), 2), third);

    QStringList order;
    for (const MenuItem *m : Menu()->children(testenv::menuItem(Menu(), QStringLiteral("MenuFont"))))
        order << QStringLiteral("%1:%2").arg(m->name()).arg(m->index());
    // New elements are placed right after the array's last element, so they come before the
    // separator and the blank line that follow the array in the Font menu.
    EXPECT_EQ(order, QStringList({"FontName:0", "FontName:1", "FontName:2", "UntitledMenu10:-1",
                                  "UntitledMenu9:-1"}));
    // The binding made on the head before the new elements existed still serves them, and receives
    // index 2.
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), QStringLiteral("FontName"), 2));
    EXPECT_EQ(font.indexes, QList<int>({2}));
}

TEST_F(MenuTest, DeferredItemsAreMadeBeforeAnyoneCanSeeThem)
{
    // Each way of reaching the items makes them first; the enabling pass
    // leaves them waiting. (The tests' own look-up by name is tested beside
    // it, in tests/support.)
    testenv::checkDeferredFontNames({
        {"all items", [] { Menu()->allItems(); }, true},
        {"children", [] { Menu()->children(testenv::menuItem(Menu(), QStringLiteral("MenuFont"))); }, true},
        {"a menu opens", [] { Q_EMIT testenv::menuItem(Menu(), QStringLiteral("TheStyleMenu"))->submenu()->aboutToShow(); }, true},
        {"a shortcut key", [] {
             // A key press on any window, here Ctrl+B (Bold's shortcut), counts as a way of
             // reaching the items.
             QWidget window;
             QTest::keyClick(&window, Qt::Key_B, Qt::ControlModifier);
         }, true},
        {"the menu-enabling pass", [] { Menu()->enableMenuItems(); }, false},
    });
}

// A window that ignores every close event, so it stays open whatever asks it to close.
class RefusingWindow : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

TEST_F(MenuTest, QuitStopsWhenAWindowRefusesToClose)
{
    RefusingWindow stubborn;
    stubborn.show();
    // Quit is still chosen (true is returned), but the refusal stops it, and the window stays
    // visible.
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), QStringLiteral("FileQuit")));
    EXPECT_TRUE(stubborn.isVisible());
}

// A plain test with no fixture, since converting shortcut text needs no menu bar.
TEST(MenuShortcuts, EveryStoredTextBecomesItsKeyCombination)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    // One stored shortcut text from the inventory, with the modifiers and key it must become.
    const struct
    {
        const char *text;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
    } cases[] = {
        {"Cmd+N", ctrl, Qt::Key_N},
        {"Cmd+O", ctrl, Qt::Key_O},
        {"Cmd+W", ctrl, Qt::Key_W},
        {"Cmd+Shift+S", ctrlShift, Qt::Key_S},
        {"Cmd+OPTION S", ctrlAlt, Qt::Key_S},
        {"Cmd+E", ctrl, Qt::Key_E},
        {"Cmd+Shift+E", ctrlShift, Qt::Key_E},
        {"Cmd+]", ctrl, Qt::Key_BracketRight},
        {"Cmd+[", ctrl, Qt::Key_BracketLeft},
        {"Cmd+Option+I", ctrlAlt, Qt::Key_I},
        {"Cmd+P", ctrl, Qt::Key_P},
        {"Cmd+Q", ctrl, Qt::Key_Q},
        {"Cmd+Z", ctrl, Qt::Key_Z},
        {"Cmd+Shift+Z", ctrlShift, Qt::Key_Z},
        {"Cmd+X", ctrl, Qt::Key_X},
        {"Cmd+C", ctrl, Qt::Key_C},
        {"Cmd+V", ctrl, Qt::Key_V},
        {"Cmd+BACKSPACE", ctrlShift, Qt::Key_Backspace}, // Ctrl+Backspace deletes a word in a field
        {"Cmd+A", ctrl, Qt::Key_A},
        {"Cmd+F", ctrl, Qt::Key_F},
        {"Cmd+G", ctrl, Qt::Key_G},
        {"Cmd+,", ctrl, Qt::Key_Comma},
        {"Cmd+Shift+T", ctrlShift, Qt::Key_T},
        {"Cmd+Shift+D", ctrlShift, Qt::Key_D},
        {"Cmd+Option+T", ctrlAlt | Qt::ShiftModifier, Qt::Key_T}, // Ctrl+Alt+T opens a terminal
        {"Cmd+Shift+O", ctrlShift, Qt::Key_O},
        {"Cmd+Option++", ctrlAlt, Qt::Key_Plus},
        {"Cmd+Option+-", ctrlAlt, Qt::Key_Minus},
        {"Cmd+T", ctrl, Qt::Key_T},
        {"Cmd+B", ctrl, Qt::Key_B},
        {"Cmd+I", ctrl, Qt::Key_I},
        {"Cmd+U", ctrl, Qt::Key_U},
    };
    // "Cmd" becomes Ctrl and "Option" (any letter case) becomes Alt; a "+" or a space separates
    // the parts, so in "Cmd+Option++" the last "+" is the Plus key itself.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::keySequenceFromShortcutText(QString::fromLatin1(c.text)),
                  QKeySequence(QKeyCombination(c.modifiers, c.key)));
    }
    // Empty text gives an empty key sequence, as used by every item that has no shortcut.
    EXPECT_TRUE(platform::keySequenceFromShortcutText(QString()).isEmpty());
}

} // namespace
