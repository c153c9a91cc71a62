// The main window's menu and toolbar commands: deleting through the
// confirmation sheet, next and previous note, the word-count window, page
// setup, and the dispatch of the bound names.
#include "mainwindow/search/NoteSearch.h"
#include "mainwindow/note/EditorUndo.h"
#include "support/MainWindowFixture.h"

#include "editing/floatinginfo.h"
#include "mainwindow/window/DocToolbar.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/sheets/clearconfirm.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/window/doc.h"
#include "platform/Folders.h"
#include "platform/Text.h"
#include "platform/Menus.h"
#include "platform/SharedWindow.h"
#include "platform/Timer.h"
#include "shell/Menu.h"
#include "shell/SharedParts.h"
#include "store/NoteBody.h"
#include "store/NoteRow.h"
#include "support/RecordingServices.h"
#include "support/RecordingWindowLinks.h"
#include "support/WelcomeReminder.h"
#include "support/TestEnv.h"
#include "support/MainWindowUi.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

using mainwindow::sheets::clearconfirm;
using shell::Menu;

using mainwindow::window::ToolButton;
using mainwindow::window::WindowLinks;

using store::NoteRow;

namespace {

// Fixture for the command tests. It builds on MainWindowTest's window w and adds helpers for a
// three-note list, the open note's list name and the confirmation sheet.
class Commands : public MainWindowTest
{
protected:
    // The word-count item's title flips between Show and Hide, so it is put back before the base
    // teardown. A test that leaves the window shown then cannot change the starting title that
    // later tests assert.
    void TearDown() override
    {
        if (platform::MenuItem *item = testenv::menuItem(Menu(), "floatingdocumentmenu"))
            item->setText("Show Word Count");
        MainWindowTest::TearDown();
    }

    // Three notes named by their text; the first is open.
    void threeNotes()
    {
        // With abbreviated names on, each note's list name follows its text. The rows then read
        // Alpha, Beta, Gamma, and the sheet's question can quote them.
        w->editedSettings().pUseAbbreviatedNoteAsName = true;
        ui(w).Field1->setPlainText("Alpha");
        newNote();
        ui(w).Field1->setPlainText("Beta");
        newNote();
        ui(w).Field1->setPlainText("Gamma");
        // Clicking row 0 makes Alpha the open note, which the delete and next/previous steps count
        // from.
        clickRow(*w, 0);
        ASSERT_EQ(ui(w).ListBox1->ListCount(), 3);
    }

    QString openName() const
    {
        // Finds the list row holding the open note's number and reads its Name cell. When no row
        // matches, value_or(0) falls back to the first row instead of failing.
        return ui(w).ListBox1->Cell(int(ui(w).ListBox1->findNoteRow(int(w->openNote().number())).value_or(0)), NoteRow::Name);
    }

    // Tests compare this with nullptr to tell whether a sheet is showing or has been ended.
    static clearconfirm *sheet() { return platform::SharedWindow<clearconfirm>::existing(); }
};

TEST_F(Commands, ClearNoteAsksFirstAndOnlyDeleteDeletes)
{
    threeNotes();
    ASSERT_TRUE(w->editedSettings().showconfirmdialog); // asking is the default
    // Ctrl+Shift+Backspace is the Clear Note key. With showconfirmdialog on, it only raises the
    // sheet.
    QTest::keyClick(ui(w).Field1, Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier); // Clear Note
    ASSERT_NE(sheet(), nullptr);
    EXPECT_TRUE(sheet()->isVisible());
    EXPECT_TRUE(sheet()->isModal());
    EXPECT_EQ(sheet()->StaticText2->text(),
              "Are you sure you want to delete the note 'Alpha'?\n\nThis move cannot be undone.");
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 3); // nothing happens before the answer

    // Cancel leaves everything as it was and ends this sheet.
    click(sheet()->PushButton2);
    // Ending the sheet schedules its deletion, and delivering the deferred deletes here is what
    // lets sheet() report null on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 3);
    EXPECT_EQ(ui(w).Field1->toPlainText(), "Alpha");

    // The toolbar's Delete asks the same way; the cancel key cancels too.
    click(ui(w).DocToolbar1->widgetForAction(ui(w).DocToolbar1->DeleteNote));
    ASSERT_NE(sheet(), nullptr);
    QTest::keyClick(sheet(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 3);

    // Delete: the row goes, the body file goes to the Trash, the first row opens.
    const QString number = platform::Str(w->openNote().number());
    // The number read just above is kept because after the delete the open note is Beta. It names
    // both the removed body file and the file expected in the trash folder.
    chooseFromMenuBar("MenuEdit", "EditClearNote");
    ASSERT_NE(sheet(), nullptr);
    // PushButton1 is the answer that deletes; PushButton2, used above, cancels.
    click(sheet()->PushButton1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 2);
    // The body path must be gone and a file with the same number must sit in the test trash
    // folder, so deleting moves the body rather than erasing it.
    EXPECT_FALSE(QFileInfo::exists(store::noteBodyPath(number)));
    EXPECT_TRUE(QFileInfo::exists(testenv::trashFolder() + "/" + number));
    EXPECT_EQ(ui(w).Field1->toPlainText(), "Beta");

    // The next showing is a fresh sheet naming the note open now.
    chooseFromMenuBar("MenuEdit", "EditClearNote");
    ASSERT_NE(sheet(), nullptr);
    EXPECT_TRUE(sheet()->StaticText2->text().startsWith("Are you sure you want to delete the note 'Beta'?"));
    // Cancelled without delivering deferred deletes, since nothing is checked after it except that
    // the recorded services show no message from any step.
    sheet()->PushButton2->click();
    EXPECT_TRUE(services().messages.isEmpty());
}

TEST_F(Commands, TheQuestionQuotesTheNameUnchanged)
{
    // An apostrophe, an empty name and HTML markup each must appear in the question character for
    // character.
    for (const QString &name : {QString("Bob's list"), QString(), QString("<b>&amp;</b>")}) {
        // The question is built from this list cell, so changing the cell alone changes the quoted
        // name.
        ui(w).ListBox1->setCell(0, NoteRow::Name, name);
        chooseFromMenuBar("MenuEdit", "EditClearNote");
        ASSERT_NE(sheet(), nullptr);
        EXPECT_EQ(sheet()->StaticText2->text(),
                  "Are you sure you want to delete the note '" + name + "'?\n\nThis move cannot be undone.");
        // Plain-text format keeps the markup name from being rendered as bold text.
        EXPECT_EQ(sheet()->StaticText2->textFormat(), Qt::PlainText);
        sheet()->PushButton2->click();
        // Each pass ends its sheet before the next pass, which expects a fresh one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Commands, WithoutConfirmationBothDeletesActAtOnce)
{
    threeNotes();
    // With showconfirmdialog off, the menu item and the toolbar button each delete at once. Three
    // rows become two, then one, and no sheet is made.
    w->editedSettings().showconfirmdialog = false;
    chooseFromMenuBar("MenuEdit", "EditClearNote");
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 2);
    click(ui(w).DocToolbar1->widgetForAction(ui(w).DocToolbar1->DeleteNote));
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 1);
}

TEST_F(Commands, NextAndPreviousNoteWrapAround)
{
    threeNotes();
    // Ctrl+] is Next Note.
    QTest::keyClick(ui(w).Field1, Qt::Key_BracketRight, Qt::ControlModifier); // Next Note
    EXPECT_EQ(ui(w).Field1->toPlainText(), "Beta");
    // Ctrl+End puts the caret at the end so the typed text is appended. Moving on must save it.
    QTest::keyClick(ui(w).Field1, Qt::Key_End, Qt::ControlModifier);
    typeText(", edited");
    // The bound names differ from the items' names in case only.
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), "EditNextNote"));
    EXPECT_EQ(ui(w).Field1->toPlainText(), "Gamma");
    // Note 2's body file is read straight from disk. It already holds the appended text, so Next
    // Note saved the note before leaving it.
    EXPECT_EQ(store::decodeNoteBody(testenv::readFile(store::noteBodyPath("2")))->first().text, "Beta, edited");
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), "EditNextNote"));
    // From Gamma, the third and last row, Next wraps to the first row.
    EXPECT_EQ(ui(w).Field1->toPlainText(), "Alpha"); // past the last: the first
    QTest::keyClick(ui(w).Field1, Qt::Key_BracketLeft, Qt::ControlModifier); // Previous Note
    EXPECT_EQ(ui(w).Field1->toPlainText(), "Gamma"); // before the first: the last
    // The open note's row is shown bold; after wrapping back, that is row 2.
    EXPECT_TRUE(ui(w).ListBox1->CellBold(2));
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), "EditPreviousNote"));
    // Previous from Gamma gives Beta, whose saved edit comes back with it.
    EXPECT_EQ(ui(w).Field1->toPlainText(), "Beta, edited");
}

TEST_F(Commands, ASingleNoteIsSavedAndReopenedByNextNote)
{
    // The default window has a single note, so Next Note has nowhere else to go. Two Left keys put
    // the caret at position 2 to check it survives the move.
    typeText("only");
    QTest::keyClick(ui(w).Field1, Qt::Key_Left);
    QTest::keyClick(ui(w).Field1, Qt::Key_Left);
    QTest::keyClick(ui(w).Field1, Qt::Key_BracketRight, Qt::ControlModifier); // Next Note
    EXPECT_EQ(ui(w).Field1->toPlainText(), "only");
    // The caret stays at 2 (four letters, two steps left), and note 1's body file holds the text.
    EXPECT_EQ(ui(w).Field1->textCursor().position(), 2);
    EXPECT_EQ(store::decodeNoteBody(testenv::readFile(store::noteBodyPath("1")))->first().text, "only");
}

TEST_F(Commands, WordCountWindowShowsCountsAndClosesEitherWay)
{
    // The item's title doubles as the window's state, reading Show or Hide.
    platform::MenuItem *item = testenv::menuItem(Menu(), "floatingdocumentmenu");
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->text(), "Show Word Count");
    ui(w).Field1->setPlainText("one two\n\nthree");
    QTextCursor c = ui(w).Field1->textCursor();
    c.setPosition(4);
    // In "one two\n\nthree", positions 4 to 9 cover "two" (4–7), the first paragraph end (7–8) and
    // the empty paragraph's end (8–9). That is five characters, one word and one paragraph, as the
    // selection counts below expect.
    c.setPosition(9, QTextCursor::KeepAnchor); // "two" + paragraph end + empty paragraph's end
    ui(w).Field1->setTextCursor(c);

    chooseFromMenuBar("MenuEdit", "floatingdocumentmenu");
    EXPECT_EQ(item->text(), "Hide Word Count");
    // Showing the window sets lengthtimer to Multiple. The labels are filled only on its ticks.
    EXPECT_EQ(ui(w).lengthtimer->mode(), platform::Timer::Multiple);
    editing::floatinginfo *info = platform::SharedWindow<editing::floatinginfo>::existing();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->word->text(), "  "); // nothing counted before the first tick
    // A shorter period only shortens the wait; the counts do not depend on it.
    ui(w).lengthtimer->setPeriod(20); // its ticks, waited for below, sooner
    EXPECT_EQ(info->windowTitle(), "Statistics");

    // The spy is attached after the selection is set, so the tick it waits for counts that
    // selection.
    QSignalSpy tick(ui(w).lengthtimer, &platform::Timer::fired);
    ASSERT_TRUE(tick.wait(2000));
    // Fourteen characters: 7 for "one two", two paragraph ends and 5 for "three". There are three
    // words and two paragraphs, the empty one not counted.
    EXPECT_EQ(info->character->text(), "14");
    EXPECT_EQ(info->word->text(), "3");
    EXPECT_EQ(info->paragraphtext->text(), "2");
    EXPECT_EQ(info->selcharacter->text(), "5");
    EXPECT_EQ(info->selword->text(), "1");
    EXPECT_EQ(info->selparagraphtext->text(), "1");

    // Hide Word Count closes the window and stops the timer.
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), "floatingdocumentmenu"));
    // Choosing Hide deletes the window later; delivering deferred deletes lets existing() return
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(platform::SharedWindow<editing::floatinginfo>::existing(), nullptr);
    EXPECT_EQ(item->text(), "Show Word Count");
    EXPECT_EQ(ui(w).lengthtimer->mode(), platform::Timer::Off);

    // The window's own close box does the same.
    chooseFromMenuBar("MenuEdit", "floatingdocumentmenu");
    info = platform::SharedWindow<editing::floatinginfo>::existing();
    ASSERT_NE(info, nullptr);
    c.clearSelection();
    ui(w).Field1->setTextCursor(c);
    // The cleared selection shows only after a later tick, so the first check waits for it.
    EXPECT_EVENTUALLY_EQ(info->selcharacter->text(), "0");
    EXPECT_EQ(info->selword->text(), "0");
    // The close box must restore the title and stop the timer just as the menu item does.
    info->close();
    EXPECT_EQ(item->text(), "Show Word Count");
    EXPECT_EQ(ui(w).lengthtimer->mode(), platform::Timer::Off);
}

TEST_F(Commands, PageSetupKeepsTheConfirmedSetupForPrinting)
{
    // The dialog starts from the last confirmed setup; a cancel keeps it.
    w->editedSettings().PageS.clear();
    // The recording services return the scripted result and answer. The first run is confirmed
    // with "first"; the second is cancelled with "second".
    services().pageSetupResult = "first";
    services().pageSetupAnswer = true;
    chooseFromMenuBar("FileMenu", "mPSetup");
    EXPECT_EQ(w->editedSettings().PageS, "first");
    services().pageSetupResult = "second";
    services().pageSetupAnswer = false;
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), "mPSetup"));
    EXPECT_EQ(w->editedSettings().PageS, "first");
    // Each dialog starts from the last confirmed setup: empty after the clear, then "first". The
    // cancelled "second" never replaces it.
    EXPECT_EQ(services().pageSetupRequests, (QStringList{"", "first"}));
    chooseFromMenuBar("FileMenu", "FilePrint");
    // Printing receives the confirmed setup, not the cancelled one.
    EXPECT_EQ(services().printSetups.last(), "first");
    EXPECT_TRUE(services().messages.isEmpty());
}

TEST_F(Commands, EveryBoundNameReachesTheWindow)
{
    // The bound names, compared without case; those of the interchange
    // commands and Close Window are left out (their work is elsewhere).
    static const char *const names[] = {
        "SizeOther", "EditClearNote", "abbdate", "ColOther", "EditUndo", "floatingdocumentmenu", "fontName",
        "InsertDate", "InsertDay", "InsertMonth", "InsertTime", "InsertYear", "LongDate", "LongTime", "mpSetup",
        "munderline", "plainText", "settofavorite", "Size", "SizeDecrease", "SizeIncrease", "StyleBold",
        "StyleItalic", "EditFind", "EditFindAgain", "editnextNote", "editpreviousNote", "filenewNote",
        "fileeditNoteInformation", "NoteCategoryMenu", "fileexportNotesToiPod", "MyColor", "ColorBlackMenu",
        "ColorBlueMenu", "ColorGreenMenu", "ColorNavyMenu", "ColorOrangeMenu", "ColorPurpleMenu", "ColorWhiteMenu",
        "ColorYellowMenu", "ColorRedMenu", "EditRedo", "FileSortNotesByName", "FileSortNotesByCategory",
        "FileSortNotesByDate", "SortNotesKeepNotesSortedByCategory", "SortNotesKeepNotesSortedByDateCreated",
        "SortNotesKeepNotesSortedByName", "SearchInThisNote", "SearchInAllNotes",
    };
    // A search from the box, so that Search Again has a text.
    QTest::mouseClick(ui(w).eFindField, Qt::LeftButton, {}, QPoint(4, ui(w).eFindField->height() / 2));
    // The click near the box's left edge focuses it. Typing x and Return then runs a search, so
    // Search Again has a text.
    QTest::keyClicks(ui(w).eFindField, "x");
    QTest::keyClick(ui(w).eFindField, Qt::Key_Return);
    for (const char *name : names) {
        // Each name is upper-cased before lookup, so finding it proves the menu bar matches names
        // without regard to case. menuAction must report each one as handled.
        const QString upper = QString::fromLatin1(name).toUpper();
        EXPECT_TRUE(w->menuAction(testenv::menuItem(platform::sharedMenuBar(), upper))) << name;
        // Any dialog a command opened, whether top-level or a child of w, is closed so that the
        // next command does not start behind a modal window.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != w.get() && top->isVisible() && qobject_cast<QDialog *>(top))
                top->close();
        for (QObject *child : w->children())
            if (auto *d = qobject_cast<QDialog *>(child); d && d->isVisible())
                d->close();
    }
    platform::MenuItem stray(QStringLiteral("No Such Command"));
    // An item in no menu with a text no command uses is not handled, so menuAction returns false.
    EXPECT_FALSE(w->menuAction(&stray));
}

TEST_F(Commands, TheToolbarsSettingsOpensPreferencesWithoutSaving)
{
    // Records window requests instead of opening windows; windows() lists the names asked for, in
    // order.
    RecordingWindowLinks links;
    auto clickItem = [this](ToolButton *item) { click(ui(w).DocToolbar1->widgetForAction(item)); };
    ui(w).Field1->setPlainText("first");
    // "first" is saved, then replaced by unsaved typing. This shows that Settings does not save,
    // while the later button does.
    w->saveOpenNote();
    ui(w).Field1->selectAll();
    typeText("typed, not saved");
    clickItem(ui(w).DocToolbar1->Settings);
    ASSERT_EQ(links.windows(), QStringList{"preferences"});
    EXPECT_EQ(links.requests[0].asking, w.get());
    // The argument carries the Unchanged pane value as a number, asking that the preferences pane
    // stay as it is.
    EXPECT_EQ(links.requests[0].argument, QString::number(int(WindowLinks::PreferencesPane::Unchanged)));
    EXPECT_EQ(store::decodeNoteBody(testenv::readFile(store::noteBodyPath("1")))->first().text, "first");
    // The flexible space does nothing; iPod Transfer saves first.
    ui(w).DocToolbar1->ToolItem2->trigger();
    // The second request's button saves before asking, so the body file now holds the typed text.
    clickItem(ui(w).DocToolbar1->iPodTransfer);
    EXPECT_EQ(links.windows(), (QStringList{"preferences", "ipod"}));
    EXPECT_EQ(links.requests[1].asking, w.get());
    EXPECT_EQ(store::decodeNoteBody(testenv::readFile(store::noteBodyPath("1")))->first().text, "typed, not saved");
}

// Each command of the window is bound once, to an item or a button that
// exists: a second binding or a missing item is reported as the window is made.
class WindowMaking : public MainWindowTest
{
protected:
    // Start::ByTest leaves the window unmade, so the test can install its message handler before
    // calling start().
    WindowMaking() : MainWindowTest(Start::ByTest) {}
    // The list is static because the handler is a captureless lambda that cannot reach the
    // fixture. The test clears it before use.
    static QStringList &faults()
    {
        static QStringList said;
        return said;
    }
};

TEST_F(WindowMaking, EveryCommandIsBoundOnceToAnItemOrButtonThatExists)
{
    faults().clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            // Only critical messages that mention "window command" are kept, which are the reports
            // of a duplicate or missing binding. Every other message is dropped while this handler
            // is installed.
            if (type == QtCriticalMsg && text.contains(QStringLiteral("window command")))
                faults() << text;
        });
    w = start();
    // The previous handler goes back right after start(), so only messages from making the window
    // are collected.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(faults().isEmpty()) << faults().join(QLatin1Char('\n')).toStdString();
}

} // namespace
