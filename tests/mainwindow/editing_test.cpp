// Editing in the real main window: the editor's events and the timers they
// drive, undo and redo through the level files (also ones the history did
// not write whole), Ctrl+Z and Ctrl+Shift+Z.
#include "mainwindow/window/EditMenus.h"
#include "support/MainWindowFixture.h"

#include "mainwindow/note/EditorSelection.h"
#include "mainwindow/note/EditorUndo.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/note/NoteEditor.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/fonts/DocFonts.h"
#include "mainwindow/style/StyleBar.h"
#include "mainwindow/window/StatisticsLink.h"
#include "mainwindow/window/WindowViews.h"
#include "store/SettingsFile.h"
#include "support/RecordingWindowLinks.h"
#include "platform/AtomicFile.h"
#include "platform/MenuItems.h"
#include "platform/Menus.h"
#include "platform/WindowCommands.h"
#include "store/EditorText.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>
#include "support/Eventually.h"
#include "support/FileRights.h"
#include "support/FileSizeLimit.h"
#include "support/MainWindowUi.h"

#include <optional>

#include <sys/stat.h>

using mainwindow::note::EditorSelection;
using mainwindow::note::OpenNote;

namespace {

class EditorEvents : public MainWindowTest
{
protected:
    EditorEvents() : MainWindowTest(Start::ShownOverTwoNotes) {}
};

TEST_F(EditorEvents, LoadingANoteLeavesLevelZeroAndArmsNoSnapshot)
{
    EXPECT_EQ(text(), "plain bold");
    EXPECT_EQ(levelCount(), 1);
    EXPECT_EQ(w->openNote().undo().currentLevel(), 0);
    EXPECT_EQ(ui(w).mUndoBackupTimer->mode(), platform::Timer::Off);
    EXPECT_FALSE(enabled("EditUndo"));
    EXPECT_FALSE(enabled("EditRedo"));

    clickRow(*w, 1);
    EXPECT_EQ(text(), "second note");
    EXPECT_EQ(levelCount(), 1);
    EXPECT_EQ(ui(w).mUndoBackupTimer->mode(), platform::Timer::Off);
}

TEST_F(EditorEvents, TypingArmsOneSnapshotThatTheTickTakes)
{
    typeText("abc");
    EXPECT_EQ(ui(w).mUndoBackupTimer->mode(), platform::Timer::Multiple);
    EXPECT_EQ(ui(w).mUndoBackupTimer->period(), 450);
    EXPECT_EQ(levelCount(), 1); // no level per keystroke
    waitForSnapshot();
    EXPECT_EQ(levelCount(), 2);
    EXPECT_EQ(ui(w).mUndoBackupTimer->mode(), platform::Timer::Off);
    EXPECT_TRUE(enabled("EditUndo"));
    EXPECT_FALSE(enabled("EditRedo"));

    // A tick while a note loads takes nothing and keeps the timer running.
    typeText("d");
    {
        const OpenNote::ProgramEdit load = w->openNote().programEdit(OpenNote::EditKind::Load);
        QSignalSpy tick(ui(w).mUndoBackupTimer, &platform::Timer::fired);
        ASSERT_TRUE(tick.wait(2000));
        EXPECT_EQ(levelCount(), 2);
        EXPECT_EQ(ui(w).mUndoBackupTimer->mode(), platform::Timer::Multiple);
    }
}

TEST_F(EditorEvents, ANoteOpenedRightAfterTypingStartsWithOneLevel)
{
    // The typing's snapshot belonged to the note left (saved as it went):
    // none is taken of the next note, so Undo has nothing to show there.
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"switching", [&] { clickRow(*w, 1); }},
        {"deleting", [&] { click(ui(w).DocToolbar1->widgetForAction(ui(w).DocToolbar1->DeleteNote)); }},
    };
    w->editedSettings().showconfirmdialog = false; // the toolbar's Delete deletes without asking
    for (const auto &[name, leave] : ways) {
        SCOPED_TRACE(name);
        typeText("x");
        ASSERT_EQ(ui(w).mUndoBackupTimer->mode(), platform::Timer::Multiple);
        leave();
        EXPECT_EQ(ui(w).mUndoBackupTimer->mode(), platform::Timer::Off);
        EXPECT_EQ(levelCount(), 1);
        EXPECT_FALSE(enabled("EditUndo"));
    }
}

TEST_F(EditorEvents, StyleChangesAndUndoArmNoTypingSnapshot)
{
    select(0, 5);
    ui(w).cBoldBox->click();
    EXPECT_EQ(ui(w).mUndoBackupTimer->mode(), platform::Timer::Off);
    EXPECT_EQ(levelCount(), 2); // the button's own snapshot
    w->openNote().undoEdit();
    EXPECT_EQ(ui(w).mUndoBackupTimer->mode(), platform::Timer::Off);
    EXPECT_EQ(w->openNote().undo().currentLevel(), 1);
}

TEST_F(EditorEvents, EverySelectionMoveRearmsTheStyleCheck)
{
    QTextCursor end = ui(w).Field1->textCursor();
    end.movePosition(QTextCursor::End);
    ui(w).Field1->setTextCursor(end);
    QCoreApplication::processEvents();
    ui(w).tStyleCheckTimer->setMode(platform::Timer::Off);
    // Select All with the caret already at the end moves only the anchor.
    ui(w).Field1->selectAll();
    EXPECT_EQ(ui(w).tStyleCheckTimer->mode(), platform::Timer::Single);
    EXPECT_TRUE(ui(w).tStyleCheckTimer->isActive());
}

TEST_F(EditorEvents, TheMouseDownKeepsTheSelectionBeforeTheClick)
{
    select(2, 7);
    QTest::mousePress(ui(w).Field1->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(ui(w).Field1->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(ui(w).Field1->textCursor().selectionStart(), 0); // the click still moved the caret
    EXPECT_FALSE(ui(w).Field1->textCursor().hasSelection());
    // The contextual menu, over another control, puts back the selection
    // the mouse-down kept.
    const QPoint at(3, 3);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, ui(w).Rectangle1->mapToGlobal(at));
    QApplication::sendEvent(ui(w).Rectangle1, &menuEvent);
    QMenu *menu = shownContextualMenu();
    ASSERT_NE(menu, nullptr);
    menu->close();
    EXPECT_EQ(ui(w).Field1->textCursor().selectionStart(), 2);
    EXPECT_EQ(ui(w).Field1->textCursor().selectionEnd(), 7);
}

TEST_F(EditorEvents, ALongNoteShowsItsCaretWhereverItStands)
{
    store::StyledText runs(1);
    for (int i = 0; i < 2000; ++i)
        runs[0].text += QStringLiteral("paragraph %1 of a long note\r").arg(i);
    ASSERT_TRUE(store::writeNoteBodyFile("2", runs));
    clickRow(*w, 1);
    for (const QString &caret : {QStringLiteral(""), QStringLiteral("30000"), QStringLiteral("0")}) {
        SCOPED_TRACE(caret.toStdString());
        w->openNote().placeCaret(caret);
        EXPECT_TRUE(ui(w).Field1->viewport()->rect().contains(ui(w).Field1->cursorRect().center()));
    }
    EXPECT_EQ(ui(w).Field1->textCursor().position(), 0);
    EditorSelection{int(text().size()) - 5, 2}.applyTo(*ui(w).Field1); // as Undo puts a selection back
    EXPECT_TRUE(ui(w).Field1->viewport()->rect().contains(ui(w).Field1->cursorRect().center()));
}

// Opening a long note lays it out only once its caret is in: the stored
// caret, near the end, stands in view, and the whole text is laid out in the
// editor's width as the events that follow come in.
TEST_F(EditorEvents, ALongNoteOpensWithItsStoredCaretInView)
{
    store::StyledText runs(1);
    for (int i = 0; i < 2000; ++i)
        runs[0].text += QStringLiteral("paragraph %1 of a long note\r").arg(i);
    ASSERT_TRUE(store::writeNoteBodyFile("2", runs));
    const QSizeF page = ui(w).Field1->document()->pageSize();
    ui(w).ListBox1->setCell(1, store::NoteRow::Caret, QStringLiteral("50000"));
    clickRow(*w, 1);
    EXPECT_EQ(ui(w).Field1->textCursor().position(), 50000);
    EXPECT_EQ(ui(w).Field1->document()->pageSize(), page);
    EXPECT_TRUE(ui(w).Field1->viewport()->rect().contains(ui(w).Field1->cursorRect().center()));
    EXPECT_EVENTUALLY(ui(w).Field1->document()->documentLayout()->documentSize().height() > 2000 * 10);
}

// The first undo level of a note just opened holds exactly the text the
// editor shows, whether it is written straight from the note's file or from
// the runs worked out for the editor: body files as the encoder writes them,
// and ones it would write otherwise, or whose runs the editor changes.
TEST_F(EditorEvents, TheFirstLevelOfAnOpenedNoteIsWhatTheEditorShows)
{
    const auto record = [](const QByteArray &font, const QByteArray &text, char bold = 0, char colourByte = 0) {
        QByteArray r = QByteArray::fromHex("000000" "000C" "00102030" "00000000");
        r[0] = bold;
        r[5] = colourByte;
        r[12] = char(font.size());
        return r + font + '\0' + text + '\0';
    };
    const QByteArray serif = "Serif Test";
    struct Case
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"as the encoder writes", record(serif, "one\r") + record(serif, "two caf\xC3\xA9", 1)},
        {"a flag byte of 2", record(serif, "one") + record(serif, "two", 2)},
        {"the colour's first byte set", record(serif, "one", 0, 7)},
        {"malformed UTF-8", record(serif, "bad \xC3 text")},
        {"a byte order mark", record(serif, "\xEF\xBB\xBFtext")},
        {"runs of one style in a row", record(serif, "one") + record(serif, "two")},
        {"a break at a run's start", record(serif, "one") + record(serif, "\rtwo", 1)},
        {"a line feed", record(serif, "one\ntwo")},
        {"an empty run", record(serif, "one") + record(serif, "", 1)},
        {"the system font", record("System", "one")},
    };
    const QString path = store::noteBodyPath(QStringLiteral("2"));
    for (const Case &c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        file.close();
        clickRow(*w, 1);
        ASSERT_FALSE(text().isEmpty()) << c.what;
        settleWrites();
        QFile level(undoFolder() + "/0");
        ASSERT_TRUE(level.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_EQ(level.readAll(), store::encodeNoteBody(store::styledTextOf(*ui(w).Field1->document()))) << c.what;
    }
}

class UndoInTheWindow : public MainWindowTest
{
protected:
    explicit UndoInTheWindow(Start start = Start::ShownOverTwoNotes) : MainWindowTest(start) {}

    // Types each piece at the end of the open note's text, pausing after
    // each until its undo snapshot is taken (the pause made short).
    void typeWithPauses(const QStringList &pieces)
    {
        ui(w).mUndoBackupTimer->setPeriod(20);
        ui(w).Field1->setFocus();
        ui(w).Field1->moveCursor(QTextCursor::End);
        for (const QString &piece : pieces) {
            typeText(piece);
            waitForSnapshot();
        }
    }
    // The text the note's file holds.
    static QString savedText(const char *number)
    {
        const std::optional<store::StyledText> runs = store::readOwnNoteBodyFile(store::noteBodyPath(number));
        return runs ? store::plainTextOf(*runs) : QStringLiteral("<not read>");
    }
};

TEST_F(UndoInTheWindow, CtrlZRightAfterTypingKeepsTheTypingForRedo)
{
    QTextCursor end = ui(w).Field1->textCursor();
    end.movePosition(QTextCursor::End);
    ui(w).Field1->setTextCursor(end);
    typeText(" more");
    ASSERT_EQ(text(), "plain bold more");
    // Within the 450 ms: the waiting snapshot counts, so Undo is enabled.
    EXPECT_TRUE(enabled("EditUndo"));
    EXPECT_FALSE(enabled("EditRedo"));
    QTest::keyClick(ui(w).Field1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "plain bold");
    EXPECT_EQ(w->openNote().undo().currentLevel(), 1);
    EXPECT_EQ(ui(w).mUndoBackupTimer->mode(), platform::Timer::Off); // no late tick snapshots the undone text
    QTest::keyClick(ui(w).Field1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text(), "plain bold more");
    EXPECT_EQ(w->openNote().undo().currentLevel(), 0);
    EXPECT_EQ(ui(w).Field1->textCursor().position(), 15); // the caret saved with that level

    // Typing after an Undo: Redo takes the typing's snapshot first, which
    // drops the newer levels, so it changes nothing; Undo goes back before it.
    QTest::keyClick(ui(w).Field1, Qt::Key_Z, Qt::ControlModifier);
    typeText("!");
    QTest::keyClick(ui(w).Field1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text(), "!plain bold"); // typed at the caret of the level undone to
    QTest::keyClick(ui(w).Field1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "plain bold");
}

TEST_F(UndoInTheWindow, CtrlZFromTheSearchBoxUndoesTheNote)
{
    typeText("x");
    ui(w).eFindField->setFocus();
    QTest::keyClick(ui(w).eFindField, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "plain bold");
}

TEST_F(UndoInTheWindow, NineUndosReachTheOldestLevelAndRestoreEachCaret)
{
    ui(w).mUndoBackupTimer->setPeriod(20); // ten snapshots: a shorter pause before each
    for (int k = 1; k <= 10; ++k) {
        QTextCursor c = ui(w).Field1->textCursor();
        c.movePosition(QTextCursor::End);
        ui(w).Field1->setTextCursor(c);
        typeText(QString::number(k % 10));
        select(k, k + 1); // each level with a caret of its own
        waitForSnapshot();
    }
    ASSERT_EQ(levelCount(), 10);
    for (int k = 1; k <= 9; ++k) {
        w->openNote().undoEdit();
        EXPECT_EQ(w->openNote().undo().currentLevel(), k);
        EXPECT_EQ(ui(w).Field1->textCursor().selectionStart(), 10 - k);
        EXPECT_EQ(ui(w).Field1->textCursor().selectionEnd(), 11 - k);
    }
    EXPECT_EQ(text(), "plain bold1"); // the first snapshot of the ten typed
    EXPECT_FALSE(enabled("EditUndo"));
    w->openNote().undoEdit(); // a tenth does nothing
    EXPECT_EQ(w->openNote().undo().currentLevel(), 9);
    EXPECT_TRUE(enabled("EditRedo"));

    // A snapshot here drops the newer levels.
    typeText("!");
    waitForSnapshot();
    EXPECT_EQ(w->openNote().undo().currentLevel(), 0);
    EXPECT_EQ(levelCount(), 2);
    EXPECT_FALSE(enabled("EditRedo"));
}

TEST_F(UndoInTheWindow, RedoAtLevelZeroAndAMissingFolderDoNothing)
{
    w->openNote().redoEdit();
    EXPECT_EQ(text(), "plain bold");
    typeText("a");
    waitForSnapshot();
    QDir(undoFolder()).removeRecursively();
    EXPECT_FALSE(enabled("EditUndo"));
    EXPECT_FALSE(enabled("EditRedo"));
    w->openNote().undoEdit();
    EXPECT_EQ(text(), "aplain bold");
}

TEST_F(UndoInTheWindow, ADamagedLevelKeepsTheTextAndSaysNothing)
{
    typeText("a");
    waitForSnapshot();
    QFile level(undoFolder() + "/1");
    ASSERT_TRUE(level.open(QIODevice::ReadWrite));
    const QByteArray bytes = level.readAll();
    level.resize(bytes.size() - 3);
    level.close();
    w->openNote().undoEdit();
    EXPECT_EQ(text(), "aplain bold");
    EXPECT_EQ(w->openNote().undo().currentLevel(), 0);
    EXPECT_TRUE(services().messages.isEmpty());
}

// A folder, a FIFO or a link to a folder in the place of the level before
// the one shown: Undo, by its key or from the Edit menu, leaves the text and
// the level shown as they are, and the note left keeps all that was typed.
TEST_F(UndoInTheWindow, ALevelThatIsNoFileLeavesTheNoteAsItIs)
{
    const QString level1 = undoFolder() + "/1";
    const QString aside = testenv::home() + "/aside";
    const struct
    {
        const char *what;
        std::function<void()> put;
        bool fromTheMenu; // Edit > Undo by the mouse, else Ctrl+Z
    } cases[] = {
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(level1 + "/inside")); }, false},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(level1).constData(), 0600), 0); }, true},
        {"a link to a folder",
         [&] {
             ASSERT_TRUE(QDir().mkpath(aside));
             ASSERT_TRUE(QFile::link(aside, level1));
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        clickRow(*w, 0);
        typeWithPauses({" AAA", " BBB", " CCC", " DDD"});
        const QString typed = text();
        ASSERT_TRUE(typed.startsWith("plain bold") && typed.endsWith(" AAA BBB CCC DDD")) << typed.toStdString();
        ASSERT_TRUE(QFile::remove(level1));
        c.put();
        if (c.fromTheMenu)
            chooseFromMenuBar("MenuEdit", "EditUndo");
        else
            QTest::keyClick(ui(w).Field1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(text(), typed);
        EXPECT_EQ(w->openNote().undo().currentLevel(), 0);
        clickRow(*w, 1);
        EXPECT_EQ(w->openNote().number(), 2);
        EXPECT_EQ(savedText("1"), typed);
        QFile::remove(level1);
        QDir(level1).removeRecursively();
        QDir(aside).removeRecursively();
    }
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join('\n').toStdString();
}

// Files the history never wrote under the names of older levels (here copies
// of the other note's body): Undo goes back through the levels it wrote and
// no further, and the note left holds its own text, never the other note's.
TEST_F(UndoInTheWindow, UndoNeverShowsFilesTheHistoryDidNotWrite)
{
    typeWithPauses({" AAA", " BBB"});
    const QByteArray otherNote = testenv::readFile(store::noteBodyPath("2"));
    for (int level = 3; level <= 9; ++level)
        testenv::writeFile(undoFolder() + "/" + QString::number(level), otherNote);
    for (int k = 0; k < 4; ++k)
        QTest::keyClick(ui(w).Field1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), "plain bold");
    EXPECT_EQ(w->openNote().undo().currentLevel(), 2);
    clickRow(*w, 1);
    EXPECT_EQ(w->openNote().number(), 2);
    EXPECT_EQ(savedText("1"), "plain bold");
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join('\n').toStdString();
}

class UndoOverFailedLevelWrites : public UndoInTheWindow
{
protected:
    UndoOverFailedLevelWrites() : UndoInTheWindow(Start::ByTest) {}
};

// The level writes fail while the user types on: the undo folder turns
// read-only (a permission fix-up), or there is no room for the newest level
// while the older ones move up. Undo then leaves the text as it is: it shows
// no file left from before the failure, and never leaves the newest text
// where no level holds it for Redo. The note left keeps all that was typed,
// with no message.
TEST_F(UndoOverFailedLevelWrites, UndoShowsNoLevelThatWasNotWrittenWhole)
{
    const struct
    {
        const char *what;
        bool readOnly; // else no room
        QStringList before, during;
    } cases[] = {
        {"a read-only undo folder", true, {" AAA", " BBB"}, {" CCC", " DDD"}},
        {"no room for the newest level", false, {" AAA", " BBB", " CCC"}, {" DDD"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        w.reset();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(writeTwoNotes());
        // Put down before the window starts, so that the thread its undo
        // levels are written on starts without them too.
        const testenv::WithoutRootFileRights asUser;
        platform::setApplicationMenuBar(shell::Menu());
        w = start();
        ASSERT_NO_FATAL_FAILURE(showInFront());
        // The typing is saved when the note is left, not while writes fail.
        w->openNote().typingPauseTimer()->setPeriod(60000);
        typeWithPauses(c.before);
        const QByteArray undo = QFile::encodeName(undoFolder());
        {
            std::optional<testenv::FileSizeLimit> full;
            if (c.readOnly)
                ASSERT_EQ(::chmod(undo.constData(), 0500), 0);
            else
                ASSERT_TRUE(full.emplace(0).active());
            typeWithPauses(c.during);
        }
        const QString typed = "plain bold AAA BBB CCC DDD";
        ASSERT_EQ(text(), typed);
        QTest::keyClick(ui(w).Field1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(text(), typed);
        QTest::keyClick(ui(w).Field1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(text(), typed);
        clickRow(*w, 1);
        EXPECT_EQ(w->openNote().number(), 2);
        EXPECT_EQ(savedText("1"), typed);
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join('\n').toStdString();
        ASSERT_EQ(::chmod(undo.constData(), 0700), 0);
        w.reset();
    }
}

// A note whose file the editor reads differently from how it is stored:
// "\r\n" and "\n" breaks, a break at the start of a run of another style,
// styles coming back, a run of no text, a line separator the editor turns
// into a break.
class LoadedLevel : public MainWindowTest, public ::testing::WithParamInterface<bool>
{
protected:
    LoadedLevel() : MainWindowTest(Start::ShownOverTwoNotes) {}
    store::StyledText firstNote() const override
    {
        store::StyledText runs(5);
        runs[0].text = "one\r\ntwo";
        runs[0].bold = true;
        runs[1].text = "\nthree\n";
        runs[1].size = 9;
        runs[1].font = "System";
        runs[2].text = "";
        runs[2].italic = true;
        runs[3].text = GetParam() ? QString("four") + QChar(QChar::LineSeparator) + "five" : QString("four");
        runs[3].bold = true;
        runs[4].text = "\r";
        runs[4].color = store::rgb(200, 0, 0);
        return runs;
    }
};

TEST_P(LoadedLevel, LevelZeroHoldsWhatTheEditorHolds)
{
    settleWrites();
    const std::optional<QByteArray> level = platform::readWholeFile(undoFolder() + "/0");
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(*level, store::encodeNoteBody(store::styledTextOf(*ui(w).Field1->document())));
    EXPECT_EQ(ui(w).Field1->document()->blockCount(), 5);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutALineSeparator, LoadedLevel, ::testing::Bool());

// The open note on an editor of its own, with no window around it: what the
// user types reaches the note's body file, and arms the undo snapshot that
// its own timer takes, through the note's own hold on its editor.
class LoneNoteHost : public mainwindow::note::OpenNoteHost
{
public:
    bool namesFollowText() const override { return false; }
    std::optional<size_t> findNoteRow(qint64) const override { return std::nullopt; }
    void setCell(int, int, const QString &) override {}
    bool pauseMaySave() const override { return true; }
};

TEST(OpenNoteAlone, TypingIsSavedAfterThePauseAndSnapshotWhenTheTypingRests)
{
    QDir(editing::UndoFolder::path(platform::temporaryFolder())).removeRecursively();
    ASSERT_TRUE(store::writeNoteBodyFile("7", {store::StyleRun{false, false, false, 12, 0, "", "old"}}));
    RecordingServices::get().messages.clear();
    const mainwindow::fonts::DocFonts fonts;
    mainwindow::note::NoteEditor editor;
    LoneNoteHost host;
    platform::MenuItem undo(QStringLiteral("Undo")), redo(QStringLiteral("Redo"));
    platform::MenuItems menu;
    menu.editUndo = &undo;
    menu.editRedo = &redo;
    platform::WindowCommands commands;
    OpenNote note(editor, fonts, host, commands, menu);
    note.open({7, {}, {}, false});
    note.watchEdits();
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.setFocus();

    QTest::keyClicks(&editor, " new");
    platform::Timer &snapshot = note.undoSnapshotTimer();
    EXPECT_EQ(snapshot.mode(), platform::Timer::Multiple);
    EXPECT_EQ(snapshot.period(), 450);
    auto saved = [] {
        const std::optional<store::StyledText> runs = store::readOwnNoteBodyFile(store::noteBodyPath("7"));
        return runs ? store::plainTextOf(*runs) : QString();
    };
    EXPECT_EVENTUALLY_EQ(saved(), "old new");
    EXPECT_EVENTUALLY_EQ(snapshot.mode(), platform::Timer::Off);
    note.waitForWrites();
    EXPECT_TRUE(note.undo().history().levelExists(0));
    EXPECT_TRUE(RecordingServices::get().messages.empty());
}

// ---- a part gone before its controls ----

// The controls a part works on, and the window's commands, may outlive it:
// once it is gone, no tick of a timer it set and no item it bound reaches
// it. Each test arms the part's timers, lets the part go, runs the event loop
// past the timers' periods (what is tried is that they stay silent) and runs
// the part's items as the window's table does, with the menu-enabling pass.
// What the style bar and the statistics link ask of the window: nothing
// comes of it.
class StandInWindow : public mainwindow::style::SelectionColorChooser,
                      public mainwindow::window::StatisticsView
{
public:
    void chooseSelectionColor() override {}
    QWidget &viewWindow() override { return m_window; }
    void statisticsClosed() override {}

private:
    QWidget m_window;
};

class PartGoneFirst : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shell::installSharedParts();
        QDir(editing::UndoFolder::path(platform::temporaryFolder())).removeRecursively();
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        editor.setFocus();
    }
    static const platform::MenuItems &menu() { return platform::sharedMenuBar()->items(); }
    void nothingReachesThePart(std::initializer_list<platform::Timer *> timers,
                               std::initializer_list<platform::MenuItem *> items)
    {
        int longest = 0;
        for (platform::Timer *timer : timers) {
            EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
            longest = std::max(longest, timer->period());
        }
        QTest::qWait(longest + 200);
        commands.showStates();
        for (platform::MenuItem *item : items)
            EXPECT_FALSE(commands.run(item)) << item->text().toStdString();
    }

    const mainwindow::fonts::DocFonts fonts;
    mainwindow::note::NoteEditor editor;
    LoneNoteHost host;
    StandInWindow window;
    platform::WindowCommands commands;
};

TEST_F(PartGoneFirst, TheOpenNote)
{
    ASSERT_TRUE(store::writeNoteBodyFile("7", {store::StyleRun{false, false, false, 12, 0, "", "old"}}));
    auto note = std::make_unique<OpenNote>(editor, fonts, host, commands, menu());
    note->open({7, {}, {}, false});
    note->watchEdits();
    QTest::keyClicks(&editor, " new");
    platform::Timer &pause = *note->typingPauseTimer();
    platform::Timer &snapshot = note->undoSnapshotTimer();
    ASSERT_TRUE(pause.isActive());
    ASSERT_TRUE(snapshot.isActive());

    note.reset();
    nothingReachesThePart({&pause, &snapshot}, {menu().editUndo, menu().editRedo});
    EXPECT_EQ(editor.toPlainText(), "old new");
}

TEST_F(PartGoneFirst, TheStyleBar)
{
    QComboBox sizeBox, fontBox;
    sizeBox.setEditable(true);
    fontBox.setEditable(true);
    mainwindow::controls::BevelButton bold, italic, underline;
    mainwindow::controls::RectangleControl swatch;
    platform::Timer readOut(nullptr, 100);
    store::SavedSettings settings;
    OpenNote note(editor, fonts, host, commands, menu());
    auto bar = std::make_unique<mainwindow::style::StyleBar>(
        mainwindow::style::StyleBar::Controls{editor, sizeBox, fontBox, bold, italic, underline, swatch, readOut},
        settings, note, window, menu(), commands);
    editor.setPlainText("styled");
    editor.selectAll(); // arms the read-out
    ASSERT_TRUE(readOut.isActive());
    // The swatch's Color menu, up when the style bar goes, then closed.
    swatch.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&swatch));
    QTest::mousePress(&swatch, Qt::LeftButton);
    auto *colors = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(colors, nullptr);

    bar.reset();
    colors->close();
    const platform::MenuItems &m = menu();
    nothingReachesThePart({&readOut}, {m.styleBold, m.plainText, m.fontName, m.size[0], m.sizeIncrease,
                                       m.favoriteColor[0], m.colorRed, m.otherColor, m.setToFavorite});
    EXPECT_FALSE(mainwindow::style::SelectionStyle::of(editor).bold);
}

TEST_F(PartGoneFirst, TheStatisticsLink)
{
    RecordingWindowLinks links;
    platform::MenuItem wordCount(QStringLiteral("Show Word Count"));
    platform::Timer recount(nullptr, 100);
    auto link = std::make_unique<mainwindow::window::StatisticsLink>(editor, recount, &wordCount, commands, window);
    ASSERT_TRUE(commands.run(&wordCount)); // the window shown, recounted on each tick
    ASSERT_TRUE(recount.isActive());

    link.reset();
    nothingReachesThePart({&recount}, {&wordCount});
    EXPECT_EQ(wordCount.text(), "Hide Word Count");
}

} // namespace
