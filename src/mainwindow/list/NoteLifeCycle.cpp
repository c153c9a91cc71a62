#include "mainwindow/list/NoteLifeCycle.h"

#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/list/NoteListPane.h"
#include "mainwindow/list/NoteSorting.h"
#include "mainwindow/list/OpenNoteCategory.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/style/StyleBar.h"
#include "platform/Dates.h"
#include "platform/Folders.h"
#include "platform/MacFileInfo.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "platform/Menus.h"
#include "platform/WindowCommands.h"
#include "store/NoteIndexFile.h"
#include "store/NoteList.h"
#include "store/SettingsFile.h"

#include <QFileInfo>
#include <QPersistentModelIndex>

using mainwindow::note::OpenNote;

using mainwindow::list::NoteListBox;

namespace mainwindow::list {

using store::NoteRow;

const QString NoteLifeCycle::kNoteNotTrashedMessage =
    QStringLiteral("The note could not be moved to the Trash. It is still in the list.");

NoteLifeCycle::NoteLifeCycle(const Parts &parts)
    : m_p(parts)
{
    m_p.commands.bind(m_p.menu.fileNewNote, [this] { createBlankNote(); });
    m_p.commands.bind(m_p.menu.editClearNote, [this] { askToDeleteOpenNote(); });
    m_p.commands.bind(m_p.menu.editNextNote, [this] { openNoteBeside(1); });
    m_p.commands.bind(m_p.menu.editPreviousNote, [this] { openNoteBeside(-1); });
    QObject::connect(&m_p.list, &NoteListBox::cellClick, &m_controlEvents,
                     [this](int row, int, int, int) { cellClick(row); });
    QObject::connect(&m_p.list, &NoteListBox::doubleClick, &m_controlEvents, [this] { doubleClick(); });
}

void NoteLifeCycle::cellClick(int row)
{
    NoteListBox &list = m_p.list;
    // The clicked note is opened, and stays the clicked row, wherever the
    // keep-sorted re-sort that follows the new selection moves it.
    const QPersistentModelIndex clicked(list.noteModel()->index(row));
    m_rowClicked = row;
    LoadNote(row, true);
    if (clicked.isValid() && !list.CellBold(clicked.row()))
        list.keepSelectionOnThisPress(); // the open note could not be saved: it stays open
    m_p.sorting.runPendingResort();
    if (clicked.isValid())
        m_rowClicked = clicked.row();
}

void NoteLifeCycle::doubleClick()
{
    if (m_rowClicked >= 0 && m_rowClicked < m_p.list.ListCount())
        m_p.list.EditCell(m_rowClicked, NoteRow::Name);
}

void NoteLifeCycle::LoadNote(int row, bool saveFirst)
{
    NoteListBox &list = m_p.list;
    OpenNote &note = m_p.openNote;
    // A note whose text could not be saved stays open: leaving it would
    // throw the typing away.
    if (saveFirst && list.ListCount() > 0 && !note.saveOpenNote()) {
        list.setListIndex(int(list.findNoteRow(note.number()).value_or(0))); // row 0 when none holds it
        return;
    }
    openRow(row, saveFirst);
}

void NoteLifeCycle::openNoteBeside(int step)
{
    NoteListBox &list = m_p.list;
    OpenNote &note = m_p.openNote;
    // Saved before its row is looked for (a name that follows the text may
    // move it); a note that could not be saved stays open, told once.
    if (!note.saveOpenNote())
        return;
    const int r = int(list.findNoteRow(note.number()).value_or(0)); // from row 0 when none holds it
    const int last = list.ListCount() - 1;
    if (step > 0)
        openRow(r >= last ? 0 : r + 1, true);
    else
        openRow(r <= 0 ? last : r - 1, true);
}

void NoteLifeCycle::openRow(int row, bool left)
{
    NoteListBox &list = m_p.list;
    OpenNote &note = m_p.openNote;
    // Selecting the note's row is part of the load: a keep-sorted re-sort
    // waits until the note is open, rather than moving rows under it.
    const OpenNote::ProgramEdit load = note.programEdit(OpenNote::EditKind::Load);
    if (list.ListCount() == 0) {
        // createBlankNote opens the new note itself.
        createBlankNote();
    } else {
        const int r = row > list.LastIndex() || row < 0 ? 0 : row;
        list.clearBold(); // the open note's row shows bold and selected
        list.setCellBold(r, true);
        list.setListIndex(r);
        note.open({store::noteNumberOf(list.row(r)), list.Cell(r, NoteRow::Name), list.Cell(r, NoteRow::Caret), left});
        m_p.category.show();
    }
    m_p.styleCheckTimer.setMode(platform::Timer::Single);
}

int NoteLifeCycle::addNoteRow(const QString &name)
{
    NoteListBox &list = m_p.list;
    const QDateTime now = platform::currentDateTime();
    if (list.ListCount() > 0 && !m_p.openNote.saveOpenNote())
        return -1; // the open note's text could not be saved: it stays open
    list.AddRow(name);
    // Dated before the list is sorted: a sort by date would otherwise find
    // no date on it, "repair" it and say so.
    list.setCell(list.ListCount() - 1, NoteRow::DateCreated, platform::longDate(now.date()));
    m_p.sorting.resortByKeepSortedMode();
    const int r = list.findJustAddedRow(name);
    list.setCell(r, NoteRow::NoteNumber, m_p.notes.assignNewFileName());
    list.setCell(r, NoteRow::AlarmTime, store::kNoTime);
    return r;
}

void NoteLifeCycle::createBlankNote()
{
    const int r = addNoteRow(store::kUntitledNote);
    if (r < 0)
        return;
    LoadNote(r, false);
    m_p.openNote.removeStyles();
    m_p.openNote.clearUndo();
    m_p.styleBar.setSelectionToFavorite();
}

void NoteLifeCycle::deleteOpenNote()
{
    if (!m_p.openNote.saveOpenNote())
        return;
    const store::NoteNumber number = m_p.openNote.number();
    const QString path = store::noteBodyPath(store::noteFileName(number));
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        // A note whose file stays where it was keeps its row: it is not deleted.
        if (!platform::moveToTrash(path)) {
            platform::services().msgBox(kNoteNotTrashedMessage);
            return;
        }
        // The file's Mac codes, where the volume kept them beside it, go with it.
        const QString companion = platform::appleDoubleCompanion(path);
        if (QFileInfo::exists(companion))
            platform::moveToTrash(companion);
    }
    // Only the open note's own row goes; when no row holds its number no
    // other note's row is taken instead.
    if (const std::optional<size_t> found = m_p.list.findNoteRow(number))
        m_p.list.RemoveRow(int(*found));
    m_p.styleBar.setSelectionToFavorite();
    OpenNote &note = m_p.openNote;
    note.clearEditor();
    note.forgetFile(); // the file is in the Trash: nothing below may save over it
    LoadNote(0, false);
}

void NoteLifeCycle::askToDeleteOpenNote()
{
    if (!m_p.settings.showconfirmdialog)
        deleteOpenNote();
    else
        m_p.confirmation.confirmDelete(m_p.notes.openNoteName(), [this] { deleteOpenNote(); });
}

} // namespace mainwindow::list
