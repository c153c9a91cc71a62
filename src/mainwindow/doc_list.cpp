// How the note list presents the notes and answers the user: category
// colours and the category menu's ticks and names, the alarm mark, opening
// on click, renaming in place, the date comparison, drag reorder and
// dropped files.
#include "mainwindow/doc.h"

#include "mainwindow/NoteListBox.h"
#include "mainwindow/NoteSorting.h"
#include "mainwindow/WindowControls.h"
#include "platform/Dates.h"
#include "platform/Menus.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "store/Categories.h"

#include <QPainter>
#include <QTextEdit>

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

// The date sort's comparison, over the keys it computed before sorting.
bool doc::ListBox1_CompareRows(int row1, int row2, int column, int &result)
{
    if (column != NoteRow::DateCreated)
        return false;
    const qint64 k1 = m_sorting->dateKey(row1);
    const qint64 k2 = m_sorting->dateKey(row2);
    result = k2 < k1 ? 1 : (k1 < k2 ? -1 : 0);
    return true;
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
    m_sorting->runPendingResort();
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
    m_sorting->selectionChanged();
}

bool doc::ListBox1_DragRow(int row)
{
    Q_UNUSED(row);
    settings.pKeepNotesSorted.clear(); // the dragged order is the order now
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
    importFiles(files);
}

// ---- categories ----

platform::MenuItem *doc::categoryItem(int index)
{
    // Looked up once: the label refresh runs for every painted list row.
    QPointer<platform::MenuItem> &item = m_categoryItems[size_t(index)];
    if (!item)
        item = platform::sharedMenuBar()->find(QStringLiteral("NoteCategoryMenu"), index);
    return item;
}

void doc::setthelabel()
{
    for (int k = 0; k < store::kCategoryCount; ++k) {
        if (platform::MenuItem *item = categoryItem(k))
            item->setChecked(false);
    }
    if (ListBox1->ListCount() == 0)
        return;
    const int r = mGetListboxRow(settings.pUniqueNoteNumberForOpenNote);
    const std::optional<int> category = store::categoryOf(ListBox1->Cell(r, NoteRow::Category));
    if (!category)
        return; // no category: nothing ticked, the swatch keeps its colour
    Rectangle1->setFillColor(QColor::fromRgb(store::kCategoryColors[size_t(*category)]));
    if (platform::MenuItem *item = categoryItem(*category))
        item->setChecked(true);
}

void doc::updatenotecategories()
{
    const std::array<QString, 10> names = settings.labelNameTexts();
    for (int k = 1; k <= 10; ++k) {
        if (platform::MenuItem *item = categoryItem(k))
            item->setText(names[size_t(k - 1)]);
    }
}

// ---- the category swatch beside the style bar ----

void doc::Rectangle1_MouseEnter()
{
    setCursor(Qt::PointingHandCursor);
    const int row = mGetListboxRow(settings.pUniqueNoteNumberForOpenNote);
    const std::array<QString, 10> names = settings.labelNameTexts();
    const auto category = store::categoryOf(ListBox1->Cell(row, NoteRow::Category));
    if (category && *category >= 1 && *category <= 10)
        Rectangle1->setToolTip(names[size_t(*category - 1)]);
    else
        Rectangle1->setToolTip(QStringLiteral("No Category - Click To Set"));
}

void doc::Rectangle1_MouseExit()
{
    unsetCursor();
}

// A click on the category swatch shows the note information sheet.
bool doc::Rectangle1_MouseDown(int, int)
{
    _fileeditNoteInformation_Action();
    return false;
}
