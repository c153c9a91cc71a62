// How the note list presents the notes and answers the user: category
// colours, the alarm mark, opening on click, renaming in place, re-sorting
// by the keep-sorted mode, drag reorder, dropped files and the date sort.
#include "mainwindow/doc.h"

#include "mainwindow/NoteListBox.h"
#include "mainwindow/WindowControls.h"
#include "platform/Dates.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "store/Categories.h"
#include "store/NoteSort.h"

#include <QPainter>
#include <QTextEdit>
#include <QTimer>


using store::NoteRow;

bool doc::ListBox1_CellBackgroundPaint(QPainter &g, int row, int column, const QRect &cell)
{
    Q_UNUSED(column);
    const QDateTime now = platform::currentDateTime();
    if (row >= ListBox1->ListCount())
        return false;
    // A category outside 0 to 10 keeps the list's own background.
    if (const auto color = store::categoryColor(ListBox1->Cell(row, NoteRow::Category)))
        g.fillRect(cell, QColor::fromRgb(*color));
    const QString alarm = ListBox1->Cell(row, NoteRow::AlarmTime);
    if (!platform::textEquals(alarm, store::kNoTime)) {
        // SQL date-times compare as text: marked while the alarm's minute has not passed.
        const QDateTime when = getdatefromstring(alarm);
        if (platform::sqlDateTime(when) >= platform::sqlDateTime(now))
            g.fillRect(QRect(0, 1, 2, ListBox1->defaultRowHeight() - 2), QColor(0xFF, 0x00, 0x00));
    }
    // The open note's swatch is refreshed once per painting of the list
    // (noteRowsPainted), not once per cell.
    return false;
}

bool doc::ListBox1_CompareRows(int row1, int row2, int column, int &result)
{
    if (column != NoteRow::DateCreated)
        return false;
    const double k1 = platform::Val(ListBox1->Cell(row1, NoteRow::DateSortKey));
    const double k2 = platform::Val(ListBox1->Cell(row2, NoteRow::DateSortKey));
    result = k2 < k1 ? 1 : (k1 < k2 ? -1 : 0);
    return true;
}

void doc::sortListBoxByColumn(int column)
{
    store::SortKey key;
    if (column == NoteRow::Name)
        key = store::SortKey::Name;
    else if (column == NoteRow::Category)
        key = store::SortKey::Category;
    else if (column == NoteRow::DateCreated)
        key = store::SortKey::Date;
    else
        return;
    // The order (and for dates the keys and any repair) is worked out on a
    // copy first; the rows then move in one step.
    std::vector<NoteRow> rows = ListBox1->rows();
    const store::SortOrder sorted = store::sortOrder(rows, key, platform::currentDateTime());
    if (key == store::SortKey::Date)
        for (int r = 0; r < int(rows.size()); ++r)
            if (!(rows[r] == ListBox1->rows()[r]))
                ListBox1->setRow(r, rows[r]);
    ListBox1->sortRows(sorted.order);
    if (sorted.repaired > 0) {
        platform::services().beep();
        platform::services().msgBox(store::kDateRepairMessage);
    }
}

bool doc::ListBox1_CellClick(int row, int column, int x, int y)
{
    Q_UNUSED(column);
    Q_UNUSED(x);
    Q_UNUSED(y);
    // The clicked note is opened, and stays the clicked row, wherever the
    // keep-sorted re-sort that follows the new selection moves it.
    const QPersistentModelIndex clicked(ListBox1->noteModel()->index(row));
    rowclicked = row;
    LoadNote(row, true);
    if (clicked.isValid() && !ListBox1->CellBold(clicked.row()))
        ListBox1->keepSelectionOnThisPress(); // the open note could not be saved: it stays open
    runPendingResort();
    if (clicked.isValid())
        rowclicked = clicked.row();
    return false;
}

void doc::ListBox1_DoubleClick()
{
    if (rowclicked >= 0 && rowclicked < ListBox1->ListCount())
        ListBox1->EditCell(rowclicked, NoteRow::Name);
}

void doc::ListBox1_Change()
{
    // A note being loaded selects its row: re-sorting then would move rows
    // under LoadNote's feet, so the re-sort waits until the load is done.
    if (loadingnote) {
        if (!m_resortPending) {
            m_resortPending = true;
            QTimer::singleShot(0, this, &doc::runPendingResort);
        }
        return;
    }
    m_resortPending = false;
    resortByKeepSortedMode();
}

void doc::runPendingResort()
{
    if (!m_resortPending || loadingnote)
        return;
    ListBox1_Change();
}

bool doc::ListBox1_DragRow(int row)
{
    Q_UNUSED(row);
    pKeepNotesSorted.clear(); // the dragged order is the order now
    return false;
}

void doc::ListBox1_GotFocus()
{
    if (!ListBox1->isEditingCell())
        Field1->setFocus();
}

void doc::ListBox1_Open()
{
    ListBox1->AcceptFileDrop(QStringLiteral("TSLN/NOTEDATA"));
    ListBox1->AcceptFileDrop(QStringLiteral("Text/Any"));
}

void doc::ListBox1_DropObject(const QStringList &files, int action)
{
    Q_UNUSED(action);
    for (const QString &path : files)
        importasnewnote(path);
}

// ---- the category swatch beside the style bar ----

void doc::Rectangle1_MouseEnter()
{
    setCursor(Qt::PointingHandCursor);
    const int row = mGetListboxRow(pUniqueNoteNumberForOpenNote);
    const QString *names[] = {&LabelName1, &LabelName2, &LabelName3, &LabelName4, &LabelName5,
                              &LabelName6, &LabelName7, &LabelName8, &LabelName9, &LabelName10};
    const auto category = store::categoryOf(ListBox1->Cell(row, NoteRow::Category));
    if (category && *category >= 1 && *category <= 10)
        Rectangle1->setToolTip(*names[*category - 1]);
    else
        Rectangle1->setToolTip(QStringLiteral("No Category - Click To Set"));
}

void doc::Rectangle1_MouseExit()
{
    unsetCursor();
}

bool doc::Rectangle1_MouseDown(int, int)
{
    // The note information sheet comes with the note store's sheets.
    return false;
}
