// The search box, Search Again and the search across notes: selections,
// messages and beeps, the search state, and what the search leaves open and
// on disk.
#include "mainwindow/search/NoteSearch.h"
#include "mainwindow/note/EditorUndo.h"
#include "support/MainWindowFixture.h"

#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/controls/WindowControls.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/window/doc.h"
#include "platform/Folders.h"
#include "platform/Menus.h"
#include "shell/Menu.h"
#include "shell/SharedParts.h"
#include "store/NoteBody.h"
#include "store/NoteRow.h"
#include "support/RecordingServices.h"
#include "support/TestEnv.h"
#include "support/MainWindowUi.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using shell::Menu;
using store::NoteRow;

namespace {

struct Sel
{
    int start, length;
    bool operator==(const Sel &o) const { return start == o.start && length == o.length; }
};

void PrintTo(const Sel &s, std::ostream *os)
{
    *os << "(" << s.start << ", " << s.length << ")";
}

class Search : public MainWindowTest
{
protected:

    // Notes with these texts, in rows 0, 1, ...; the first is open.
    void notes(const QStringList &texts)
    {
        for (int i = 0; i < texts.size(); ++i) {
            if (i > 0)
                newNote();
            ui(w).Field1->setPlainText(texts[i]);
        }
        clickRow(*w, 0);
    }

    // A search from the box as the user starts one: a click into it, the
    // text typed over what it held, then Return.
    void box(const QString &text)
    {
        clickBox();
        QTest::keyClick(ui(w).eFindField, Qt::Key_A, Qt::ControlModifier); // Select All
        if (text.isEmpty())
            QTest::keyClick(ui(w).eFindField, Qt::Key_Delete);
        else
            QTest::keyClicks(ui(w).eFindField, text);
        ASSERT_EQ(ui(w).eFindField->text(), text);
        QTest::keyClick(ui(w).eFindField, Qt::Key_Return);
    }

    Sel selection() const
    {
        const QTextCursor c = ui(w).Field1->textCursor();
        return {c.selectionStart(), c.selectionEnd() - c.selectionStart()};
    }
    // Search Again by its key, wherever the focus is.
    void findAgain() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier); }
    int openRow() const { return int(ui(w).ListBox1->findNoteRow(int(w->openNote().number())).value_or(0)); }

    // A click into the search box, near its left end.
    void clickBox() { QTest::mouseClick(ui(w).eFindField, Qt::LeftButton, {}, QPoint(4, ui(w).eFindField->height() / 2)); }
    void clickArrow() { QTest::mouseClick(ui(w).searchpopup, Qt::LeftButton, {}, QPoint(5, 5)); }
    // A click into the editor, which takes the focus from the box.
    void clickEditor() { QTest::mouseClick(ui(w).Field1->viewport(), Qt::LeftButton, {}, QPoint(2, 2)); }
};

// One step of a search in the open note: from the box (Return) or Search
// Again, and what it shows.
struct Step
{
    const char *how; // "box" or "again"
    const char *what;
    int start, length; // the selection afterwards
    const char *message; // nullptr: none
    int beeps;           // beeps of this step
};

struct OpenNoteCase
{
    const char *text;
    std::vector<Step> steps;
};

TEST_F(Search, InTheOpenNote)
{
    const OpenNoteCase cases[] = {
        // Overlapping hits, one character on each time; then a miss, then from the start.
        {"aaa",
         {{"box", "aa", 0, 2, nullptr, 0},
          {"again", "", 1, 2, nullptr, 0},
          {"again", "", 1, 2, "Unable to find 'aa'", 1},
          {"again", "", 0, 2, nullptr, 0}}},
        // Return again with the same text (any case) steps on; a new text starts over.
        {"note NOTE note",
         {{"box", "note", 0, 4, nullptr, 0},
          {"box", "NOTE", 5, 4, nullptr, 0},
          {"box", "e N", 3, 3, nullptr, 0},
          {"box", "e n", 8, 3, nullptr, 0}}},
        // A miss from the box: a message without a beep, the selection kept.
        {"Hello World",
         {{"box", "world", 6, 5, nullptr, 0},
          {"box", "xyz", 6, 5, "Unable to find 'xyz'", 0},
          {"box", "", 6, 5, nullptr, 1}}},
        // A text that is nowhere: Search Again beeps first.
        {"abc",
         {{"box", "b", 1, 1, nullptr, 0},
          {"box", "q", 1, 1, "Unable to find 'q'", 0},
          {"again", "", 1, 1, "Unable to find 'q'", 1}}},
    };
    for (const OpenNoteCase &c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        w->editedSettings().findinallnotes = false;
        ui(w).Field1->setPlainText(c.text);
        QTextCursor start = ui(w).Field1->textCursor();
        start.setPosition(0);
        ui(w).Field1->setTextCursor(start);
        for (const Step &s : c.steps) {
            SCOPED_TRACE(std::string(s.how) + " " + s.what);
            services().messages.clear();
            const int beepsBefore = services().beeps;
            if (QByteArray(s.how) == "box")
                box(QString::fromUtf8(s.what));
            else
                findAgain();
            EXPECT_EQ(selection(), (Sel{s.start, s.length}));
            EXPECT_EQ(services().messages, s.message ? QStringList{s.message} : QStringList{});
            EXPECT_EQ(services().beeps - beepsBefore, s.beeps);
        }
    }
}

TEST_F(Search, TheBoxPlaceholderAndScopeArrow)
{
    activate();
    EXPECT_EQ(ui(w).eFindField->text(), "Search...");
    EXPECT_FALSE(ui(w).searchpopup->isEnabled());
    clickBox();
    EXPECT_TRUE(ui(w).eFindField->text().isEmpty());
    EXPECT_EQ(ui(w).eFindField->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_TRUE(ui(w).searchpopup->isEnabled());
    clickEditor();
    EXPECT_EQ(ui(w).eFindField->text(), "Search...");
    EXPECT_EQ(ui(w).eFindField->palette().color(QPalette::Text), QColor(100, 100, 100));
    EXPECT_FALSE(ui(w).searchpopup->isEnabled());

    // The placeholder typed in any case is taken for it; other text is selected.
    ui(w).eFindField->setText("SEARCH...");
    clickBox();
    EXPECT_TRUE(ui(w).eFindField->text().isEmpty());
    ui(w).eFindField->setText("kept");
    clickEditor();
    EXPECT_EQ(ui(w).eFindField->text(), "kept");
    clickBox();
    EXPECT_EQ(ui(w).eFindField->selectedText(), "kept");

    // After a search the editor has the focus.
    ui(w).Field1->setPlainText("some kept text, kept");
    QTest::keyClick(ui(w).eFindField, Qt::Key_Enter);
    EXPECT_EQ(selection(), (Sel{5, 4}));
    EXPECT_EQ(QApplication::focusWidget(), ui(w).Field1);

    // The scope arrow ticks the scope in use; the items change it, nothing
    // else: Search Again goes on after the hit.
    for (bool all : {false, true}) {
        w->editedSettings().findinallnotes = all;
        clickBox();
        clickArrow();
        QWidget *popup = QApplication::activePopupWidget();
        EXPECT_NE(popup, nullptr);
        if (popup)
            popup->close();
        EXPECT_EQ(testenv::menuItem(Menu(), "SearchInAllNotes")->isChecked(), all);
        EXPECT_EQ(testenv::menuItem(Menu(), "SearchInThisNote")->isChecked(), !all);
    }
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), "SearchInThisNote"));
    EXPECT_FALSE(w->editedSettings().findinallnotes);
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), "SearchInAllNotes"));
    EXPECT_TRUE(w->editedSettings().findinallnotes);
    findAgain();
    EXPECT_EQ(selection(), (Sel{16, 4}));
}

// The scope as the mouse reaches it: a click into the box, then on its arrow.
TEST_F(Search, ClickingIntoTheBoxThenOnItsArrowChoosesTheScope)
{
    activate();
    w->editedSettings().findinallnotes = false;
    // A search that found "one" first, then the box emptied.
    ui(w).Field1->setPlainText("one two one");
    clickBox();
    QTest::keyClicks(ui(w).eFindField, "one");
    QTest::keyClick(ui(w).eFindField, Qt::Key_Return);
    ASSERT_EQ(selection(), (Sel{0, 3}));
    clickBox();
    QTest::keyClick(ui(w).eFindField, Qt::Key_Delete);
    ASSERT_EQ(QApplication::focusWidget(), ui(w).eFindField);
    ASSERT_TRUE(ui(w).searchpopup->isEnabled());
    for (const bool all : {true, false}) {
        SCOPED_TRACE(all ? "to all notes" : "to this note");
        QTest::mouseClick(ui(w).searchpopup, Qt::LeftButton, {}, QPoint(5, 5));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // The box keeps the focus, black and with its arrow, while its menu is up.
        EXPECT_EQ(QApplication::focusWidget(), ui(w).eFindField);
        EXPECT_TRUE(ui(w).searchpopup->isEnabled());
        EXPECT_EQ(ui(w).eFindField->text(), "");
        QStringList entries;
        QAction *chosen = nullptr;
        for (QAction *a : menu->actions()) {
            entries << a->text() + (a->isChecked() ? " (ticked)" : "");
            if (a->text() == (all ? "Search In All Notes" : "Search This Note"))
                chosen = a;
        }
        EXPECT_EQ(entries, all ? QStringList({"Search This Note (ticked)", "Search In All Notes"})
                               : QStringList({"Search This Note", "Search In All Notes (ticked)"}));
        ASSERT_NE(chosen, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(w->editedSettings().findinallnotes, all);
        EXPECT_EQ(QApplication::focusWidget(), ui(w).eFindField);
    }
    findAgain(); // from after the first hit still
    EXPECT_EQ(selection(), (Sel{8, 3}));
}

// The scope arrow is greyed until the box has the focus: a click on it
// while the box has none only brings the focus in, as a click on the box
// does; once the box has the focus, by a click or by Find, a click opens it.
TEST_F(Search, TheScopeArrowOpensOnlyOnceTheBoxHasTheFocus)
{
    activate();
    const struct
    {
        const char *what;
        std::function<void()> before;
        bool opens;
    } cases[] = {
        {"first click, on the arrow", [] {}, false},
        {"after a click on the arrow", [this] { clickArrow(); }, true},
        {"after a click in the box", [this] { clickBox(); }, true},
        {"after Find", [this] { QTest::keyClick(ui(w).Field1, Qt::Key_F, Qt::ControlModifier); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ui(w).Field1->setFocus();
        ASSERT_FALSE(ui(w).searchpopup->isEnabled());
        c.before();
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        clickArrow();
        QWidget *popup = QApplication::activePopupWidget();
        EXPECT_EQ(popup != nullptr, c.opens);
        if (popup)
            popup->close();
        EXPECT_EQ(QApplication::focusWidget(), ui(w).eFindField);
        EXPECT_TRUE(ui(w).searchpopup->isEnabled());
        EXPECT_EQ(ui(w).eFindField->text(), "");
    }
}

// The click that brings the focus into the box selects an earlier search
// text, as Tab does, so typing replaces it; a later click places the caret.
TEST_F(Search, TheClickThatBringsTheFocusSelectsTheEarlierSearchText)
{
    activate();
    w->editedSettings().findinallnotes = false;
    ui(w).Field1->setPlainText("one two one");
    clickBox();
    QTest::keyClicks(ui(w).eFindField, "two");
    QTest::keyClick(ui(w).eFindField, Qt::Key_Return);
    ASSERT_EQ(selection(), (Sel{4, 3}));
    ASSERT_EQ(QApplication::focusWidget(), ui(w).Field1);
    ASSERT_EQ(ui(w).eFindField->text(), "two");

    clickBox();
    EXPECT_EQ(ui(w).eFindField->selectedText(), "two");
    QTest::keyClicks(ui(w).eFindField, "one");
    EXPECT_EQ(ui(w).eFindField->text(), "one");
    QTest::keyClick(ui(w).eFindField, Qt::Key_Return);
    EXPECT_EQ(selection(), (Sel{0, 3}));

    clickBox();
    EXPECT_EQ(ui(w).eFindField->selectedText(), "one");
    clickBox(); // the box has the focus now
    EXPECT_FALSE(ui(w).eFindField->hasSelectedText());
    EXPECT_EQ(ui(w).eFindField->cursorPosition(), 0);
}

TEST_F(Search, SearchAgainWaitsForAHit)
{
    ui(w).Field1->setPlainText("abc");
    w->editedSettings().findinallnotes = false;
    box("zzz");
    testenv::menuItem(Menu(), "EditFindAgain")->setEnabled(false); // as built
    EXPECT_FALSE(enabled("EditFindAgain"));
    box("b");
    EXPECT_TRUE(enabled("EditFindAgain"));
}

TEST_F(Search, AcrossNotesOpensTheNoteOfTheHit)
{
    notes({"zero", "one x", "two", "three x", "four"});
    w->editedSettings().findinallnotes = true;
    box("X");
    EXPECT_EQ(openRow(), 1);
    EXPECT_EQ(ui(w).Field1->toPlainText(), "one x");
    EXPECT_EQ(selection(), (Sel{4, 1}));

    findAgain(); // on from the hit: its note and the position after it
    EXPECT_EQ(openRow(), 3);
    EXPECT_EQ(selection(), (Sel{6, 1}));

    // Nothing after that: a beep, the message, the last row's note open.
    services().messages.clear();
    findAgain();
    EXPECT_EQ(services().beeps, 1);
    EXPECT_EQ(services().messages, QStringList{"Unable to find 'X'"});
    EXPECT_EQ(openRow(), 4);
    // The search starts over: from the start of row 0.
    findAgain();
    EXPECT_EQ(openRow(), 1);
    EXPECT_EQ(selection(), (Sel{4, 1}));
    clickRow(*w, 4);

    // A new text starts at row 0 whichever note is open; the open note is
    // searched as it stands and saved when the search leaves it.
    ui(w).Field1->setPlainText("four, now with y");
    box("y");
    EXPECT_EQ(openRow(), 4);
    EXPECT_EQ(selection(), (Sel{15, 1}));
    box("zero");
    EXPECT_EQ(openRow(), 0);
    EXPECT_EQ(store::decodeNoteBody(testenv::readFile(store::noteBodyPath("5")))->first().text, "four, now with y");

    // A stored row past the last (the note of the hit deleted since): no
    // note opened, a miss, the next from row 0.
    box("four");
    ASSERT_EQ(openRow(), 4);
    w->editedSettings().showconfirmdialog = false;
    click(ui(w).DocToolbar1->widgetForAction(ui(w).DocToolbar1->DeleteNote));
    ASSERT_EQ(ui(w).ListBox1->ListCount(), 4);
    ASSERT_EQ(openRow(), 0);
    services().messages.clear();
    findAgain();
    EXPECT_EQ(services().messages, QStringList{"Unable to find 'four'"});
    EXPECT_EQ(openRow(), 0);
    ui(w).Field1->setPlainText("zero four");
    findAgain();
    EXPECT_EQ(openRow(), 0);
    EXPECT_EQ(selection(), (Sel{5, 4}));
}

TEST_F(Search, AcrossNotesPassesOverAnUnreadableFileAndWritesNoOtherNote)
{
    notes({"zero", "one", "two x", "three x"});
    // Row 1's file is damaged and row 2's is a folder; neither is searched or touched.
    const QByteArray damaged("\x01\x00\x00\x00x x x", 9);
    testenv::writeFile(store::noteBodyPath("2"), damaged);
    QFile::remove(store::noteBodyPath("3"));
    QDir().mkpath(store::noteBodyPath("3"));
    const QByteArray last = testenv::readFile(store::noteBodyPath("4"));
    const QDateTime lastWritten = QFileInfo(store::noteBodyPath("4")).lastModified();
    w->editedSettings().findinallnotes = true;
    services().messages.clear();
    box("x");
    EXPECT_EQ(openRow(), 3);
    EXPECT_EQ(selection(), (Sel{6, 1}));
    EXPECT_TRUE(services().messages.isEmpty()); // no "note text lost" on the way
    EXPECT_EQ(testenv::readFile(store::noteBodyPath("2")), damaged);
    EXPECT_TRUE(QFileInfo(store::noteBodyPath("3")).isDir());
    EXPECT_EQ(testenv::readFile(store::noteBodyPath("4")), last);
    EXPECT_EQ(QFileInfo(store::noteBodyPath("4")).lastModified(), lastWritten);
}

TEST_F(Search, AcrossNotesTheFilesAreSearchedAsTheEditorShowsThem)
{
    notes({"zero", "one", "two", "three"});
    // Text beyond ASCII, line ends of other systems, runs split mid-word.
    auto write = [](const char *number, const QStringList &texts) {
        store::StyledText runs;
        for (const QString &t : texts) {
            store::StyleRun r;
            r.font = "Sans";
            r.size = 12;
            r.text = t;
            runs.append(r);
        }
        testenv::writeFile(store::noteBodyPath(number), store::encodeNoteBody(runs));
    };
    write("2", {QStringLiteral("caf\u00e9 "), QStringLiteral("\uFEFF\u212Aelvin")});
    write("3", {"a\r\nb\nquet", "zal"});
    write("4", {"QUETZAL"});
    w->editedSettings().findinallnotes = true;
    const struct
    {
        const char *what;
        int row;
        Sel selection;
    } cases[] = {
        {"kelvin", 1, {6, 6}},  // the Kelvin sign is a K, case ignored; U+FEFF one character
        {"quetzal", 2, {4, 7}}, // each line end one character; runs joined
        {"QUETZAL", 2, {4, 7}},
    };
    for (const auto &c : cases) {
        clickRow(*w, 0);
        box("zero"); // a search of another text first: the next starts afresh
        box(c.what);
        EXPECT_EQ(openRow(), c.row) << c.what;
        EXPECT_EQ(selection(), c.selection) << c.what;
    }
    // Searching on from the hit in row 2 finds the next one in row 3.
    box("quetzal");
    EXPECT_EQ(openRow(), 3);
    EXPECT_EQ(selection(), (Sel{0, 7}));
}

} // namespace
