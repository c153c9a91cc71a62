// The window's side of the pane layout: it applies the rules of PaneLayout to
// the controls on resizing, on every layout pass and on grip drags.
#include "mainwindow/window/doc.h"

#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/window/WindowControls.h"

#include <QLineEdit>
#include <QTextEdit>

void doc::applyEdgeLocks(const QSize &from, const QSize &to)
{
    const bool wasInRule = m_inPaintRule;
    m_inPaintRule = true; // one layout pass at the end, not one per control
    for (const LockedControl &l : m_locked)
        l.widget->setGeometry(
            lockedBounds(l.widget->geometry(), l.designed, l.edges, to.width() - from.width(), to.height()));
    m_inPaintRule = wasInRule;
}

void doc::setListWidth(int width)
{
    ListBox1->resize(width, ListBox1->height());
    eFindField->resize(ListBox1->width(), eFindField->height());
}

void doc::setEditorLeft(int left)
{
    Field1->setGeometry(left, Field1->y(), m_content->width() - left - 8, Field1->height());
}

void doc::Event_Paint()
{
    if (m_inPaintRule || !m_content || !ListBox1 || !Field1)
        return;
    m_inPaintRule = true;
    const Panes p = paneRule(m_content->width(), ListBox1->width(), ListBox1->height(), Field1->width());
    if (p.listWidth != ListBox1->width())
        setListWidth(p.listWidth);
    // The list's own width (a widget may refuse a size) places the rest.
    const Panes placed = panesBesideList(m_content->width(), ListBox1->width(), ListBox1->height());
    sliderectangle->move(placed.gripLeft, placed.gripTop);
    setEditorLeft(placed.editorLeft);
    m_inPaintRule = false;
}

void doc::sliderectangle_MouseEnter()
{
    setCursor(Qt::SizeHorCursor);
}

void doc::sliderectangle_MouseExit()
{
    unsetCursor();
}

bool doc::sliderectangle_MouseDown(int, int)
{
    return true; // the grip takes the drags that follow
}

void doc::sliderectangle_MouseDrag(int, int)
{
    const Panes p = panesBesideList(m_content->width(), draggedListWidth(m_content->width(), m_mouseX), 0);
    m_inPaintRule = true;
    sliderectangle->move(p.gripLeft, sliderectangle->y());
    setListWidth(p.listWidth);
    setEditorLeft(ListBox1->width() + 15);
    m_inPaintRule = false;
}
