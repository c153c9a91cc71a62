// Keys as the Linux desktop has them, typed into the shown main window:
// Ctrl+Backspace deletes a word in the note and the search box (Clear Note
// takes Ctrl+Shift+Backspace), Set Selection To Default Styles takes a key
// the desktops leave alone, Alt with a character never types, and Alt with
// a menu's first letter opens that menu. AltGr still types.
#include "support/MainWindowFixture.h"

#include "mainwindow/sheets/clearconfirm.h"
#include "mainwindow/list/NoteListBox.h"
#include "platform/SharedWindow.h"
#include "support/MainWindowUi.h"

#include <QClipboard>
#include <QMenu>

using mainwindow::sheets::clearconfirm;
using shell::Menu;

namespace {

// Each test starts with the main window shown over two notes; the first note reads "plain bold",
// with "bold" in bold.
class DesktopKeys : public MainWindowTest
{
protected:
    DesktopKeys() : MainWindowTest(Start::ShownOverTwoNotes) {}
};

// Returns the format in force just before `position`: for "plain bold", position 10 reads the "d"
// at index 9.
QTextCharFormat formatAt(QTextEdit *field, int position)
{
    QTextCursor c(field->document());
    c.setPosition(position);
    return c.charFormat(); // the character before `position`
}

TEST_F(DesktopKeys, CtrlBackspaceDeletesTheWordBeforeTheCaretAndNeverTheNote)
{
    // Both confirm settings are tried, because Ctrl+Backspace must reach neither path of Clear
    // Note: no note leaves the list and no confirm sheet opens.
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "asking before a delete" : "deleting at once");
        w->editedSettings().showconfirmdialog = confirm;
        ui(w).Field1->setPlainText("plain bold");
        // The caret sits after "bold", so the word removed is "bold" and the space before it
        // stays.
        select(10, 10);
        QTest::keyClick(ui(w).Field1, Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(text(), "plain ");
        EXPECT_EQ(ui(w).ListBox1->ListCount(), 2);
        EXPECT_EQ(platform::SharedWindow<clearconfirm>::existing(), nullptr);
        // Undo brings the word back, as after any typing.
        QTest::keyClick(ui(w).Field1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(text(), "plain bold");
    }

    // The search box, reached with Find.
    QTest::keyClick(ui(w).Field1, Qt::Key_F, Qt::ControlModifier);
    // The clicks below go to the search box directly, so a Find that left the focus elsewhere
    // would make their results meaningless.
    ASSERT_EQ(QApplication::focusWidget(), ui(w).eFindField);
    QTest::keyClicks(ui(w).eFindField, "two words");
    QTest::keyClick(ui(w).eFindField, Qt::Key_Backspace, Qt::ControlModifier);
    // Only the last word goes: "two words" becomes "two ", the space kept.
    EXPECT_EQ(ui(w).eFindField->text(), "two ");
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 2);
}

TEST_F(DesktopKeys, ClearNoteTakesCtrlShiftBackspaceAndTheMenuShowsIt)
{
    platform::MenuItem *clear = testenv::menuItem(Menu(), "EditClearNote");
    EXPECT_EQ(clear->shortcut(), QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Backspace));
    EXPECT_EQ(clear->keyboardShortcut(), "Cmd+BACKSPACE"); // stored as built
    // With no confirmation asked, the key clears the note at once, so the list count can be read
    // right after it.
    w->editedSettings().showconfirmdialog = false;
    // The caret only has to be inside the first note; Clear Note removes that whole note, leaving
    // one row and the second note's text in the editor.
    select(3, 3);
    QTest::keyClick(ui(w).Field1, Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 1);
    EXPECT_EQ(text(), "second note");
}

TEST_F(DesktopKeys, DefaultStylesTakeCtrlAltShiftT)
{
    platform::MenuItem *defaults = testenv::menuItem(Menu(), "settofavorite");
    EXPECT_EQ(defaults->shortcut(),
              QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::Key_T));
    // A default of not bold makes the reset visible on the bold word.
    w->editedSettings().defaultbold = "false";
    select(6, 10); // "bold", in bold
    // Guards the starting state, so the later check proves that the key changed the bold and that
    // it was not already plain.
    ASSERT_TRUE(formatAt(ui(w).Field1, 10).font().bold());
    QTest::keyClick(ui(w).Field1, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    // The text stays the same, so the key applied the styles and did not type a "T".
    EXPECT_EQ(text(), "plain bold");
    EXPECT_FALSE(formatAt(ui(w).Field1, 10).font().bold());
}

TEST_F(DesktopKeys, AltWithACharacterNeverTypesButAltGrDoes)
{
    const struct
    {
        const char *what;
        char key;
        Qt::KeyboardModifiers modifiers;
        // The text the key is expected to add at the caret, empty for every Alt case.
        const char *typed;
    } cases[] = {
        {"Alt+X", 'x', Qt::AltModifier, ""},
        {"Alt+Shift+X", 'X', Qt::AltModifier | Qt::ShiftModifier, ""},
        {"Alt+1", '1', Qt::AltModifier, ""},
        {"Ctrl+Alt+1", '1', Qt::ControlModifier | Qt::AltModifier, ""},
        {"Alt+.", '.', Qt::AltModifier, ""},
        {"AltGr+Q gives @ on a German keyboard", '@', Qt::GroupSwitchModifier, "@"},
        {"AltGr+Shift", '|', Qt::GroupSwitchModifier | Qt::ShiftModifier, "|"},
    };
    QTest::keyClick(ui(w).Field1, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), ui(w).eFindField);
    // Every case runs in both the note and the search box; the cast gives the braced list one
    // element type.
    for (QWidget *field : {static_cast<QWidget *>(ui(w).Field1), static_cast<QWidget *>(ui(w).eFindField)}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in " + field->objectName().toStdString());
            // Both fields are reset with their carets at the end on each pass, so whatever a key
            // types lands as a plain suffix, e.g. "note@" for the AltGr case in the note.
            ui(w).Field1->setPlainText("note");
            select(4, 4);
            ui(w).eFindField->setText("box");
            ui(w).eFindField->setCursorPosition(3);
            QTest::keyClick(field, c.key, c.modifiers);
            EXPECT_EQ(text(), field == ui(w).Field1 ? "note" + QString::fromLatin1(c.typed) : "note");
            EXPECT_EQ(ui(w).eFindField->text(), field == ui(w).eFindField ? "box" + QString::fromLatin1(c.typed) : "box");
            // None of these characters is a menu's first letter from the next test, so any popup
            // here would be a stray menu.
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        }
    }
}

TEST_F(DesktopKeys, AltAndATitlesFirstLetterOpenThatMenu)
{
    const struct
    {
        Qt::Key key;
        const char *menu;
        const char *caption;
    } menus[] = {
        {Qt::Key_F, "FileMenu", "File"},       {Qt::Key_E, "MenuEdit", "Edit"},  {Qt::Key_I, "UntitledMenu11", "Insert"},
        {Qt::Key_S, "TheStyleMenu", "Style"}, {Qt::Key_H, "HelpMenu", "Help"},
    };
    for (const auto &m : menus) {
        SCOPED_TRACE(m.caption);
        // The focus goes back to the editor on each pass, because Escape can leave the keyboard
        // with the menu bar.
        ui(w).Field1->setFocus();
        QTest::keyClick(ui(w).Field1, m.key, Qt::AltModifier);
        QMenu *opened = testenv::menuItem(Menu(), m.menu)->submenu();
        // The menu opens asynchronously, so the check polls for up to 2000 ms.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == opened; }, 2000));
        QTest::keyClick(opened, Qt::Key_Escape);
        // The next pass must wait for this menu to close, or its Alt key would go to the open
        // menu.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !opened->isVisible(); }, 2000));
        // The caption is the item's, unmarked.
        EXPECT_EQ(testenv::menuItem(Menu(), m.menu)->text(), m.caption);
        // The Alt keys typed nothing into the note.
        EXPECT_EQ(text(), "plain bold");
    }
}

// A menu opened by Alt and closed by Escape leaves the menu bar holding the
// keyboard: the Edit menu opened next still acts on the editor's selection.
TEST_F(DesktopKeys, EditItemsFollowTheEditorWhileTheMenuBarHoldsTheKeyboard)
{
    ui(w).Field1->setFocus();
    select(0, 5);
    QTest::keyClick(ui(w).Field1, Qt::Key_F, Qt::AltModifier);
    QMenu *file = testenv::menuItem(Menu(), "FileMenu")->submenu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == file; }, 2000));
    QTest::keyClick(file, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !file->isVisible(); }, 2000));
    // The next key is sent to whatever holds the focus after Escape, not to the editor, so the
    // test covers the menu bar keeping the keyboard.
    QWidget *holder = QApplication::focusWidget();
    ASSERT_NE(holder, nullptr);
    QTest::keyClick(holder, Qt::Key_E, Qt::AltModifier);
    QMenu *edit = testenv::menuItem(Menu(), "MenuEdit")->submenu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == edit; }, 2000));
    for (const char *item : {"EditCut", "EditCopy", "EditSelectAll"})
        EXPECT_TRUE(testenv::menuItem(Menu(), item)->isEnabled()) << item;
    QTest::keyClick(edit, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->isVisible(); }, 2000));
    // Clearing the clipboard first means the check below passes only if Copy itself wrote "plain",
    // the 0 to 5 selection.
    QApplication::clipboard()->clear();
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), "EditCopy"));
    EXPECT_EQ(QApplication::clipboard()->text(), "plain");
}

} // namespace
