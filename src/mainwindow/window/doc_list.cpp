// The note list's events, its categories and the category swatch, handed
// to the list (NoteListPane).
#include "mainwindow/window/doc.h"

#include "mainwindow/list/NoteListPane.h"
#include "mainwindow/list/NoteSorting.h"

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

void doc::setthelabel()
{
    m_notes->showOpenNoteCategory();
}

void doc::updatenotecategories()
{
    m_notes->showCategoryNames();
}

// ---- the category swatch beside the style bar ----

void doc::Rectangle1_MouseEnter()
{
    m_notes->swatchEntered();
}

void doc::Rectangle1_MouseExit()
{
    m_notes->swatchLeft();
}

// A click on the category swatch shows the note information sheet.
bool doc::Rectangle1_MouseDown(int, int)
{
    _fileeditNoteInformation_Action();
    return false;
}
