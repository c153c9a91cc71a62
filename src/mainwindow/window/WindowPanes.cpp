/*
 * Keeps the main window's panes in place as sizes change. Resize and Show events of the content,
 * the list and the search box arrive through controlEvent(). A content resize moves the
 * edge-locked controls by the change since the last layout and then reruns the pane rule. Dragging
 * the grip sets the list width directly. m_inPaintRule stops the pane rule from running again,
 * because the resizes it makes raise the list's own Resize events.
 */
#include "mainwindow/window/WindowPanes.h"

#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/controls/WindowControls.h"

#include <QEvent>
#include <QLineEdit>
#include <QTextEdit>

namespace mainwindow::window {

WindowPanes::WindowPanes(QWidget &window, QWidget &content, const Controls &controls,
                         std::vector<LockedControl> edgeLocks)
    : m_window(window)
    , m_content(content)
    , m_c(controls)
    , m_locked(std::move(edgeLocks))
    , m_laidOutSize(kDesignedContentSize) // the controls' bounds are the designed ones
{
    m_controlEvents.watch(&m_content);
    m_controlEvents.watch(&m_c.list);
    m_controlEvents.watch(&m_c.searchBox);
    QObject *context = &m_controlEvents;
    QObject::connect(&m_c.grip, &controls::RectangleControl::mouseDrag, context, [this](int x, int y) { gripDragged(x, y); });
    QObject::connect(&m_c.grip, &controls::RectangleControl::mouseExit, context, [this] { gripLeft(); });
    QObject::connect(&m_c.grip, &controls::RectangleControl::mouseEnter, context, [this] { gripEntered(); });
    // A content size already different from the designed one is laid out at once.
    if (m_content.size() != m_laidOutSize)
        contentResized();
}

bool WindowPanes::controlEvent(QObject *control, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (control == &m_content && type == QEvent::Resize)
        contentResized();
    else if (control == &m_c.list && (type == QEvent::Resize || type == QEvent::Show))
        applyPaneRule();
    else if (control == &m_c.searchBox && type == QEvent::Resize)
        placeSearchArrow();
    // False lets every event go on to its widget.
    return false;
}

void WindowPanes::contentResized()
{
    const QSize now = m_content.size();
    // Measured from the last laid-out size: growing from 590 to 690 wide moves right-locked
    // controls 100 to the right.
    applyEdgeLocks(m_laidOutSize, now);
    m_laidOutSize = now;
    applyPaneRule();
}

void WindowPanes::applyEdgeLocks(const QSize &from, const QSize &to)
{
    // Saved and restored, so a call made inside the pane rule leaves the flag as it found it.
    const bool wasInRule = m_inPaintRule;
    m_inPaintRule = true; // one layout pass at the end, not one per control
    for (const LockedControl &l : m_locked)
        l.widget->setGeometry(
            lockedBounds(l.widget->geometry(), l.designed, l.edges, to.width() - from.width(), to.height()));
    m_inPaintRule = wasInRule;
}

void WindowPanes::placeSearchArrow(QLineEdit *searchBox, controls::PopupArrow *arrow)
{
    // Right-aligned in the search box, 8 pixels down; with either widget missing, nothing moves.
    if (arrow && searchBox)
        arrow->move(searchBox->width() - arrow->width(), 8);
}

void WindowPanes::setListWidth(int width)
{
    m_c.list.resize(width, m_c.list.height());
    // The search box takes the width the list kept, not the width that was asked for.
    m_c.searchBox.resize(m_c.list.width(), m_c.searchBox.height());
}

void WindowPanes::setEditorLeft(int left)
{
    // The editor's right edge stays 8 pixels inside the content: W = 590 and left 317 give a width
    // of 265.
    m_c.editor.setGeometry(left, m_c.editor.y(), m_content.width() - left - 8, m_c.editor.height());
}

void WindowPanes::applyPaneRule()
{
    if (m_inPaintRule)
        return;
    m_inPaintRule = true;
    const Panes p = paneRule(m_content.width(), m_c.list.width(), m_c.list.height(), m_c.editor.width());
    // The list is resized only when the rule changes its width.
    if (p.listWidth != m_c.list.width())
        setListWidth(p.listWidth);
    // The list's own width (a widget may refuse a size) places the rest.
    const Panes placed = panesBesideList(m_content.width(), m_c.list.width(), m_c.list.height());
    m_c.grip.move(placed.gripLeft, placed.gripTop);
    setEditorLeft(placed.editorLeft);
    m_inPaintRule = false;
}

void WindowPanes::gripEntered()
{
    m_window.setCursor(Qt::SizeHorCursor);
}

void WindowPanes::gripLeft()
{
    m_window.unsetCursor();
}

void WindowPanes::gripDragged(int x, int y)
{
    // The drag reports grip-local x, so it is mapped to content coordinates first.
    const int pointerX = m_c.grip.mapTo(&m_content, QPoint(x, y)).x();
    // A height of 0 is passed because the grip keeps its own y; only the widths are used.
    const Panes p = panesBesideList(m_content.width(), draggedListWidth(m_content.width(), pointerX), 0);
    // Stops the list's Resize from running the pane rule, which could take the dragged width back.
    m_inPaintRule = true;
    m_c.grip.move(p.gripLeft, m_c.grip.y());
    setListWidth(p.listWidth);
    setEditorLeft(m_c.list.width() + 15);
    m_inPaintRule = false;
}

} // namespace mainwindow::window
