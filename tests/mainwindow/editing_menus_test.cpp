// The main window's menus as editing uses them: the menu-enabling rules,
// the style read-out into the style bar and the Style menu, the Insert
// menu, and the contextual menu.
#include "mainwindow/search/NoteSearch.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/note/EditorUndo.h"
#include "support/MainWindowFixture.h"

#include "mainwindow/window/DocToolbar.h"

#include "mainwindow/window/EditMenus.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/style/StyleBar.h"
#include "mainwindow/controls/WindowControls.h"
#include "platform/Dates.h"
#include "store/EditorText.h"
#include "support/Eventually.h"
#include "support/HeldQueue.h"
#include "support/MainWindowUi.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>

using mainwindow::style::SelectionStyle;
using mainwindow::style::StyleBar;
using mainwindow::window::doc;
using mainwindow::window::DocToolbar;
using shell::Menu;

namespace {

using store::rgb;
using store::StyleRun;

platform::MenuItem *item(const char *name, int index = -1)
{
    return index < 0 ? testenv::menuItem(Menu(), name) : testenv::menuItem(Menu(), name, index);
}

class MenuEnabling : public MainWindowTest
{
protected:
    MenuEnabling() : MainWindowTest(Start::ShownOverTwoNotes) {}
};

TEST_F(MenuEnabling, UndoAndRedoFollowTheLevelTheFilesAndAWaitingSnapshot)
{
    struct Case
    {
        const char *what;
        int level;
        QList<int> files; // level files present
        bool typing;      // a snapshot waits for the timer
        bool undo;
        bool redo;
    };
    const Case cases[] = {
        {"just loaded", 0, {0}, false, false, false},
        {"after a snapshot", 0, {0, 1}, false, true, false},
        {"level 9", 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false, false, true},
        {"level 4 without file 3", 4, {0, 1, 2, 4, 5}, false, true, true},
        {"level 4 without file 5", 4, {0, 1, 2, 3, 4}, false, false, true},
        {"typed into a just loaded note", 0, {0}, true, true, false},
        {"typed after an Undo", 2, {0, 1, 2}, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        w->openNote().clearUndo();
        settleWrites();
        for (int level : c.files)
            testenv::writeFile(undoFolder() + "/" + QString::number(level), QByteArray());
        w->openNote().undo().setCurrentLevel(c.level);
        ui(w).mUndoBackupTimer->setMode(c.typing ? platform::Timer::Multiple : platform::Timer::Off);
        EXPECT_EQ(enabled("EditUndo"), c.undo);
        EXPECT_EQ(enabled("EditRedo"), c.redo);
    }
    ui(w).mUndoBackupTimer->setMode(platform::Timer::Off);
    settleWrites();
    QDir(undoFolder()).removeRecursively(); // no folder: both off, whatever the level
    w->openNote().undo().setCurrentLevel(3);
    EXPECT_FALSE(enabled("EditUndo"));
    EXPECT_FALSE(enabled("EditRedo"));
}

// The Edit menu opens at once while the undo levels wait to be written (on
// a queue held busy here), and tells them as they will be.
TEST_F(MenuEnabling, UndoAndRedoDoNotWaitForTheLevelWrites)
{
    settleWrites();
    platform::SerialQueue queue;
    editing::UndoHistory &history = w->openNote().undo().history();
    history.setQueue(&queue);
    {
        testenv::HeldQueue held(queue);
        select(0, 5);
        QTest::keyClick(ui(w).Field1, Qt::Key_B, Qt::ControlModifier); // Bold takes a snapshot: level 1
        ASSERT_FALSE(w->openNote().snapshotPending());
        EXPECT_FALSE(QFileInfo::exists(undoFolder() + "/1"));
        EXPECT_TRUE(enabled("EditUndo"));
        EXPECT_FALSE(enabled("EditRedo"));
        held.release();
        queue.wait();
        EXPECT_FALSE(held.gaveUp()); // nothing above waited for the writes
    }
    {
        testenv::HeldQueue held(queue);
        clickRow(*w, 1); // the other note's levels begin afresh
        EXPECT_TRUE(QFileInfo::exists(undoFolder() + "/1"));
        EXPECT_FALSE(enabled("EditUndo"));
        held.release();
        queue.wait();
        EXPECT_FALSE(held.gaveUp());
    }
    EXPECT_EQ(levelCount(), 1);
    history.setQueue(nullptr); // the test's queue goes; the rest is written at once
}

TEST_F(MenuEnabling, KeepSortedMarksSearchAgainAndTheReadOutRearm)
{
    const struct
    {
        const char *mode;
        const char *marked; // nullptr: none
    } modes[] = {
        {"Category", "SortNotesKeepNotesSortedByCategory"},
        {"date", "SortNotesKeepNotesSortedByDateCreated"},
        {"NAME", "SortNotesKeepNotesSortedByName"},
        {"", nullptr},
        {"Size", nullptr},
    };
    for (const auto &m : modes) {
        SCOPED_TRACE(m.mode);
        w->editedSettings().pKeepNotesSorted = m.mode;
        lookThroughMenu("FileMenu");
        for (const char *name : {"SortNotesKeepNotesSortedByCategory", "SortNotesKeepNotesSortedByDateCreated",
                                 "SortNotesKeepNotesSortedByName"})
            EXPECT_EQ(item(name)->isChecked(), m.marked && QLatin1String(name) == QLatin1String(m.marked)) << name;
    }
    EXPECT_FALSE(enabled("EditFindAgain"));
    // A search from the box that finds its text.
    QTest::mouseClick(ui(w).eFindField, Qt::LeftButton, {}, QPoint(4, ui(w).eFindField->height() / 2));
    QTest::keyClicks(ui(w).eFindField, "bold");
    QTest::keyClick(ui(w).eFindField, Qt::Key_Return);
    ASSERT_EQ(ui(w).Field1->textCursor().selectedText(), "bold");
    EXPECT_TRUE(enabled("EditFindAgain"));

    w->editedSettings().customcolorname[2] = "Sea";
    ui(w).tStyleCheckTimer->setMode(platform::Timer::Off);
    lookThroughMenu("TheStyleMenu");
    EXPECT_EQ(item("MyColor", 2)->text(), "Sea");
    EXPECT_TRUE(ui(w).tStyleCheckTimer->isActive());
}

TEST_F(MenuEnabling, TheStandardEditItemsFollowTheFocusedTextField)
{
    QApplication::clipboard()->setText("pasted");
    ui(w).Field1->setFocus();
    select(0, 0);
    EXPECT_TRUE(enabled("EditSelectAll"));
    EXPECT_FALSE(enabled("EditCopy"));
    EXPECT_FALSE(enabled("EditCut"));
    EXPECT_TRUE(enabled("EditPaste"));
    select(0, 3);
    EXPECT_TRUE(enabled("EditCopy"));
    EXPECT_TRUE(enabled("EditCut"));
    EXPECT_TRUE(enabled("EditClear"));
    ui(w).Field1->clearFocus(); // no text field has the focus
    EXPECT_FALSE(enabled("EditSelectAll"));
    EXPECT_FALSE(enabled("EditPaste"));
    EXPECT_FALSE(enabled("EditCopy"));
}

// A click into the size or the font box gives it the focus and selects its
// text; Cut, Copy, Paste, Clear and Select All are then the box's, in the
// Edit menu, by their keys and in the contextual menu, and the note's text
// is left alone.
TEST_F(MenuEnabling, TheStandardEditItemsWorkOnTheStyleBarBoxThatHasTheFocus)
{
    QMenuBar *bar = w->menuBar();
    ASSERT_NE(bar, nullptr);
    QMenu *editMenu = item("MenuEdit")->submenu();
    ASSERT_NE(editMenu, nullptr);
    // Opens the Edit menu with a click on its title.
    auto openEditMenu = [&] {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(editMenu->menuAction()).center());
        EXPECT_EVENTUALLY(editMenu->isVisible());
    };
    auto clickItem = [](QMenu *menu, const char *name) {
        QAction *a = testenv::menuItem(Menu(), name);
        ASSERT_TRUE(menu->actions().contains(a)) << name;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        EXPECT_EVENTUALLY(!menu->isVisible());
    };
    const QString note = text();

    const struct
    {
        QComboBox *MainWindowUi::*box;
        const char *pasted;
    } boxes[] = {{&MainWindowUi::cSizeBox, "18"}, {&MainWindowUi::cFontBox, "DejaVu Serif"}};
    for (const auto &b : boxes) {
        QComboBox *box = ui(w).*b.box;
        SCOPED_TRACE(box->objectName().toStdString());
        clickRow(*w, 0);
        select(0, 5);
        waitForStyleReadOut();
        const QString shown = box->currentText();
        ASSERT_FALSE(shown.isEmpty());
        QLineEdit *field = box->lineEdit();
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 4, 6));
        ASSERT_EQ(field->selectedText(), shown);

        // The Edit menu: all five are on, and Copy copies the box's text.
        QApplication::clipboard()->setText(b.pasted);
        openEditMenu();
        for (const char *name : {"EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
            EXPECT_TRUE(item(name)->isEnabled()) << name;
        clickItem(editMenu, "EditCopy");
        EXPECT_EQ(QApplication::clipboard()->text(), shown);

        // The keys: Select All, Cut, Paste.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus, Qt::Key_End);
        QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(field->selectedText(), shown);
        QTest::keyClick(focus, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(box->currentText(), "");
        EXPECT_EQ(QApplication::clipboard()->text(), shown);
        QApplication::clipboard()->setText(b.pasted);
        QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->currentText(), b.pasted);

        // Select All and Clear from the menu; nothing selected: Cut, Copy and Clear are off.
        openEditMenu();
        clickItem(editMenu, "EditSelectAll");
        EXPECT_EQ(field->selectedText(), b.pasted);
        openEditMenu();
        clickItem(editMenu, "EditClear");
        EXPECT_EQ(box->currentText(), "");
        openEditMenu();
        for (const char *name : {"EditCut", "EditCopy", "EditClear"})
            EXPECT_FALSE(item(name)->isEnabled()) << name;
        editMenu->close();

        // The contextual menu over the box pastes into it.
        QTest::mouseClick(w->windowHandle(), Qt::RightButton, {}, field->mapTo(w.get(), field->rect().center()));
        QMenu *menu = shownContextualMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EVENTUALLY(menu->isVisible());
        EXPECT_TRUE(item("EditPaste")->isEnabled());
        EXPECT_TRUE(item("EditSelectAll")->isEnabled());
        clickItem(menu, "EditPaste");
        EXPECT_EQ(box->currentText(), b.pasted);
        EXPECT_TRUE(box->hasFocus());

        EXPECT_EQ(text(), note);
        ui(w).Field1->setFocus();
    }
}

TEST(MenuEnablingAtStartUp, TheWindowOpensWithTheUndoItemsSet)
{
    shell::installSharedParts();
    QDir(platform::preferencesFolder()).removeRecursively();
    item("EditUndo")->setEnabled(true); // as a former window may have left them
    item("EditRedo")->setEnabled(true);
    doc window;
    EXPECT_FALSE(item("EditUndo")->isEnabled());
    EXPECT_FALSE(item("EditRedo")->isEnabled());
}

// ---- the style read-out ----

class StyleReadOut : public MainWindowTest
{
protected:
    StyleReadOut() : MainWindowTest(Start::ShownOverTwoNotes) {}
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ui(w).tStyleCheckTimer->setPeriod(10); // many read-outs: each a shorter wait
    }
    void show(const store::StyledText &runs, int from, int to)
    {
        store::setStyledText(*ui(w).Field1->document(), runs);
        select(from, to);
        waitForStyleReadOut();
    }
    static StyleRun run(const QString &text, int size, store::Rgb color = rgb(0, 0, 0))
    {
        StyleRun r;
        r.text = text;
        r.size = size;
        r.color = color;
        r.font = "Alpha";
        return r;
    }
    QStringList checkedColors() const
    {
        QStringList out;
        for (const auto &c : StyleBar::kFixedColors)
            if ((Menu()->items().*c.item)->isChecked())
                out << (Menu()->items().*c.item)->name();
        for (int i = 0; i < 6; ++i)
            if (item("MyColor", i)->isChecked())
                out << "MyColor" + QString::number(i);
        return out;
    }
    int checkedSize() const // the Size item's index, 9 for Other Size, -1 for none
    {
        for (int k = 0; k < 9; ++k)
            if (item("Size", k)->isChecked())
                return k;
        return item("SizeOther")->isChecked() ? 9 : -1;
    }
};

TEST_F(StyleReadOut, SizesAndTheSizeBox)
{
    const struct
    {
        int first, second; // sizes of two runs; the selection spans both
        int checked;
        const char *box;
    } cases[] = {
        {12, 14, 9, ""},
        {11, 11, 9, "11"},
        {14, 14, 3, "14"},
        {72, 72, 8, "72"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        show({run("abc", c.first), run("def", c.second)}, 1, 5);
        EXPECT_EQ(checkedSize(), c.checked);
        EXPECT_EQ(ui(w).cSizeBox->currentText(), c.box);
    }
}

TEST_F(StyleReadOut, StylesButtonsColoursAndFonts)
{
    StyleRun boldItalic = run("bi", 12);
    boldItalic.bold = true;
    boldItalic.italic = true;
    show({boldItalic}, 0, 2);
    EXPECT_TRUE(item("StyleBold")->isChecked());
    EXPECT_TRUE(item("StyleItalic")->isChecked());
    EXPECT_FALSE(item("mUnderline")->isChecked());
    EXPECT_FALSE(item("PlainText")->isChecked());
    EXPECT_TRUE(ui(w).cBoldBox->value());
    EXPECT_TRUE(ui(w).cItalicBox->value());
    EXPECT_FALSE(ui(w).cUnderlineBox->value());

    // Black text while all six favourites are black: seven marks.
    show({run("plain", 12)}, 0, 5);
    EXPECT_TRUE(item("PlainText")->isChecked());
    EXPECT_FALSE(ui(w).cBoldBox->value());
    EXPECT_EQ(checkedColors(), (QStringList{"ColorBlackMenu", "MyColor0", "MyColor1", "MyColor2", "MyColor3",
                                            "MyColor4", "MyColor5"}));

    show({run("near red", 12, rgb(1, 0, 0))}, 0, 3);
    EXPECT_TRUE(checkedColors().isEmpty());
    EXPECT_EQ(ui(w).cColorBox->fillColor(), QColor(1, 0, 0));

    w->editedSettings().customcolor[4] = rgb(0, 150, 0);
    show({run("green", 12, rgb(0, 150, 0))}, 0, 3);
    EXPECT_EQ(checkedColors(), (QStringList{"ColorGreenMenu", "MyColor4"}));

    // A mixed font: an empty font box and no font ticked.
    StyleRun other = run("xyz", 12);
    other.font = "Beta";
    show({run("abc", 12), other}, 1, 5);
    EXPECT_EQ(ui(w).cFontBox->currentText(), "");
    for (int i = 0; platform::MenuItem *font = item("FontName", i); ++i)
        EXPECT_FALSE(font->isChecked()) << i;

    // The font whose tag matches, case ignored; only the first of two.
    const QString family = item("FontName", 0)->tag();
    StyleRun tagged = run("t", 12);
    tagged.font = family.toUpper();
    show({tagged}, 0, 1);
    EXPECT_TRUE(item("FontName", 0)->isChecked());
}

TEST_F(StyleReadOut, WritesNoUndoLevelAndAppliesNothing)
{
    select(0, 3);
    const QString before = store::plainTextOf(store::styledTextOf(*ui(w).Field1->document()));
    const int levels = levelCount();
    ui(w).cSizeBox->setEditText("72");
    waitForStyleReadOut(); // the one the selection armed
    EXPECT_EQ(levelCount(), levels);
    EXPECT_EQ(ui(w).mUndoBackupTimer->mode(), platform::Timer::Off);
    EXPECT_EQ(ui(w).cSizeBox->currentText(), "12");
    EXPECT_EQ(SelectionStyle::of(*ui(w).Field1).size, 12);
    EXPECT_EQ(store::plainTextOf(store::styledTextOf(*ui(w).Field1->document())), before);
}


// ---- the Insert menu ----

class InsertMenu : public MainWindowTest
{
protected:
    InsertMenu() : MainWindowTest(Start::ShownOverTwoNotes) {}
};

TEST_F(InsertMenu, TextsReplaceTheSelectionAndTheTypingTimerTakesTheSnapshot)
{
    const QDateTime sunday(QDate(2026, 12, 13), QTime(9, 5, 7));
    platform::setClockForTesting(sunday);
    const struct
    {
        const char *item;
        QString text;
    } cases[] = {
        {"InsertTime", platform::shortTime(sunday.time())},
        {"LongTime", platform::longTime(sunday.time())},
        {"InsertDate", platform::shortDate(sunday.date())},
        {"LongDate", platform::longDate(sunday.date())},
        {"AbbDate", platform::abbreviatedDate(sunday.date())},
        {"InsertDay", "Sunday"},
        {"InsertMonth", "December"},
        {"InsertYear", "2026"},
    };
    // Each case replaces what the one before inserted; the snapshot waits
    // until all are done.
    ui(w).mUndoBackupTimer->setPeriod(60000);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        select(6, int(text().size())); // "bold", then the text inserted last, replaced
        ui(w).eFindField->setFocus(); // the editor takes the text wherever the focus is
        EXPECT_TRUE(testenv::chooseMenuItem(Menu(), c.item));
        EXPECT_EQ(text(), "plain " + c.text);
        EXPECT_EQ(levelCount(), 1); // no level at the command itself
        EXPECT_EQ(ui(w).mUndoBackupTimer->mode(), platform::Timer::Multiple);
    }
    ui(w).mUndoBackupTimer->setPeriod(450);
    waitForSnapshot();
    EXPECT_EQ(levelCount(), 2);

    platform::setClockForTesting(QDateTime(QDate(2026, 3, 14), QTime(10, 30, 15))); // a Saturday
    select(0, 0);
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), "InsertDay"));
    EXPECT_EQ(text(), "Saturdayplain 2026");
}

// ---- the contextual menu ----

class ContextualMenu : public MainWindowTest
{
protected:
    ContextualMenu() : MainWindowTest(Start::ShownOverTwoNotes) {}
    // A right click at `pos` of `target`: the mouse-down, then the menu.
    QMenu *rightClick(QWidget *target, const QPoint &pos, bool pressFirst = true)
    {
        if (pressFirst)
            QTest::mousePress(target, Qt::RightButton, {}, pos);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
        QApplication::sendEvent(target, &event);
        QMenu *menu = shownContextualMenu();
        if (pressFirst)
            QTest::mouseRelease(target, Qt::RightButton, {}, pos);
        return menu;
    }
    static QStringList entries(QMenu *menu)
    {
        QStringList out;
        for (QAction *a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
};

TEST_F(ContextualMenu, OverTheEditorItPutsBackTheSelectionBeforeTheClick)
{
    select(6, 10);
    QMenu *menu = rightClick(ui(w).Field1->viewport(), QPoint(2, 2)); // away from the selection
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(entries(menu),
              (QStringList{"Cut", "Copy", "Paste", "Select All", "-", "New Note", "Clear Note", "-", "Sort Notes", "-",
                           "Edit Note Info...", "Note Category", "-", "Export As RTF...", "Export As Text...",
                           "Export As vNote...", "-", "E-mail This Note", "Open Selection As URL", "-", "Print..."}));
    EXPECT_EQ(ui(w).Field1->textCursor().selectedText(), "bold");

    // Copy acts on that selection.
    QApplication::clipboard()->clear();
    ui(w).Field1->setFocus();
    menu->actions().at(1)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "bold");
    menu->close();

    // A second menu has its own 21 entries; the bar keeps its items.
    QMenu *again = rightClick(ui(w).Field1->viewport(), QPoint(2, 2));
    EXPECT_EQ(again->actions().size(), 21);
    EXPECT_EQ(testenv::menuItem(Menu(), "EditCopy")->parentItem()->name(), "MenuEdit");
    again->close();
}

TEST_F(ContextualMenu, OverAnotherControlOrBeforeAnyClickTheSavedSelectionComesBack)
{
    // No mouse-down in the editor yet: start 0, length 0.
    select(3, 8);
    QMenu *menu = rightClick(ui(w).eFindField, QPoint(3, 3), false);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ui(w).Field1->textCursor().selectionStart(), 0);
    EXPECT_FALSE(ui(w).Field1->textCursor().hasSelection());
    menu->close();

    select(1, 4);
    QTest::mousePress(ui(w).Field1->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(ui(w).Field1->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    select(0, 0);
    menu = rightClick(ui(w).ListBox1->viewport(), QPoint(3, 3), false);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ui(w).Field1->textCursor().selectedText(), "lai");
    menu->close();

    // A selection kept in a longer note, past the end of the shorter note
    // opened next, stays inside that note's text.
    ASSERT_TRUE(store::writeNoteBodyFile("2", {StyleRun{false, false, false, 12, 0, "", QString(60, 'n')}}));
    clickRow(*w, 1);
    select(50, 59);
    QTest::mousePress(ui(w).Field1->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(ui(w).Field1->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    clickRow(*w, 0);
    ASSERT_EQ(text(), "plain bold");
    menu = rightClick(ui(w).Rectangle1, QPoint(3, 3), false);
    EXPECT_EQ(ui(w).Field1->textCursor().position(), int(text().size()));
    menu->close();
}

// A right click as the window system delivers it: over the toolbar, on an
// item and on its free space, the window's menu comes up as over the editor.
TEST_F(ContextualMenu, ComesUpOverTheToolbar)
{
    DocToolbar *bar = ui(w).DocToolbar1;
    for (QWidget *target : {bar->widgetForAction(bar->PrintNote), bar->widgetForAction(bar->ToolItem2)}) {
        ASSERT_NE(target, nullptr);
        SCOPED_TRACE(target->metaObject()->className());
        const QPoint at = target->mapTo(w.get(), target->rect().center());
        QTest::mouseClick(w->windowHandle(), Qt::RightButton, {}, at);
        QMenu *menu = shownContextualMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->actions().size(), 21);
        EXPECT_EQ(QApplication::activePopupWidget(), menu);
        menu->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
