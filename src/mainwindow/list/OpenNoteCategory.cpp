/*
 * Shows the open note's category in the Note Category menu ticks and in the swatch's colour,
 * reading the category from the open note's row in the list.
 */
#include "mainwindow/list/OpenNoteCategory.h"

#include "mainwindow/controls/WindowControls.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/note/OpenNote.h"
#include "platform/Menus.h"
#include "store/Categories.h"
#include "store/NoteRow.h"

namespace mainwindow::list {

using store::NoteRow;

OpenNoteCategory::OpenNoteCategory(const NoteListBox &list, mainwindow::controls::RectangleControl &swatch,
                                   const mainwindow::note::OpenNote &note, const platform::MenuItems &menu)
    : m_list(list)
    , m_swatch(swatch)
    , m_note(note)
    , m_menu(menu)
{
}

platform::MenuItem *OpenNoteCategory::menuItem(int index) const
{
    // Any index without a menu item, negative or past the end, gives nullptr, so callers can skip
    // it.
    return index >= 0 && size_t(index) < m_menu.noteCategory.size() ? m_menu.noteCategory[size_t(index)] : nullptr;
}

void OpenNoteCategory::show()
{
    // Every tick is cleared first, so an old tick is gone even when the list is empty or no
    // category is readable.
    for (int k = 0; k < store::kCategoryCount; ++k) {
        if (platform::MenuItem *item = menuItem(k))
            item->setChecked(false);
    }
    if (m_list.ListCount() == 0)
        return;
    const int r = int(m_list.findNoteRow(m_note.number()).value_or(0)); // row 0 when none holds it
    const std::optional<int> category = store::categoryOf(m_list.Cell(r, NoteRow::Category));
    if (!category)
        return; // no category: nothing ticked, the swatch keeps its colour
    // The colour comes from kCategoryColors at the category's number, and the item with that same
    // index gets the tick.
    m_swatch.setFillColor(QColor::fromRgb(store::kCategoryColors[size_t(*category)]));
    if (platform::MenuItem *item = menuItem(*category))
        item->setChecked(true);
}

} // namespace mainwindow::list
