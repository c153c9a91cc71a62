// The pane layout's rules as arithmetic on sizes, without a window: the
// narrow-editor rule, the splitter's clamps, edge locks and window bounds.
#include "mainwindow/window/PaneLayout.h"

#include <gtest/gtest.h>

#include <ostream>

using mainwindow::window::LockBottom;
using mainwindow::window::LockLeft;
using mainwindow::window::LockRight;
using mainwindow::window::LockTop;
using mainwindow::window::Panes;
using mainwindow::window::boundsOnScreens;
using mainwindow::window::draggedListWidth;
using mainwindow::window::kLargestListTextSize;
using mainwindow::window::kLargestWindowCoordinate;
using mainwindow::window::lockedBounds;
using mainwindow::window::paneRule;
using mainwindow::window::storedWindowBounds;

// Prints a Panes as its list width, grip position and editor left and width, so a failed
// comparison shows readable numbers.
void PrintTo(const Panes &p, std::ostream *o)
{
    *o << "list " << p.listWidth << " grip " << p.gripLeft << "," << p.gripTop << " editor " << p.editorLeft << "+"
       << p.editorWidth;
}

namespace {

TEST(PaneLayout, TheNarrowEditorRuleTakesWidthFromTheList)
{
    struct Case
    {
        const char *what;
        int W, listWidth, listHeight, editorWidth;
        // The rule's result; in the data the grip stands 10 and the editor 15 right of the list,
        // and the grip's top is 194 for heights 326 and 327 alike.
        Panes expected;
    };
    // With W 559 and editor 266 the rule trips: the list becomes 559 - 288 = 271, the grip 281,
    // the editor 286, its width 265.
    const Case cases[] = {
        {"designed size", 590, 165, 326, 402, {165, 175, 194, 180, 402}},
        {"odd list height drops the half", 590, 165, 327, 402, {165, 175, 194, 180, 402}},
        {"editor exactly 267: rule quiet", 560, 270, 326, 267, {270, 280, 194, 285, 267}},
        {"editor 266: list becomes W - 288", 559, 270, 326, 266, {271, 281, 194, 286, 265}},
        {"editor 257: list becomes W - 288", 550, 270, 326, 257, {262, 272, 194, 277, 265}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(paneRule(c.W, c.listWidth, c.listHeight, c.editorWidth), c.expected);
    }
}

TEST(PaneLayout, TheGripIsHeldBetween150AndWMinus310)
{
    const struct
    {
        int W, pointerX, listWidth;
    } cases[] = {{590, 100, 140}, {590, 150, 140}, {590, 200, 190}, {590, 280, 270},
                 {590, 400, 270}, {700, 400, 380}, {700, -50, 140}, {400, 300, 140}};
    // The list is the pointer's x less 10, clamped from 140 to W - 320: in 590, pointer 200 gives
    // 190 and pointer 400 stops at 270; in 400 the upper bound 80 is below 140, so 140 wins.
    for (const auto &c : cases)
        EXPECT_EQ(draggedListWidth(c.W, c.pointerX), c.listWidth) << "drag to " << c.pointerX << " in " << c.W;
}

TEST(PaneLayout, EdgeLocksFollowTheContentFromThePresentAndTheDesignedBounds)
{
    const QRect designed(180, 32, 402, 326);
    // Locks are applied to this rectangle; the designed one supplies the reference that width and
    // height changes are measured against.
    const QRect now(200, 32, 380, 326); // the splitter moved the editor's left edge
    struct Case
    {
        unsigned edges;
        int widthChange, height;
        QRect expected;
    };
    // Left and right locked widen by the change (380 + 100 = 480); right alone shifts left by it
    // (200 + 100 = 300). In this data height 418 moves a bottom edge down 50 and 300 moves it up
    // 68 (326 - 68 = 258).
    const Case cases[] = {
        {LockLeft | LockTop | LockRight | LockBottom, 100, 418, QRect(200, 32, 480, 376)},
        {LockTop | LockRight, 100, 418, QRect(300, 32, 380, 326)},
        {LockLeft | LockBottom, -40, 418, QRect(200, 82, 380, 326)},
        {LockLeft, 100, 418, now},
        // Far smaller than designed: sizes stop at 0 and come back whole.
        {LockLeft | LockTop | LockRight | LockBottom, -1000, 0, QRect(200, 32, 0, 0)},
        {LockLeft | LockTop | LockBottom, 0, 300, QRect(200, 32, 380, 258)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lockedBounds(now, designed, c.edges, c.widthChange, c.height), c.expected) << c.edges;
}

TEST(PaneLayout, StoredWindowBoundsStayWithinWhatTheWindowSystemMaps)
{
    // Coordinates stay in the signed 16-bit range, so a top of 40000 becomes 32767.
    EXPECT_EQ(storedWindowBounds(-5000, 40000, 800, 600), QRect(-5000, 32767, 800, 600));
    // A left of -100000 becomes -32768, a width of 99999 becomes 32767 and a negative height
    // becomes 0.
    EXPECT_EQ(storedWindowBounds(-100000, 5, 99999, -3), QRect(-32768, 5, 32767, 0));
    // Pins the relation between the two limits, so changing one without the other fails here.
    EXPECT_EQ(kLargestListTextSize + 5, kLargestWindowCoordinate);
}

TEST(PaneLayout, WindowBoundsFitTheScreensAndComeBackWhenOffThemAll)
{
    const QRect primary(0, 0, 1280, 1024);
    const QRect larger(1280, 0, 1920, 1080); // right of the primary
    const QList<QRect> two{primary, larger};
    const struct
    {
        const char *what;
        QRect stored;
        QList<QRect> areas;
        QRect expected;
    } cases[] = {
        {"on the primary", QRect(100, 100, 700, 500), two, QRect(100, 100, 700, 500)},
        {"spread over both keeps its size", QRect(200, 50, 2600, 900), two, QRect(200, 50, 2600, 900)},
        {"larger than both together", QRect(0, 0, 20000, 20000), two, QRect(0, 0, 3200, 1080)},
        {"partly left of the primary", QRect(-600, 100, 700, 500), two, QRect(-600, 100, 700, 500)},
        {"one row on the primary", QRect(100, 1023, 700, 500), two, QRect(100, 1023, 700, 500)},
        {"one row past it: moved", QRect(100, 1024, 700, 500), two, QRect(290, 262, 700, 500)},
        {"Left 3000, Top 2500", QRect(3000, 2500, 700, 500), two, QRect(290, 262, 700, 500)},
        {"off, wider than the primary", QRect(5000, 5000, 3000, 1050), two, QRect(0, 0, 3000, 1050)},
        {"off, of no size", QRect(-32768, -32768, 0, 0), two, QRect(640, 512, 0, 0)},
        {"on, of no size", QRect(10, 10, 0, 0), two, QRect(10, 10, 0, 0)},
        {"one screen", QRect(-100, -100, 1500, 1500), {primary}, QRect(-100, -100, 1280, 1024)},
        {"no screen known", QRect(3000, 2500, 20000, 500), {}, QRect(3000, 2500, 20000, 500)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(boundsOnScreens(c.stored, c.areas, primary), c.expected);
    }
    // The primary screen need not be the first, nor stand at the origin.
    const QRect left(-1920, 0, 1920, 1080);
    // Off both screens, it is centred on the primary given, not on the first: -1920 + (1920 - 700)
    // / 2 = -1310 and (1080 - 500) / 2 = 290.
    EXPECT_EQ(boundsOnScreens(QRect(5000, 0, 700, 500), {left, primary}, left), QRect(-1310, 290, 700, 500));
}

} // namespace
