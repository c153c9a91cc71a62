// The pane layout: edge locks on resizing, the layout rule that keeps the
// search box, grip and editor beside the list, and the splitter grip.
#include "mainwindow/doc.h"

#include "mainwindow/NoteListBox.h"
#include "mainwindow/WindowControls.h"

#include <QLineEdit>
#include <QTextEdit>

#include <algorithm>

// Horizontal locks move by the change of width from the controls' present
// bounds (the splitter owns the list's and the editor's widths); vertical
// locks are taken from the designed bounds so a tiny window loses nothing.
void doc::applyEdgeLocks(const QSize &from, const QSize &to)
{
    const bool wasInRule = m_inPaintRule;
    m_inPaintRule = true; // one layout pass at the end, not one per control
    const int dW = to.width() - from.width();
    const int dH = to.height() - kDesignedContentSize.height();
    for (const Locked &l : m_locked) {
        QRect g = l.widget->geometry();
        if ((l.edges & LockLeft) && (l.edges & LockRight))
            g.setWidth(std::max(0, g.width() + dW));
        else if (l.edges & LockRight)
            g.moveLeft(g.left() + dW);
        if ((l.edges & LockTop) && (l.edges & LockBottom)) {
            g.moveTop(l.designed.top());
            g.setHeight(std::max(0, l.designed.height() + dH));
        } else if (l.edges & LockBottom) {
            g.moveTop(l.designed.top() + dH);
        }
        l.widget->setGeometry(g);
    }
    m_inPaintRule = wasInRule;
}

void doc::Event_Paint()
{
    if (m_inPaintRule || !m_content || !ListBox1 || !Field1)
        return;
    m_inPaintRule = true;
    const int W = m_content->width();
    // An editor narrower than 267 takes width back from the list.
    if (Field1->width() < 267) {
        ListBox1->resize(W - 288, ListBox1->height());
        eFindField->resize(ListBox1->width(), eFindField->height());
    }
    const int w = ListBox1->width();
    sliderectangle->move(w + 10, int(ListBox1->height() / 2.0 + 31));
    const int left = w + 15;
    Field1->setGeometry(left, Field1->y(), W - left - 8, Field1->height());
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
    const int W = m_content->width();
    const int gripLeft = std::clamp(m_mouseX, 150, std::max(150, W - 310));
    m_inPaintRule = true;
    sliderectangle->move(gripLeft, sliderectangle->y());
    ListBox1->resize(gripLeft - 10, ListBox1->height());
    eFindField->resize(ListBox1->width(), eFindField->height());
    const int left = ListBox1->width() + 15;
    Field1->setGeometry(left, Field1->y(), W - left - 8, Field1->height());
    m_inPaintRule = false;
}
