#include "mainwindow/NoteListPane.h"

#include "mainwindow/AlarmCheck.h"
#include "mainwindow/NoteIndexWriter.h"
#include "mainwindow/NoteListBox.h"
#include "mainwindow/NoteSorting.h"
#include "mainwindow/OpenNoteAccess.h"
#include "platform/Dates.h"
#include "platform/Text.h"
#include "store/Categories.h"
#include "store/NoteRow.h"
#include "store/SettingsFile.h"

#include <QPainter>
#include <QPersistentModelIndex>
#include <QTextEdit>

using store::NoteRow;

NoteListPane::NoteListPane(NoteListBox &list, QTextEdit &editor, store::SavedSettings &settings,
                           OpenNoteAccess &openNote, Window window, QObject *context)
    : m_list(list)
    , m_editor(editor)
    , m_settings(settings)
    , m_openNote(openNote)
    , m_window(std::move(window))
    , m_indexWriter(std::make_unique<NoteIndexWriter>(list, m_window.prefs, context))
    , m_sorting(std::make_unique<NoteSorting>(list, settings, openNote, context))
{
}

NoteListPane::~NoteListPane() = default;

void NoteListPane::open()
{
    m_list.AcceptFileDrop(QStringLiteral("TSLN/NOTEDATA"));
    m_list.AcceptFileDrop(QStringLiteral("Text/Any"));
}

bool NoteListPane::cellBackgroundPaint(QPainter &g, int row, const QRect &cell)
{
    const QDateTime now = platform::currentDateTime();
    if (row >= m_list.ListCount())
        return false;
    // A category outside 0 to 10 keeps the list's own background.
    if (const auto color = store::categoryColor(m_list.Cell(row, NoteRow::Category)))
        g.fillRect(cell, QColor::fromRgb(*color));
    const QString alarm = m_list.Cell(row, NoteRow::AlarmTime);
    if (!platform::textEquals(alarm, store::kNoTime)) {
        // SQL date-times compare as text: marked while the alarm's minute has not passed.
        const QDateTime when = AlarmCheck::getdatefromstring(alarm);
        if (platform::sqlDateTime(when) >= platform::sqlDateTime(now))
            g.fillRect(QRect(0, 1, 2, m_list.defaultRowHeight() - 2), QColor(0xFF, 0x00, 0x00));
    }
    // The open note's swatch is refreshed once per painting of the list
    // (noteRowsPainted), not once per cell.
    return false;
}

bool NoteListPane::cellClick(int row)
{
    // The clicked note is opened, and stays the clicked row, wherever the
    // keep-sorted re-sort that follows the new selection moves it.
    const QPersistentModelIndex clicked(m_list.noteModel()->index(row));
    m_rowClicked = row;
    m_openNote.LoadNote(row, true);
    if (clicked.isValid() && !m_list.CellBold(clicked.row()))
        m_list.keepSelectionOnThisPress(); // the open note could not be saved: it stays open
    m_sorting->runPendingResort();
    if (clicked.isValid())
        m_rowClicked = clicked.row();
    return false;
}

void NoteListPane::doubleClick()
{
    if (m_rowClicked >= 0 && m_rowClicked < m_list.ListCount())
        m_list.EditCell(m_rowClicked, NoteRow::Name);
}

void NoteListPane::selectionChanged()
{
    m_sorting->selectionChanged();
}

bool NoteListPane::rowDragged()
{
    m_settings.pKeepNotesSorted.clear();
    return false;
}

void NoteListPane::gotFocus()
{
    if (!m_list.isEditingCell())
        m_editor.setFocus();
}

void NoteListPane::filesDropped(const QStringList &files)
{
    m_window.importFiles(files);
}
