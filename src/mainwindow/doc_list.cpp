// The note list's events, handed to the list (NoteListPane), and the
// category menu's ticks and names and the category swatch.
#include "mainwindow/doc.h"

#include "mainwindow/NoteListBox.h"
#include "mainwindow/NoteListPane.h"
#include "mainwindow/NoteSorting.h"
#include "mainwindow/WindowControls.h"
#include "platform/Menus.h"
#include "platform/Text.h"
#include "store/Categories.h"

#include <QTextEdit>

using store::NoteRow;

bool doc::ListBox1_CellBackgroundPaint(QPainter &g, int row, int column, const QRect &cell)
{
    Q_UNUSED(column);
    return m_notes->cellBackgroundPaint(g, row, cell);
}

bool doc::ListBox1_CompareRows(int row1, int row2, int column, int &result)
{
    return m_notes->sorting().compareRows(row1, row2, column, result);
}

bool doc::ListBox1_CellClick(int row, int column, int x, int y)
{
    Q_UNUSED(column);
    Q_UNUSED(x);
    Q_UNUSED(y);
    return m_notes->cellClick(row);
}

void doc::ListBox1_DoubleClick()
{
    m_notes->doubleClick();
}

void doc::ListBox1_Change()
{
    m_notes->selectionChanged();
}

bool doc::ListBox1_DragRow(int row)
{
    Q_UNUSED(row);
    return m_notes->rowDragged();
}

void doc::ListBox1_GotFocus()
{
    m_notes->gotFocus();
}

void doc::ListBox1_Open()
{
    m_notes->open();
}

void doc::ListBox1_DropObject(const QStringList &files, int action)
{
    Q_UNUSED(action);
    m_notes->filesDropped(files);
}

// ---- categories ----

platform::MenuItem *doc::categoryItem(int index)
{
    // Looked up once: the label refresh runs for every painted list row.
    QPointer<platform::MenuItem> &item = m_categoryItems[size_t(index)];
    // A null pointer here means either the first call or a menu item that has since been
    // destroyed; either way the item is looked up again in the shared menu bar and cached.
    if (!item)
        item = platform::sharedMenuBar()->find(QStringLiteral("NoteCategoryMenu"), index);
    return item;
}

void doc::setthelabel()
{
    // Every tick is cleared first, so a note without a category, or an empty list, leaves no
    // category ticked.
    for (int k = 0; k < store::kCategoryCount; ++k) {
        if (platform::MenuItem *item = categoryItem(k))
            item->setChecked(false);
    }
    if (ListBox1->ListCount() == 0)
        return;
    // The open note's row is found by its unique number, not by the list's selection.
    const int r = mGetListboxRow(settings.pUniqueNoteNumberForOpenNote);
    const std::optional<int> category = store::categoryOf(ListBox1->Cell(r, NoteRow::Category));
    if (!category)
        return; // no category: nothing ticked, the swatch keeps its colour
    // The category number indexes the colour table directly, so the swatch always matches the
    // ticked menu item.
    Rectangle1->setFillColor(QColor::fromRgb(store::kCategoryColors[size_t(*category)]));
    if (platform::MenuItem *item = categoryItem(*category))
        item->setChecked(true);
}

void doc::updatenotecategories()
{
    // Menu item k gets label name k (item 1 gets names[0], item 10 gets names[9]); item 0 is left
    // with its own text.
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
    // Only categories 1 to 10 have a label name; for example category 3 shows names[2]. Category
    // 0, or text that is no category, gets the prompt instead.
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
    // The handler returns false, so the swatch does not take the drags that follow, unlike the
    // splitter grip.
    _fileeditNoteInformation_Action();
    return false;
}
