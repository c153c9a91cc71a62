// The pane layout as arithmetic on sizes: where the note list, the search
// box, the splitter grip and the editor go, how edge-locked controls follow
// a resize, and what window bounds the window system can take. Kept apart
// from the widgets so the rules can be checked without a window.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

namespace mainwindow::window {

// The content size the controls are designed for, and the smallest one.
inline constexpr QSize kDesignedContentSize{590, 368};
inline constexpr QSize kMinimumContentSize{550, 200};

// Window coordinates and sizes the window system can map (X11's are 16-bit);
// within them no sum of the layout overflows.
inline constexpr int kLargestWindowCoordinate = 32767;
// The largest list text size: its row (5 pixels more) still fits a window.
inline constexpr int kLargestListTextSize = kLargestWindowCoordinate - 5;
// Stored window bounds held to what the window system can map.
QRect storedWindowBounds(int left, int top, int width, int height);
// Window bounds fitted to the screens at start-up: the size held to the
// bounding box of the screens' available areas, so a window spread over two
// monitors keeps its size; bounds that meet no available area at all are
// moved onto the primary screen's, centred where they fit. Bounds partly on
// a screen keep their place. Without any screen the bounds stay as they are.
QRect boundsOnScreens(const QRect &bounds, const QList<QRect> &availableAreas, const QRect &primaryArea);

// The panes beside a list: the search box as wide as the list, the grip 10
// pixels right of the list halfway down it, the editor from 15 pixels right
// of the list to 8 pixels from the content's right edge.
struct Panes
{
    int listWidth;
    int gripLeft;
    int gripTop;
    int editorLeft;
    int editorWidth;
    friend bool operator==(const Panes &, const Panes &) = default;
};
Panes panesBesideList(int contentWidth, int listWidth, int listHeight);

// The layout rule run on every resize: an editor narrower than 267 takes
// width back from the list (which becomes W - 288), then the panes follow.
Panes paneRule(int contentWidth, int listWidth, int listHeight, int editorWidth);

// The list width a grip dragged to content x gives: the grip is held between
// 150 and W - 310 (never left of 150), the list ends 10 pixels left of it.
int draggedListWidth(int contentWidth, int pointerX);

// Edge locks: the content edges whose distance a control keeps.
enum EdgeLock : unsigned { LockLeft = 1, LockTop = 2, LockRight = 4, LockBottom = 8 };
struct LockedControl
{
    QWidget *widget;
    unsigned edges;
    QRect designed; // bounds at the designed content size
};
// A locked control's bounds after the content's width changed by `widthChange`
// and its height became `height`. Horizontal locks move from the present
// bounds (the splitter owns the list's and the editor's widths); vertical
// locks are taken from the designed bounds so a tiny window loses nothing.
QRect lockedBounds(const QRect &current, const QRect &designed, unsigned edges, int widthChange, int height);

} // namespace mainwindow::window
