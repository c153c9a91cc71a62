// The open note's category as the window shows it: the tick in the Note
// Category menu and the swatch's colour beside the style bar, both following
// the open note's row. Shown again after each note opened, each painting of
// the list and each change of a category.
#pragma once

namespace mainwindow::controls { class RectangleControl; }
namespace mainwindow::note { class OpenNote; }
namespace platform {
class MenuItem;
struct MenuItems;
}

namespace mainwindow::list {

class NoteListBox;

class OpenNoteCategory
{
public:
    // The Note Category menu's items are `menu`'s.
    OpenNoteCategory(const NoteListBox &list, mainwindow::controls::RectangleControl &swatch,
                     const mainwindow::note::OpenNote &note, const platform::MenuItems &menu);

    // The menu's tick and the swatch follow the open note's row.
    void show();
    // The Note Category menu's item for category `index` (0 for none), when
    // the menu has one.
    platform::MenuItem *menuItem(int index) const;

private:
    const NoteListBox &m_list;
    mainwindow::controls::RectangleControl &m_swatch;
    const mainwindow::note::OpenNote &m_note;
    const platform::MenuItems &m_menu;
};

} // namespace mainwindow::list
