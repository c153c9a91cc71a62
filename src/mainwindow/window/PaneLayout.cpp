/*
 * Pure arithmetic for window bounds and pane placement: each function takes sizes and returns a
 * rectangle, panes or a width, and no widget is touched.
 */
#include "mainwindow/window/PaneLayout.h"

#include <algorithm>

namespace mainwindow::window {

QRect storedWindowBounds(int left, int top, int width, int height)
{
    // Positions may run from -32768 to 32767 and sizes from 0 to 32767: a left of 40000 becomes
    // 32767, and a width of -5 becomes 0.
    const int lo = -kLargestWindowCoordinate - 1;
    const int hi = kLargestWindowCoordinate;
    return QRect(std::clamp(left, lo, hi), std::clamp(top, lo, hi), std::clamp(width, 0, hi),
                 std::clamp(height, 0, hi));
}

QRect boundsOnScreens(const QRect &bounds, const QList<QRect> &availableAreas, const QRect &primaryArea)
{
    QRect all;
    for (const QRect &area : availableAreas)
        all |= area;
    if (all.isEmpty())
        return bounds;
    // Only the size is limited: two 1920x1080 screens side by side give 3840x1080, so a 3000x1000
    // window keeps its size.
    QRect fitted(bounds.topLeft(), bounds.size().boundedTo(all.size()));
    // A window of no size still stands somewhere: its corner decides.
    const QRect reach(fitted.topLeft(), fitted.size().expandedTo(QSize(1, 1)));
    for (const QRect &area : availableAreas)
        if (area.intersects(reach))
            return fitted;
    // An empty primary area falls back to the first non-empty area; one must exist, since the
    // union was not empty.
    QRect onto = primaryArea;
    for (qsizetype i = 0; onto.isEmpty(); ++i)
        onto = availableAreas.at(i); // one of them is not empty
    // Centred: 800x600 on 1920x1080 at the origin goes to (560, 240). A window larger than the
    // area sits at its corner, because max keeps the offset at 0.
    fitted.moveTopLeft(onto.topLeft()
                       + QPoint(std::max(0, (onto.width() - fitted.width()) / 2),
                                std::max(0, (onto.height() - fitted.height()) / 2)));
    return fitted;
}

Panes panesBesideList(int contentWidth, int listWidth, int listHeight)
{
    const int editorLeft = listWidth + 15;
    // A list 300 high puts the grip's top at 181.
    return {listWidth, listWidth + 10, int(listHeight / 2.0 + 31), editorLeft, contentWidth - editorLeft - 8};
}

Panes paneRule(int contentWidth, int listWidth, int listHeight, int editorWidth)
{
    // At W = 590, a narrow editor makes the list 302 wide, the editor left 317 and the editor
    // width 265.
    return panesBesideList(contentWidth, editorWidth < 267 ? contentWidth - 288 : listWidth, listHeight);
}

int draggedListWidth(int contentWidth, int pointerX)
{
    // At W = 590 the grip is held to 150..280: a pointer at 400 gives a list of 270. At W = 400
    // the limit is 150, giving 140.
    return std::clamp(pointerX, 150, std::max(150, contentWidth - 310)) - 10;
}

QRect lockedBounds(const QRect &current, const QRect &designed, unsigned edges, int widthChange, int height)
{
    QRect g = current;
    const int dH = height - kDesignedContentSize.height();
    // Both horizontal locks stretch the control; a right lock alone moves it; a left lock alone,
    // or none, leaves it.
    if ((edges & LockLeft) && (edges & LockRight))
        g.setWidth(std::max(0, g.width() + widthChange));
    else if (edges & LockRight)
        g.moveLeft(g.left() + widthChange);
    // Counted from the designed height 368: a height of 300 makes dH -68, so a designed height of
    // 200 becomes 132.
    if ((edges & LockTop) && (edges & LockBottom)) {
        g.moveTop(designed.top());
        g.setHeight(std::max(0, designed.height() + dH));
    } else if (edges & LockBottom) {
        g.moveTop(designed.top() + dH);
    }
    return g;
}

} // namespace mainwindow::window
