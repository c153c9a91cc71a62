// The main window's panes as controls: the pane rule (PaneLayout) applied to
// the note list, the search box, the splitter grip and the editor on every
// resize and layout pass and on grip drags, and the edge-locked controls
// following the content's size.
#pragma once

#include "mainwindow/window/PaneLayout.h"
#include "platform/ControlEvents.h"

#include <QSize>

#include <vector>

namespace mainwindow::list { class NoteListBox; }

class QEvent;
class QLineEdit;
class QObject;
class QRect;
class QTextEdit;
class QWidget;

namespace mainwindow::controls {
class PopupArrow;
class RectangleControl;
}

namespace mainwindow::window {

class WindowPanes
{
public:
    struct Controls
    {
        mainwindow::list::NoteListBox &list;
        QLineEdit &searchBox;
        controls::PopupArrow &searchArrow;
        controls::RectangleControl &grip;
        QTextEdit &editor;
    };

    // `window` shows the grip's cursor; `content` is the area the controls
    // are placed in, at their designed bounds, and followed when it is
    // resized from now on, the controls of `edgeLocks` with it. The panes
    // follow the list's and the search box's sizes and the grip's drags from
    // now on.
    WindowPanes(QWidget &window, QWidget &content, const Controls &controls, std::vector<LockedControl> edgeLocks);

    // The content took its new size: the locked controls follow, then the
    // pane rule.
    void contentResized();
    // Applies the pane layout rule (list, search box, grip, editor).
    void applyPaneRule();
    // The scope arrow at the search box's right end.
    static void placeSearchArrow(QLineEdit *searchBox, controls::PopupArrow *arrow);
    void placeSearchArrow() { placeSearchArrow(&m_c.searchBox, &m_c.searchArrow); }
    // The list's width, the search box following it.
    void setListWidth(int width);

    // ---- the grip ----
    void gripEntered();
    void gripLeft();
    // A drag on the grip to (x, y) in the grip's own coordinates.
    void gripDragged(int x, int y);

private:
    // Moves the locked controls by a change of the content size.
    void applyEdgeLocks(const QSize &from, const QSize &to);
    // The editor from `left` to 8 pixels from the content's right edge.
    void setEditorLeft(int left);
    bool controlEvent(QObject *control, QEvent *event);

    QWidget &m_window;
    QWidget &m_content;
    Controls m_c;
    std::vector<LockedControl> m_locked;
    QSize m_laidOutSize;
    bool m_inPaintRule = false;
    platform::ControlEvents m_controlEvents{
        [this](QObject *control, QEvent *event) { return controlEvent(control, event); }};
};

} // namespace mainwindow::window
