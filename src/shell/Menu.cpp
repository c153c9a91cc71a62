/*
 * Builds the program's menu bar from one table of rows, kMenuRows, which gives each item's place,
 * name, caption, shortcut and the MenuItems field it fills. Constructing a Menu builds the six
 * top-level menus in turn, and each pass walks the whole table and keeps only the rows under that
 * menu. For each kept row, buildMenu makes an item, hangs it under a holder made earlier in the
 * same pass, and records it in items() as a member or an array element. The free function Menu()
 * creates one shared Menu on first call and keeps it until releaseMenu() deletes it; the last two
 * accessors read items from that shared Menu.
 */
#include "shell/Menu.h"

#include <QHash>

#include <cstring>
#include <utility>

using platform::MenuItem;
using platform::MenuItemClass;
using platform::MenuItems;

namespace shell {

namespace {

using I = MenuItems;

// The menu arrays the items fill; an element's index is its row's.
enum class A { None, NoteCategory, FontName, Size, FavoriteColor };

// Where the item built from a row is kept in MenuItems: a member of its own
// or an element of an array; nothing for separators and menus no code uses.
struct Slot
{
    // The implicit constructors let a table row write a member pointer (&I::fileQuit), an array
    // (A::Size) or {} for no slot at all; a row never names both.
    constexpr Slot() = default;
    constexpr Slot(MenuItem *MenuItems::*member)
        : member(member)
    {
    }
    constexpr Slot(A array)
        : array(array)
    {
    }
    MenuItem *MenuItems::*member = nullptr;
    A array = A::None;
};

// One row per item, in the order of creation (which is the order on
// screen): a submenu holder comes right before its own items. The parent is
// the path of names from the bar; an empty parent makes a top-level menu.
struct MenuRow
{
    // Rows that give only six values keep index -1 and a Plain item class.
    Slot slot;
    const char *parent;
    const char *name;
    const char *caption;
    const char *shortcut;
    bool autoEnable;
    // For array rows this is the element's position, and it is also passed to setIndex; for
    // example, the "12" size row has index 2.
    int index = -1; // set on menu-array elements only
    MenuItemClass itemClass = MenuItemClass::Plain;
};

// Each child row's parent must be exactly the key buildMenu records for its holder: a top-level
// name, or a parent path plus '/' plus the holder's name. For example, FileSortNotes under
// "FileMenu" is recorded as "FileMenu/FileSortNotes", which is kSort.
constexpr const char *kFile = "FileMenu";
constexpr const char *kSort = "FileMenu/FileSortNotes";
constexpr const char *kCategory = "FileMenu/FileNoteCategory";
constexpr const char *kEdit = "MenuEdit";
constexpr const char *kInsert = "UntitledMenu11";
constexpr const char *kStyle = "TheStyleMenu";
constexpr const char *kFont = "TheStyleMenu/MenuFont";
constexpr const char *kSize = "TheStyleMenu/MenuSize";
constexpr const char *kStyles = "TheStyleMenu/MenuStyle";
constexpr const char *kColor = "TheStyleMenu/MenuColor";
constexpr const char *kHelp = "HelpMenu";
constexpr const char *kScope = "HiddenContextualMenu";

// Order matters: every holder must come before the rows that name it as parent, and each array's
// index-0 row must come before its other elements, because buildMenu looks both up at the moment
// it meets a row.
const MenuRow kMenuRows[] = {
    // File
    {{}, "", "FileMenu", "File", "", false},
    {&I::fileNewNote, kFile, "FileNewNote", "New Note", "Cmd+N", true},
    {&I::fileImportAsNewNote, kFile, "FileImportAsNewNote", "Import As New Note...", "Cmd+O", true},
    {&I::fileClose, kFile, "FileClose", "Close Window", "Cmd+W", true},
    {{}, kFile, "UntitledMenu27", "-", "", true},
    {&I::fileExportAsRTF, kFile, "FileExportAsRTF", "Export As RTF...", "Cmd+Shift+S", true},
    {&I::fileExportAsText, kFile, "FileExportAsText", "Export As Text...", "", true},
    {&I::fileExportAsvNote, kFile, "FileExportAsvNote", "Export As vNote...", "", true},
    {&I::fileExportNotesToiPod, kFile, "FileExportNotesToiPod", "iPod Note Transfer...", "Cmd+OPTION S", true},
    {{}, kFile, "UntitledSeparator", "-", "", true},
    {&I::fileSendAsEmail, kFile, "FileSendAsEmail", "E-mail This Note", "Cmd+E", true},
    {&I::fileOpenURL, kFile, "FileOpenURL", "Open Selection As URL", "Cmd+Shift+E", true},
    {{}, kFile, "UntitledMenu26", "-", "", false},
    {&I::editNextNote, kFile, "EditNextNote", "Next Note", "Cmd+]", true},
    {&I::editPreviousNote, kFile, "EditPreviousNote", "Previous Note", "Cmd+[", true},
    {{}, kFile, "UntitledSeparator1", "-", "", true},
    {&I::fileSortNotes, kFile, "FileSortNotes", "Sort Notes", "", true},
    {&I::fileSortNotesByName, kSort, "FileSortNotesByName", "Sort Notes By Name", "", true},
    {&I::fileSortNotesByCategory, kSort, "FileSortNotesByCategory", "Sort Notes By Category", "", true},
    {&I::fileSortNotesByDate, kSort, "FileSortNotesByDate", "Sort Notes By Date Created", "", true},
    {{}, kSort, "UntitledSeparator2", "-", "", true},
    {&I::keepNotesSortedByName, kSort, "SortNotesKeepNotesSortedByName", "Keep Notes Sorted By Name", "", true},
    {&I::keepNotesSortedByCategory, kSort, "SortNotesKeepNotesSortedByCategory", "Keep Notes Sorted By Category", "", true},
    {&I::keepNotesSortedByDateCreated, kSort, "SortNotesKeepNotesSortedByDateCreated", "Keep Notes Sorted By Date Created", "", true},
    {{}, kFile, "UntitledMenu19", "-", "", false},
    {&I::fileNoteCategory, kFile, "FileNoteCategory", "Note Category", "", true},
    {A::NoteCategory, kCategory, "NoteCategoryMenu", "None", "", true, 0},
    {{}, kCategory, "UntitledMenu25", "-", "", true},
    {A::NoteCategory, kCategory, "NoteCategoryMenu", "Note Category", "", true, 1},
    {A::NoteCategory, kCategory, "NoteCategoryMenu", "", "", true, 2},
    {A::NoteCategory, kCategory, "NoteCategoryMenu", "", "", true, 3},
    {A::NoteCategory, kCategory, "NoteCategoryMenu", "", "", true, 4},
    {A::NoteCategory, kCategory, "NoteCategoryMenu", "", "", true, 5},
    {A::NoteCategory, kCategory, "NoteCategoryMenu", "", "", true, 6},
    {A::NoteCategory, kCategory, "NoteCategoryMenu", "", "", true, 7},
    {A::NoteCategory, kCategory, "NoteCategoryMenu", "", "", true, 8},
    {A::NoteCategory, kCategory, "NoteCategoryMenu", "", "", true, 9},
    {A::NoteCategory, kCategory, "NoteCategoryMenu", "", "", true, 10},
    {&I::fileEditNoteInformation, kFile, "FileEditNoteInformation", "Edit Note Info...", "Cmd+Option+I", true},
    {{}, kFile, "UntitledMenu24", "-", "", true},
    {&I::pageSetup, kFile, "mPSetup", "Page Setup...", "", true},
    {&I::filePrint, kFile, "FilePrint", "Print...", "Cmd+P", true},
    {{}, kFile, "UntitledMenu22", "-", "", false},
    {&I::fileQuit, kFile, "FileQuit", "Quit", "Cmd+Q", true, -1, MenuItemClass::QuitMenuItem},

    // Edit
    {{}, "", "MenuEdit", "Edit", "", false},
    {&I::editUndo, kEdit, "EditUndo", "Undo", "Cmd+Z", false},
    {&I::editRedo, kEdit, "EditRedo", "Redo", "Cmd+Shift+Z", false},
    {{}, kEdit, "UntitledMenu20", "-", "", false},
    {&I::editCut, kEdit, "EditCut", "Cut", "Cmd+X", true},
    {&I::editCopy, kEdit, "EditCopy", "Copy", "Cmd+C", true},
    {&I::editPaste, kEdit, "EditPaste", "Paste", "Cmd+V", true},
    {&I::editClear, kEdit, "EditClear", "Clear", "", true},
    {&I::editClearNote, kEdit, "EditClearNote", "Clear Note", "Cmd+BACKSPACE", true},
    {&I::editSelectAll, kEdit, "EditSelectAll", "Select All", "Cmd+A", false},
    {{}, kEdit, "UntitledMenu18", "-", "", false},
    {&I::editFind, kEdit, "EditFind", "Find", "Cmd+F", true},
    {&I::editFindAgain, kEdit, "EditFindAgain", "Search Again", "Cmd+G", false},
    {{}, kEdit, "UntitledMenu17", "-", "", false},
    {&I::wordCount, kEdit, "floatingdocumentmenu", "Show Word Count", "", true},
    {{}, kEdit, "UntitledMenu15", "-", "", false},
    {&I::preferences, kEdit, "prefm", "Preferences...", "Cmd+,", true, -1, MenuItemClass::PrefsMenuItem},

    // Insert
    {{}, "", "UntitledMenu11", "Insert", "", false},
    {&I::insertShortTime, kInsert, "InsertTime", "Short Time", "Cmd+Shift+T", true},
    {&I::insertLongTime, kInsert, "LongTime", "Long Time", "", true},
    {{}, kInsert, "UntitledMenu13", "-", "", false},
    {&I::insertShortDate, kInsert, "InsertDate", "Short Date", "Cmd+Shift+D", true},
    {&I::insertLongDate, kInsert, "LongDate", "Long Date", "", true},
    {&I::insertAbbreviatedDate, kInsert, "AbbDate", "Abbreviated Long Date", "", true},
    {&I::insertDay, kInsert, "InsertDay", "Day", "", true},
    {&I::insertMonth, kInsert, "InsertMonth", "Month", "", true},
    {&I::insertYear, kInsert, "InsertYear", "Year", "", true},

    // Style
    {{}, "", "TheStyleMenu", "Style", "", false},
    {{}, kStyle, "MenuFont", "Font", "", true},
    {A::FontName, kFont, "FontName", "FontName", "", true, 0},
    {{}, kFont, "UntitledMenu10", "-", "", false},
    {{}, kFont, "UntitledMenu9", " ", "", false},
    {{}, kStyle, "MenuSize", "Size", "", false},
    {A::Size, kSize, "Size", "9", "", true, 0},
    {A::Size, kSize, "Size", "10", "", true, 1},
    {A::Size, kSize, "Size", "12", "", true, 2},
    {A::Size, kSize, "Size", "14", "", true, 3},
    {A::Size, kSize, "Size", "18", "", true, 4},
    {A::Size, kSize, "Size", "24", "", true, 5},
    {A::Size, kSize, "Size", "36", "", true, 6},
    {A::Size, kSize, "Size", "48", "", true, 7},
    {A::Size, kSize, "Size", "72", "", true, 8},
    {{}, kSize, "z", "-", "", false},
    {&I::sizeOther, kSize, "SizeOther", "Other Size...", "Cmd+Shift+O", true},
    {{}, kSize, "UntitledMenu8", "-", "", false},
    {&I::sizeIncrease, kSize, "SizeIncrease", "Increase Size", "Cmd+Option++", true},
    {&I::sizeDecrease, kSize, "SizeDecrease", "Decrease Size", "Cmd+Option+-", true},
    {{}, kStyle, "MenuStyle", "Style", "", false},
    {&I::plainText, kStyles, "PlainText", "Plain Text", "Cmd+T", true},
    {{}, kStyles, "UntitledMenu7", "-", "", false},
    {&I::styleBold, kStyles, "StyleBold", "Bold", "Cmd+B", true},
    {&I::styleItalic, kStyles, "StyleItalic", "Italic", "Cmd+I", true},
    {&I::styleUnderline, kStyles, "mUnderline", "Underline", "Cmd+U", true},
    {&I::colorMenu, kStyle, "MenuColor", "Color", "", false},
    {&I::colorBlack, kColor, "ColorBlackMenu", "Black", "", true},
    {&I::colorBlue, kColor, "ColorBlueMenu", "Blue", "", true},
    {&I::colorGreen, kColor, "ColorGreenMenu", "Green", "", true},
    {&I::colorNavy, kColor, "ColorNavyMenu", "Navy", "", true},
    {&I::colorOrange, kColor, "ColorOrangeMenu", "Orange", "", true},
    {&I::colorPurple, kColor, "ColorPurpleMenu", "Purple", "", true},
    {&I::colorRed, kColor, "ColorRedMenu", "Red", "", true},
    {&I::colorWhite, kColor, "ColorWhiteMenu", "White", "", true},
    {&I::colorYellow, kColor, "ColorYellowMenu", "Yellow", "", true},
    {{}, kColor, "UntitledMenu6", "-", "", false},
    {A::FavoriteColor, kColor, "MyColor", "", "", true, 0},
    {A::FavoriteColor, kColor, "MyColor", "", "", true, 1},
    {A::FavoriteColor, kColor, "MyColor", "", "", true, 2},
    {A::FavoriteColor, kColor, "MyColor", "", "", true, 3},
    {A::FavoriteColor, kColor, "MyColor", "", "", true, 4},
    {A::FavoriteColor, kColor, "MyColor", "", "", true, 5},
    {&I::editFavoriteColors, kColor, "FavoriteColorsEditFavoriteColors", "Edit Favorite Colors...", "", true},
    {{}, kColor, "UntitledMenu5", "-", "", true},
    {&I::otherColor, kColor, "ColOther", "Other...", "", true, 0},
    {{}, kStyle, "UntitledMenu3", "-", "", false},
    {&I::setToFavorite, kStyle, "settofavorite", "Set Selection To Default Styles", "Cmd+Option+T", true},
    {&I::setFavorite, kStyle, "SetFavorite", "Set Default Styles...", "", true},

    // Help
    {{}, "", "HelpMenu", "Help", "", false},
    {&I::makerOnline, kHelp, "varnholtonline", "Varnholt Online...", "", true},
    {&I::helpDonate, kHelp, "helpreg", "How To Donate...", "", true},
    {{}, kHelp, "UntitledMenu2", "-", "", false},
    {&I::helpContact, kHelp, "HelpSubmitAQuestion", "Contact Varnholt...", "", true},
    {{}, kHelp, "UntitledMenu1", "-", "", true},
    {&I::helpUpdates, kHelp, "HelpUpdates", "Check For Updates...", "", true},
    {&I::about, kHelp, "about", "About Tessaline", "", true, -1, MenuItemClass::AppleMenuItem},

    // The search box's scope menu: hidden once the application has opened.
    {&I::searchScopeMenu, "", "HiddenContextualMenu", "", "", true},
    {&I::searchInThisNote, kScope, "SearchInThisNote", "Search This Note", "", true},
    {&I::searchInAllNotes, kScope, "SearchInAllNotes", "Search In All Notes", "", true},
};

// Whether a row belongs to the top-level menu of that name: the first name
// of its parent path, or its own name for a top-level row.
bool belongsTo(const MenuRow &row, QLatin1StringView top)
{
    // For example, with top "FileMenu" the parent "FileMenu/FileSortNotes" matches, because
    // character 8 is '/'. A parent such as "FileMenuX" would not match, since its next character
    // is not '/'.
    const QLatin1StringView parent(row.parent);
    if (parent.isEmpty())
        return QLatin1StringView(row.name) == top;
    return parent.startsWith(top) && (parent.size() == top.size() || parent.at(top.size()) == u'/');
}

// The shared bar's widgets are freed by releaseMenu(), while the application
// object lives; the pointer owns nothing, so that no exit() destroys them
// after that object has gone.
class Menu *&sharedMenu()
{
    // The name is qualified with "class" because the free function Menu() hides the class name in
    // this namespace. The pointer is a plain static, so program exit never deletes what it points
    // to.
    static class Menu *menu = nullptr;
    return menu;
}

} // namespace

Menu::Menu()
{
    Constructor();
}

// Builds the top-level menus in the order File, Edit, Insert, Style, Help, then the search scope
// menu.
void Menu::Constructor()
{
    Untitled0();
    Untitled2();
    Untitled3();
    Untitled4();
    Untitled5();
    Untitled7();
}

void Menu::Untitled0() { buildMenu("FileMenu"); }
void Menu::Untitled2() { buildMenu("MenuEdit"); }
void Menu::Untitled3() { buildMenu("UntitledMenu11"); }
void Menu::Untitled4() { buildMenu("TheStyleMenu"); }
void Menu::Untitled5() { buildMenu("HelpMenu"); }
void Menu::Untitled7() { buildMenu("HiddenContextualMenu"); }

// The element of `array` at `index`; nullptr past the array's end.
MenuItem **arrayElement(MenuItems &items, A array, int index)
{
    // Any index below zero or at or past the array's size gives nullptr rather than reaching
    // outside the array.
    const auto at = [index](auto &elements) -> MenuItem ** {
        return index >= 0 && size_t(index) < elements.size() ? &elements[size_t(index)] : nullptr;
    };
    switch (array) {
    case A::NoteCategory:
        return at(items.noteCategory);
    case A::Size:
        return at(items.size);
    case A::FavoriteColor:
        return at(items.favoriteColor);
    case A::FontName:
        // FontName has a single element, the fontName member, so only index 0 resolves.
        return index == 0 ? &items.fontName : nullptr;
    case A::None:
        break;
    }
    return nullptr;
}

// Items of other top-level menus are skipped here, so each call makes only its own menu's items
// and hash entries.
void Menu::buildMenu(const char *topLevelName)
{
    const QLatin1StringView top(topLevelName);
    // Each holder made, by its path in the table ("FileMenu/FileSortNotes"):
    // a row's parent is one made before it.
    QHash<QString, MenuItem *> made;
    // Each pass scans all rows, so building the whole bar walks the table six times.
    for (const MenuRow &row : kMenuRows) {
        if (!belongsTo(row, top))
            continue;
        auto *item = new MenuItem(row.itemClass);
        item->setName(QString::fromLatin1(row.name));
        item->setAutoEnable(row.autoEnable);
        if (row.index >= 0)
            item->setIndex(row.index);
        item->setText(QString::fromLatin1(row.caption));
        // Rows with an empty shortcut string leave the item's shortcut unset.
        if (std::strlen(row.shortcut) > 0)
            item->setKeyboardShortcut(QString::fromLatin1(row.shortcut));

        const QString parentPath = QString::fromLatin1(row.parent);
        // QHash::value gives nullptr for a path not yet made. The assert checks the table's
        // ordering only in debug builds.
        MenuItem *parent = parentPath.isEmpty() ? nullptr : made.value(parentPath);
        Q_ASSERT(parentPath.isEmpty() || parent);
        // Rows that share a name under the same parent, such as the NoteCategoryMenu elements,
        // overwrite each other's entry. That only matters if a later row were to name them as
        // parent, and none does.
        made.insert(parentPath.isEmpty() ? QString::fromLatin1(row.name)
                                         : parentPath + u'/' + QString::fromLatin1(row.name),
                    item);
        // A top-level row is passed a null parent.
        append(parent, item);

        if (row.slot.member)
            items().*row.slot.member = item;
        if (row.slot.array != A::None) {
            MenuItem **element = arrayElement(items(), row.slot.array, row.index);
            Q_ASSERT(element);
            *element = item;
            // Because of the table's order, element 0 is already set when later elements run, and
            // the index-0 item becomes its own head. For example, the "12" size row sets size[2]
            // to itself and takes size[0], the "9" item, as its head.
            item->setArrayHead(*arrayElement(items(), row.slot.array, 0));
        }
    }
}

class Menu *Menu()
{
    // Holds a reference to the stored pointer, so a Menu created here is kept for every later
    // call.
    class Menu *&menu = sharedMenu();
    if (!menu)
        menu = new class Menu;
    return menu;
}

void releaseMenu()
{
    // Resetting the pointer to nullptr means a later Menu() call builds a fresh bar, and a second
    // releaseMenu() deletes nothing.
    delete std::exchange(sharedMenu(), nullptr);
}

// Calling this creates the shared bar if it does not exist yet.
platform::MenuItem *HiddenContextualMenu()
{
    return Menu()->items().searchScopeMenu;
}

// The Edit menu's "Show Word Count" item, which is the row named floatingdocumentmenu.
platform::MenuItem *floatingdocumentmenu()
{
    return Menu()->items().wordCount;
}

} // namespace shell
