#include "shell/Menu.h"

#include <cstring>
#include <memory>

using platform::MenuItem;
using platform::MenuItemClass;

namespace {

// One row per item, in the order of creation (which is the order on
// screen): a submenu holder comes right before its own items. The parent is
// the path of names from the bar; an empty parent makes a top-level menu.
struct MenuRow
{
    const char *parent;
    const char *name;
    const char *caption;
    const char *shortcut;
    bool autoEnable;
    int index = -1; // set on menu-array elements only
    MenuItemClass itemClass = MenuItemClass::Plain;
};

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

const MenuRow kMenuRows[] = {
    // File
    {"", "FileMenu", "File", "", false},
    {kFile, "FileNewNote", "New Note", "Cmd+N", true},
    {kFile, "FileImportAsNewNote", "Import As New Note...", "Cmd+O", true},
    {kFile, "FileClose", "Close Window", "Cmd+W", true},
    {kFile, "UntitledMenu27", "-", "", true},
    {kFile, "FileExportAsRTF", "Export As RTF...", "Cmd+Shift+S", true},
    {kFile, "FileExportAsText", "Export As Text...", "", true},
    {kFile, "FileExportAsvNote", "Export As vNote...", "", true},
    {kFile, "FileExportNotesToiPod", "iPod Note Transfer...", "Cmd+OPTION S", true},
    {kFile, "UntitledSeparator", "-", "", true},
    {kFile, "FileSendAsEmail", "E-mail This Note", "Cmd+E", true},
    {kFile, "FileOpenURL", "Open Selection As URL", "Cmd+Shift+E", true},
    {kFile, "UntitledMenu26", "-", "", false},
    {kFile, "EditNextNote", "Next Note", "Cmd+]", true},
    {kFile, "EditPreviousNote", "Previous Note", "Cmd+[", true},
    {kFile, "UntitledSeparator1", "-", "", true},
    {kFile, "FileSortNotes", "Sort Notes", "", true},
    {kSort, "FileSortNotesByName", "Sort Notes By Name", "", true},
    {kSort, "FileSortNotesByCategory", "Sort Notes By Category", "", true},
    {kSort, "FileSortNotesByDate", "Sort Notes By Date Created", "", true},
    {kSort, "UntitledSeparator2", "-", "", true},
    {kSort, "SortNotesKeepNotesSortedByName", "Keep Notes Sorted By Name", "", true},
    {kSort, "SortNotesKeepNotesSortedByCategory", "Keep Notes Sorted By Category", "", true},
    {kSort, "SortNotesKeepNotesSortedByDateCreated", "Keep Notes Sorted By Date Created", "", true},
    {kFile, "UntitledMenu19", "-", "", false},
    {kFile, "FileNoteCategory", "Note Category", "", true},
    {kCategory, "NoteCategoryMenu", "None", "", true, 0},
    {kCategory, "UntitledMenu25", "-", "", true},
    {kCategory, "NoteCategoryMenu", "Note Category", "", true, 1},
    {kCategory, "NoteCategoryMenu", "", "", true, 2},
    {kCategory, "NoteCategoryMenu", "", "", true, 3},
    {kCategory, "NoteCategoryMenu", "", "", true, 4},
    {kCategory, "NoteCategoryMenu", "", "", true, 5},
    {kCategory, "NoteCategoryMenu", "", "", true, 6},
    {kCategory, "NoteCategoryMenu", "", "", true, 7},
    {kCategory, "NoteCategoryMenu", "", "", true, 8},
    {kCategory, "NoteCategoryMenu", "", "", true, 9},
    {kCategory, "NoteCategoryMenu", "", "", true, 10},
    {kFile, "FileEditNoteInformation", "Edit Note Info...", "Cmd+Option+I", true},
    {kFile, "UntitledMenu24", "-", "", true},
    {kFile, "mPSetup", "Page Setup...", "", true},
    {kFile, "FilePrint", "Print...", "Cmd+P", true},
    {kFile, "UntitledMenu22", "-", "", false},
    {kFile, "FileQuit", "Quit", "Cmd+Q", true, -1, MenuItemClass::QuitMenuItem},

    // Edit
    {"", "MenuEdit", "Edit", "", false},
    {kEdit, "EditUndo", "Undo", "Cmd+Z", false},
    {kEdit, "EditRedo", "Redo", "Cmd+Shift+Z", false},
    {kEdit, "UntitledMenu20", "-", "", false},
    {kEdit, "EditCut", "Cut", "Cmd+X", true},
    {kEdit, "EditCopy", "Copy", "Cmd+C", true},
    {kEdit, "EditPaste", "Paste", "Cmd+V", true},
    {kEdit, "EditClear", "Clear", "", true},
    {kEdit, "EditClearNote", "Clear Note", "Cmd+BACKSPACE", true},
    {kEdit, "EditSelectAll", "Select All", "Cmd+A", false},
    {kEdit, "UntitledMenu18", "-", "", false},
    {kEdit, "EditFind", "Find", "Cmd+F", true},
    {kEdit, "EditFindAgain", "Search Again", "Cmd+G", false},
    {kEdit, "UntitledMenu17", "-", "", false},
    {kEdit, "floatingdocumentmenu", "Show Word Count", "", true},
    {kEdit, "UntitledMenu15", "-", "", false},
    {kEdit, "prefm", "Preferences...", "Cmd+,", true, -1, MenuItemClass::PrefsMenuItem},

    // Insert
    {"", "UntitledMenu11", "Insert", "", false},
    {kInsert, "InsertTime", "Short Time", "Cmd+Shift+T", true},
    {kInsert, "LongTime", "Long Time", "", true},
    {kInsert, "UntitledMenu13", "-", "", false},
    {kInsert, "InsertDate", "Short Date", "Cmd+Shift+D", true},
    {kInsert, "LongDate", "Long Date", "", true},
    {kInsert, "AbbDate", "Abbreviated Long Date", "", true},
    {kInsert, "InsertDay", "Day", "", true},
    {kInsert, "InsertMonth", "Month", "", true},
    {kInsert, "InsertYear", "Year", "", true},

    // Style
    {"", "TheStyleMenu", "Style", "", false},
    {kStyle, "MenuFont", "Font", "", true},
    {kFont, "FontName", "FontName", "", true, 0},
    {kFont, "UntitledMenu10", "-", "", false},
    {kFont, "UntitledMenu9", " ", "", false},
    {kStyle, "MenuSize", "Size", "", false},
    {kSize, "Size", "9", "", true, 0},
    {kSize, "Size", "10", "", true, 1},
    {kSize, "Size", "12", "", true, 2},
    {kSize, "Size", "14", "", true, 3},
    {kSize, "Size", "18", "", true, 4},
    {kSize, "Size", "24", "", true, 5},
    {kSize, "Size", "36", "", true, 6},
    {kSize, "Size", "48", "", true, 7},
    {kSize, "Size", "72", "", true, 8},
    {kSize, "z", "-", "", false},
    {kSize, "SizeOther", "Other Size...", "Cmd+Shift+O", true},
    {kSize, "UntitledMenu8", "-", "", false},
    {kSize, "SizeIncrease", "Increase Size", "Cmd+Option++", true},
    {kSize, "SizeDecrease", "Decrease Size", "Cmd+Option+-", true},
    {kStyle, "MenuStyle", "Style", "", false},
    {kStyles, "PlainText", "Plain Text", "Cmd+T", true},
    {kStyles, "UntitledMenu7", "-", "", false},
    {kStyles, "StyleBold", "Bold", "Cmd+B", true},
    {kStyles, "StyleItalic", "Italic", "Cmd+I", true},
    {kStyles, "mUnderline", "Underline", "Cmd+U", true},
    {kStyle, "MenuColor", "Color", "", false},
    {kColor, "ColorBlackMenu", "Black", "", true},
    {kColor, "ColorBlueMenu", "Blue", "", true},
    {kColor, "ColorGreenMenu", "Green", "", true},
    {kColor, "ColorNavyMenu", "Navy", "", true},
    {kColor, "ColorOrangeMenu", "Orange", "", true},
    {kColor, "ColorPurpleMenu", "Purple", "", true},
    {kColor, "ColorRedMenu", "Red", "", true},
    {kColor, "ColorWhiteMenu", "White", "", true},
    {kColor, "ColorYellowMenu", "Yellow", "", true},
    {kColor, "UntitledMenu6", "-", "", false},
    {kColor, "MyColor", "", "", true, 0},
    {kColor, "MyColor", "", "", true, 1},
    {kColor, "MyColor", "", "", true, 2},
    {kColor, "MyColor", "", "", true, 3},
    {kColor, "MyColor", "", "", true, 4},
    {kColor, "MyColor", "", "", true, 5},
    {kColor, "FavoriteColorsEditFavoriteColors", "Edit Favorite Colors...", "", true},
    {kColor, "UntitledMenu5", "-", "", true},
    {kColor, "ColOther", "Other...", "", true, 0},
    {kStyle, "UntitledMenu3", "-", "", false},
    {kStyle, "settofavorite", "Set Selection To Default Styles", "Cmd+Option+T", true},
    {kStyle, "SetFavorite", "Set Default Styles...", "", true},

    // Help
    {"", "HelpMenu", "Help", "", false},
    {kHelp, "varnholtonline", "Varnholt Online...", "", true},
    {kHelp, "helpreg", "How To Donate...", "", true},
    {kHelp, "UntitledMenu2", "-", "", false},
    {kHelp, "HelpSubmitAQuestion", "Contact Varnholt...", "", true},
    {kHelp, "UntitledMenu1", "-", "", true},
    {kHelp, "HelpUpdates", "Check For Updates...", "", true},
    {kHelp, "about", "About Tessaline", "", true, -1, MenuItemClass::AppleMenuItem},

    // The search box's scope menu: hidden once the application has opened.
    {"", "HiddenContextualMenu", "", "", true},
    {kScope, "SearchInThisNote", "Search This Note", "", true},
    {kScope, "SearchInAllNotes", "Search In All Notes", "", true},
};

// Whether a row belongs to the top-level menu of that name: the first name
// of its parent path, or its own name for a top-level row.
bool belongsTo(const MenuRow &row, QLatin1StringView top)
{
    const QLatin1StringView parent(row.parent);
    if (parent.isEmpty())
        return QLatin1StringView(row.name) == top;
    return parent.startsWith(top) && (parent.size() == top.size() || parent.at(top.size()) == u'/');
}

std::unique_ptr<class Menu> &sharedMenu()
{
    static std::unique_ptr<class Menu> menu;
    return menu;
}

} // namespace

Menu::Menu()
{
    Constructor();
}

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

void Menu::buildMenu(const char *topLevelName)
{
    const QLatin1StringView top(topLevelName);
    // Rows of one parent follow each other: its look-up serves them all.
    const char *lastPath = nullptr;
    MenuItem *lastParent = nullptr;
    for (const MenuRow &row : kMenuRows) {
        if (!belongsTo(row, top))
            continue;
        auto *item = new MenuItem(row.itemClass);
        item->setName(QString::fromLatin1(row.name));
        item->setAutoEnable(row.autoEnable);
        if (row.index >= 0)
            item->setIndex(row.index);
        item->setText(QString::fromLatin1(row.caption));
        if (std::strlen(row.shortcut) > 0)
            item->setKeyboardShortcut(QString::fromLatin1(row.shortcut));

        // The parent is reached from the bar one level at a time.
        MenuItem *parent = nullptr;
        if (lastPath && std::strcmp(lastPath, row.parent) == 0) {
            parent = lastParent;
        } else if (row.parent[0] != '\0') {
            const QStringList names = QString::fromLatin1(row.parent).split(u'/');
            for (const QString &name : names)
                parent = child(parent, name);
            Q_ASSERT(parent);
        }
        lastPath = row.parent;
        lastParent = parent;
        append(parent, item);
    }
}

class Menu *Menu()
{
    std::unique_ptr<class Menu> &menu = sharedMenu();
    if (!menu)
        menu = std::make_unique<class Menu>();
    return menu.get();
}

void releaseMenu()
{
    sharedMenu().reset();
}

platform::MenuItem *HiddenContextualMenu()
{
    return Menu()->find(QStringLiteral("HiddenContextualMenu"));
}

platform::MenuItem *floatingdocumentmenu()
{
    return Menu()->find(QStringLiteral("floatingdocumentmenu"));
}
