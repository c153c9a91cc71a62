// The main window's controls: all 19 by name with their designed bounds,
// help tags and visibility, keyboard focus, timers, and the toolbar.
#include "support/MainWindowFixture.h"

#include "mainwindow/window/DocToolbar.h"
#include "platform/Timer.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include "support/Eventually.h"
#include "support/MainWindowUi.h"

#include <algorithm>
#include <functional>

using mainwindow::controls::BevelButton;
using mainwindow::window::DocToolbar;
using mainwindow::window::ToolButton;

namespace {

using ControlsTest = MainWindowTest;

TEST_F(ControlsTest, EveryControlIsThereByNameWithItsDesignedBoundsAndHelpTag)
{
    // The designed bounds in the table are for a 590 by 368 content area.
    setContentSize(590, 368);
    struct Designed
    {
        const char *name;
        QRect bounds; // empty: not a placed control, or placed by the pane layout
        const char *helpTag;
        bool visible;
    };
    // One entry per control, 19 in all. An empty rect skips the bounds check.
    const Designed controls[] = {
        {"versionsocket", {}, "", false},
        {"Field1", {}, "", true},
        {"ListBox1", {8, 32, 165, 326}, "", true},
        {"sliderectangle", {}, "", true},
        {"Rectangle1", {562, 6, 20, 20}, "", true},
        {"blackfield", {741, 41, 10, 10}, "", false},
        {"eFindField", {8, 8, 165, 19}, "", true},
        {"searchpopup", {}, "", true},
        {"mUndoBackupTimer", {}, "", false},
        {"lengthtimer", {}, "", false},
        {"DocToolbar1", {}, "", true},
        {"cSizeBox", {516, 6, 40, 20}, "Size", true},
        {"cFontBox", {360, 6, 152, 20}, "Font", true},
        {"cItalicBox", {310, 6, 22, 22}, "Italic", true},
        {"cUnderlineBox", {286, 6, 22, 22}, "Underline", true},
        {"cBoldBox", {262, 6, 22, 22}, "Bold", true},
        {"cColorBox", {336, 7, 20, 21}, "Text Color", true},
        {"FontChecker", {1001, 244, 178, 70}, "", false},
        {"tStyleCheckTimer", {}, "", false},
    };
    for (const Designed &d : controls) {
        SCOPED_TRACE(d.name);
        QObject *o = w->findChild<QObject *>(QString::fromLatin1(d.name));
        ASSERT_NE(o, nullptr);
        auto *widget = qobject_cast<QWidget *>(o);
        // Objects that are not widgets only have to exist, so they skip the visibility, tag and
        // bounds checks.
        if (!widget)
            continue; // the socket and the timers
        EXPECT_EQ(widget->isVisible(), d.visible);
        EXPECT_EQ(widget->toolTip(), QString::fromLatin1(d.helpTag));
        if (!d.bounds.isEmpty()) {
            EXPECT_EQ(widget->geometry(), d.bounds);
        }
    }
    // The editor is placed by the pane layout, not the table. At 590 wide it runs from x 180 to
    // 582, leaving 8 pixels at the right.
    EXPECT_EQ(ui(w).Field1->geometry(), QRect(180, 32, 402, 326));
    EXPECT_EQ(ui(w).sliderectangle->size(), QSize(2, 35));
    EXPECT_EQ(ui(w).sliderectangle->fillColor(), QColor(0x64, 0x64, 0x64));
    EXPECT_EQ(ui(w).Rectangle1->fillColor(), QColor(Qt::white));
    EXPECT_EQ(ui(w).Rectangle1->borderColor(), QColor(0x3C, 0x3C, 0x3C));
    EXPECT_EQ(ui(w).cColorBox->fillColor(), QColor(Qt::black));
    // The scope arrow sits at the search box's right end and starts disabled.
    EXPECT_EQ(ui(w).searchpopup->parentWidget(), ui(w).eFindField);
    // The geometry is relative to the search box: 155 + 10 = 165, the box's width, so the arrow
    // ends at its right edge.
    EXPECT_EQ(ui(w).searchpopup->geometry(), QRect(155, 8, 10, 10));
    EXPECT_FALSE(ui(w).searchpopup->isEnabled());
    EXPECT_EQ(ui(w).eFindField->palette().color(QPalette::Text), QColor(0x64, 0x64, 0x64));
    for (BevelButton *b : {ui(w).cBoldBox, ui(w).cItalicBox, ui(w).cUnderlineBox})
        EXPECT_FALSE(b->value());
    // The hidden fields never show, whatever the window's size.
    setContentSize(1400, 700);
    EXPECT_FALSE(ui(w).blackfield->isVisible());
    EXPECT_FALSE(ui(w).FontChecker->isVisible());
}

TEST_F(ControlsTest, TimersStartInTheirDesignedModes)
{
    // Periods are in milliseconds.
    EXPECT_EQ(ui(w).mUndoBackupTimer->period(), 450);
    EXPECT_EQ(ui(w).mUndoBackupTimer->mode(), platform::Timer::Off);
    EXPECT_EQ(ui(w).lengthtimer->period(), 500);
    EXPECT_EQ(ui(w).lengthtimer->mode(), platform::Timer::Off);
    EXPECT_EQ(ui(w).tStyleCheckTimer->period(), 200);
    // Armed when the window is made: it fires once without any selection
    // change. A window of its own, watched from the moment it is made.
    auto fresh = start();
    QSignalSpy fired(ui(fresh).tStyleCheckTimer, &platform::Timer::fired);
    ASSERT_TRUE(ui(fresh).tStyleCheckTimer->isActive());
    ASSERT_TRUE(fired.wait(2000));
    // Exactly one tick and then Off: armed at start, the timer fires once and stops.
    EXPECT_EQ(fired.size(), 1);
    EXPECT_FALSE(ui(fresh).tStyleCheckTimer->isActive());
    EXPECT_EQ(ui(fresh).tStyleCheckTimer->mode(), platform::Timer::Off);
}

TEST_F(ControlsTest, KeyboardFocusSkipsTheStyleBarAndTabStaysInTheEditor)
{
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // The style buttons never take focus, so clicking them leaves the caret in the editor.
    for (QWidget *c : {static_cast<QWidget *>(ui(w).cBoldBox), static_cast<QWidget *>(ui(w).cItalicBox),
                       static_cast<QWidget *>(ui(w).cUnderlineBox)})
        EXPECT_EQ(c->focusPolicy(), Qt::NoFocus);
    for (QComboBox *box : {ui(w).cSizeBox, ui(w).cFontBox}) {
        // The combo boxes and their line edits are kept out of the Tab chain, both the box and its
        // editor.
        EXPECT_FALSE(box->focusPolicy() & Qt::TabFocus);
        EXPECT_FALSE(box->lineEdit()->focusPolicy() & Qt::TabFocus);
    }
    // The tab order of the visible, enabled tab stops: editor, list, search box.
    QStringList chain;
    QWidget *c = ui(w).Field1;
    // Walks the focus chain from the editor until it returns, keeping only visible, enabled tab
    // stops of this window. The cap of 20 stops the loop if the chain never closes.
    do {
        if ((c->focusPolicy() & Qt::TabFocus) && c->isVisible() && c->isEnabled() && c->window() == w.get())
            chain << c->objectName();
        c = c->nextInFocusChain();
    } while (c != ui(w).Field1 && chain.size() < 20);
    EXPECT_EQ(chain, (QStringList{"Field1", "ListBox1", "eFindField"}));

    ui(w).Field1->setFocus();
    ui(w).Field1->clear();
    // Tab inserts a tab character and keeps focus, rather than moving to the list.
    QTest::keyClick(ui(w).Field1, Qt::Key_Tab);
    EXPECT_EQ(ui(w).Field1->toPlainText(), "\t");
    EXPECT_EQ(QApplication::focusWidget(), ui(w).Field1);
}

// The font box's list opens as wide as its longest name, whatever the box's
// own width: no name is cut short in the middle.
TEST_F(ControlsTest, TheFontBoxListIsAsWideAsItsLongestName)
{
    QComboBox *box = ui(w).cFontBox;
    ASSERT_GT(box->count(), 1);
    // At 48 pixels the box is narrower than any font name, so the list's width cannot come from
    // the box.
    box->resize(48, box->height()); // narrower than any name
    // The click lands 5 pixels from the right end, where the arrow is.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 5, box->height() / 2)); // the arrow
    QAbstractItemView *list = box->view();
    EXPECT_EVENTUALLY(list->isVisible());
    int widest = 0;
    for (int row = 0; row < box->count(); ++row)
        widest = std::max(widest, list->sizeHintForIndex(box->model()->index(row, 0)).width());
    EXPECT_GT(widest, box->width());
    EXPECT_GE(list->viewport()->width(), widest);
    box->hidePopup();
}

// The font and size boxes' lists open at the entry the box shows, so that
// Return in them keeps the selection's style instead of giving it the
// list's first entry.
TEST_F(ControlsTest, TheStyleBoxListsOpenAtTheEntryShown)
{
    // A click and typing give the editor text to style.
    QTest::mouseClick(ui(w).Field1->viewport(), Qt::LeftButton);
    QTest::keyClicks(ui(w).Field1, QStringLiteral("hello world"));
    const QString lastFamily = ui(w).cFontBox->itemText(ui(w).cFontBox->count() - 1);
    const struct
    {
        QComboBox *box;
        QString shown;
        std::function<void(QTextCharFormat &)> apply;
        std::function<QString(const QTextCharFormat &)> read;
    } cases[] = {
        {ui(w).cFontBox, lastFamily, [&](QTextCharFormat &f) { f.setFontFamilies({lastFamily}); },
         [](const QTextCharFormat &f) { return f.font().family(); }},
        {ui(w).cSizeBox, QStringLiteral("18"), [](QTextCharFormat &f) { f.setFontPointSize(18); },
         [](const QTextCharFormat &f) { return QString::number(f.font().pointSize()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        // Index 0 would pass even if the list always opened at its first entry, so the shown entry
        // must come later.
        ASSERT_GT(c.box->findText(c.shown), 0) << "the entry shown must not be the list's first";
        select(0, 0);
        // Two calls make a real move of the selection, which triggers the style read-out that
        // fills the boxes.
        select(0, 5); // a move of the selection: a read-out follows
        QTextCharFormat style;
        c.apply(style);
        // The style goes onto the 0–5 selection through a cursor copy, so the boxes learn it only
        // from the read-out.
        ui(w).Field1->textCursor().mergeCharFormat(style);
        waitForStyleReadOut();
        ASSERT_EQ(c.box->currentText(), c.shown);

        QTest::mouseClick(c.box, Qt::LeftButton, {}, QPoint(c.box->width() - 5, c.box->height() / 2)); // the arrow
        QAbstractItemView *list = c.box->view();
        EXPECT_EVENTUALLY(list->isVisible());
        EXPECT_EQ(list->currentIndex().data().toString(), c.shown);
        // Return accepts the list's current entry. If the list had opened at the first entry, the
        // selection would take that entry's style.
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EVENTUALLY(!list->isVisible());
        EXPECT_EQ(c.box->currentText(), c.shown);
        QTextCursor at = ui(w).Field1->textCursor();
        at.setPosition(3);
        // Position 3 lies inside the styled 0–5 run, so its format shows what Return left there.
        EXPECT_EQ(c.read(at.charFormat()), c.shown);
    }
}

TEST_F(ControlsTest, TheToolbarHasItsEightItemsInOrder)
{
    DocToolbar *bar = ui(w).DocToolbar1;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(w->toolBarArea(bar), Qt::TopToolBarArea);
    struct Item
    {
        const char *name, *caption;
        int style;
        bool icon;
    };
    const Item expected[] = {
        {"AddNote", "New Note", ToolButton::PushButton, true},
        {"DeleteNote", "Delete", ToolButton::PushButton, true},
        {"NoteInfo", "Note Info", ToolButton::PushButton, true},
        {"PrintNote", "Print", ToolButton::PushButton, true},
        {"iPodTransfer", "iPod Transfer", ToolButton::PushButton, true},
        {"EmailNote", "Email Note", ToolButton::PushButton, true},
        {"ToolItem2", "Untitled", ToolButton::FlexibleSpace, false},
        {"Settings", "Settings", ToolButton::PushButton, true},
    };
    const QList<QAction *> actions = bar->actions();
    // The bar must hold exactly eight actions, each a ToolButton, in this order.
    ASSERT_EQ(actions.size(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(expected[i].name);
        auto *item = qobject_cast<ToolButton *>(actions[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Name(), expected[i].name);
        EXPECT_EQ(item->Caption(), expected[i].caption);
        EXPECT_EQ(item->style(), expected[i].style);
        // Only the flexible space lacks an icon.
        EXPECT_EQ(!item->icon().isNull(), expected[i].icon);
        EXPECT_TRUE(item->isEnabled());
        EXPECT_TRUE(item->HelpTag().isEmpty());
    }
    // The flexible space takes all the extra width, keeping Settings at the far end.
    QWidget *settings = bar->widgetForAction(bar->Settings);
    QWidget *email = bar->widgetForAction(bar->EmailNote);
    // The gap between Email Note's right edge and Settings' left edge is the space the flexible
    // item fills.
    auto gap = [&] { return settings->x() - (email->x() + email->width()); };
    setContentSize(590, 368);
    const int narrowGap = gap();
    EXPECT_GT(narrowGap, 0);
    setContentSize(900, 368);
    // Widening by 900 − 590 = 310 pixels must add all of it to the gap, keeping Settings at the
    // far end.
    EXPECT_EVENTUALLY_EQ(gap(), narrowGap + 310);
}

TEST_F(ControlsTest, ToolbarNewNoteAndDeleteRunTheirNoteCommands)
{
    const int before = ui(w).ListBox1->ListCount();
    ui(w).DocToolbar1->AddNote->trigger();
    EXPECT_EQ(ui(w).ListBox1->ListCount(), before + 1);

    // With the sheet on, the trigger only raises it, so the count stays at before + 1.
    w->editedSettings().showconfirmdialog = true; // deleting waits for the confirmation sheet
    ui(w).DocToolbar1->DeleteNote->trigger();
    EXPECT_EQ(ui(w).ListBox1->ListCount(), before + 1);

    w->editedSettings().showconfirmdialog = false;
    // With the sheet off, the delete happens at once and the count returns to its starting value.
    ui(w).DocToolbar1->DeleteNote->trigger();
    EXPECT_EQ(ui(w).ListBox1->ListCount(), before);
    // The flexible space does nothing.
    ui(w).DocToolbar1->ToolItem2->trigger();
    // The flexible space triggers no note command, so the count is unchanged.
    EXPECT_EQ(ui(w).ListBox1->ListCount(), before);
}

} // namespace
