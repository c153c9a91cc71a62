// The pane layout: list, search box, grip and editor for window sizes and
// splitter drags, with the clamps of both.
#include "support/MainWindowFixture.h"
#include "mainwindow/window/PaneLayout.h"

#include <QLineEdit>
#include <QResizeEvent>
#include <QTextEdit>
#include "support/Eventually.h"
#include "support/MainWindowUi.h"

using mainwindow::window::Panes;

namespace {

// The defaulted == compares all six fields, and << lets gtest print both sides of a failed
// EXPECT_EQ in the same order.
struct Panes
{
    int listWidth, searchWidth, gripLeft, gripTop, editorLeft, editorWidth;
    friend bool operator==(const Panes &, const Panes &) = default;
    friend std::ostream &operator<<(std::ostream &o, const Panes &p)
    {
        return o << "list " << p.listWidth << " search " << p.searchWidth << " grip " << p.gripLeft << ","
                 << p.gripTop << " editor " << p.editorLeft << "+" << p.editorWidth;
    }
};

class LayoutTest : public MainWindowTest
{
protected:
    // The braces follow Panes' field order: list width, search width, grip x and y, editor x and
    // width.
    Panes panes() const
    {
        return {ui(w).ListBox1->width(), ui(w).eFindField->width(), ui(w).sliderectangle->x(), ui(w).sliderectangle->y(),
                ui(w).Field1->x(), ui(w).Field1->width()};
    }
};

// Each case first restores the designed 590x368 content with list and search box at 165, so no
// case inherits the previous case's drag. Then an optional drag and the case's size follow. In the
// designed case the list ends at 8 + 165 = 173, the grip sits at 175, and the editor at 180 with
// width 402 ends at 582 = 590 - 8.
TEST_F(LayoutTest, WindowSizesGiveTheDesignedPanesAndTheNarrowEditorRule)
{
    struct Case
    {
        const char *what;
        int dragTo; // 0: no drag
        int W, H;
        Panes expected;
    };
    const Case cases[] = {
        {"designed size", 0, 590, 368, {165, 165, 175, 194, 180, 402}},
        {"list height 327 drops the fraction", 0, 590, 369, {165, 165, 175, 194, 180, 402}},
        {"taller window, taller list", 0, 590, 468, {165, 165, 175, 244, 180, 402}},
        {"wider window widens only the editor", 0, 700, 368, {165, 165, 175, 194, 180, 512}},
        {"minimum width with the list at 140", 100, 550, 368, {140, 140, 150, 194, 155, 387}},
        {"editor exactly 267: rule quiet", 400, 560, 368, {270, 270, 280, 194, 285, 267}},
        {"editor would be 266: list widened by one", 400, 559, 368, {271, 271, 281, 194, 286, 265}},
        {"editor would be 257: list takes W - 288", 400, 550, 368, {262, 262, 272, 194, 277, 265}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setContentSize(590, 368);
        ui(w).ListBox1->resize(165, ui(w).ListBox1->height());
        ui(w).eFindField->resize(165, ui(w).eFindField->height());
        // Dragging to 400 at width 590 leaves the list at 270, as the splitter test shows.
        // Resizing to 560 then leaves the editor 285 + 267 = 552 = 560 - 8.
        if (c.dragTo)
            dragGripTo(c.dragTo);
        setContentSize(c.W, c.H);
        EXPECT_EQ(panes(), c.expected);
        // Both left panes stay at x 8 whatever the drag or size.
        EXPECT_EQ(ui(w).ListBox1->x(), 8);
        EXPECT_EQ(ui(w).eFindField->x(), 8);
        // The editor's right edge stays 8 in from the content's right edge, so the editor absorbs
        // every change in width.
        EXPECT_EQ(ui(w).Field1->x() + ui(w).Field1->width(), c.W - 8);
    }
}

// At width 590 the grip is clamped to 150..280. At 700 the upper clamp is 390, so the cases fit a
// limit of W - 310. The list is always grip - 10 wide and the editor starts at grip + 5.
TEST_F(LayoutTest, TheSplitterClampsTheGripAndTheListFollows)
{
    struct Case
    {
        int x, W;
        Panes expected;
    };
    const Case cases[] = {
        {100, 590, {140, 140, 150, 194, 155, 427}},
        {150, 590, {140, 140, 150, 194, 155, 427}},
        {200, 590, {190, 190, 200, 194, 205, 377}},
        {280, 590, {270, 270, 280, 194, 285, 297}},
        {400, 590, {270, 270, 280, 194, 285, 297}},
        {400, 700, {380, 380, 390, 194, 395, 297}},
        {-50, 700, {140, 140, 150, 194, 155, 537}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "drag to " << c.x << " in " << c.W);
        setContentSize(c.W, 368);
        dragGripTo(c.x);
        EXPECT_EQ(panes(), c.expected);
        // A later layout pass keeps what the drag made.
        QResizeEvent resized(w->centralWidget()->size(), w->centralWidget()->size());
        // A resize event whose old and new sizes match runs the layout again without changing the
        // size.
        QCoreApplication::sendEvent(w->centralWidget(), &resized);
        EXPECT_EQ(panes(), c.expected);
    }
}

TEST_F(LayoutTest, TheStyleBarFollowsTheRightEdgeAndTheTopRowStays)
{
    setContentSize(590, 368);
    QWidget *topRow[] = {ui(w).cBoldBox, ui(w).cUnderlineBox, ui(w).cItalicBox, ui(w).cColorBox,
                         ui(w).cFontBox, ui(w).cSizeBox, ui(w).Rectangle1};
    std::vector<QRect> before;
    for (QWidget *c : topRow)
        before.push_back(c->geometry());
    const int listHeight = ui(w).ListBox1->height(), editorHeight = ui(w).Field1->height();

    // The size grows by 100 x 50, so the top row must shift right by exactly 100, and list and
    // editor must grow by exactly 50.
    setContentSize(690, 418);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(topRow[i]->geometry(), before[i].translated(100, 0)) << topRow[i]->objectName().toStdString();
    EXPECT_EQ(ui(w).ListBox1->height(), listHeight + 50);
    EXPECT_EQ(ui(w).Field1->height(), editorHeight + 50);
    EXPECT_EQ(ui(w).ListBox1->y(), 32);
    EXPECT_EQ(ui(w).Field1->y(), 32);
    EXPECT_EQ(ui(w).eFindField->geometry(), QRect(8, 8, 165, 19));
    // The scope arrow stays at the search box's right end, the box wide as the list.
    dragGripTo(250);
    // QRect::right() is left + width - 1, so this puts the arrow's last column at the search box's
    // width - 1.
    EXPECT_EQ(ui(w).searchpopup->geometry().right(), ui(w).eFindField->width() - 1);
}

TEST_F(LayoutTest, GripPointerAndWindowLimits)
{
    // The designed and the smallest sizes are those of the content area, below
    // the menu bar and the toolbar, in the window as shown.
    EXPECT_EQ(w->centralWidget()->size(), QSize(590, 368));
    // The window is taller than its content because it also holds the menu bar and the toolbar.
    EXPECT_GT(w->height(), 368);
    w->resize(1, 1);
    // Resizing to 1x1 must settle on the minimum content size. The wait allows up to 2000 ms for
    // the window to apply it.
    EXPECT_EVENTUALLY_EQ_WITHIN(w->centralWidget()->size(), QSize(550, 200), 2000);
    EXPECT_EQ(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(ui(w).sliderectangle, &enter);
    // Entering the grip sets the window's cursor to the horizontal resize shape. Leaving restores
    // the arrow.
    EXPECT_EQ(w->cursor().shape(), Qt::SizeHorCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(ui(w).sliderectangle, &leave);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
