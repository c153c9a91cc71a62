// The style bar's and the Style menu's commands in the real window: what
// each does to the selection (a mixed one too), whether it takes an undo
// snapshot and whether it re-arms the style read-out; the colour swatch's
// pop-up; the colour dialog of Other...; the default style.
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/note/EditorUndo.h"
#include "support/MainWindowFixture.h"

#include "mainwindow/style/StyleBar.h"
#include "mainwindow/fonts/DocFonts.h"
#include "mainwindow/note/NoteEditor.h"
#include "platform/Menus.h"
#include "platform/WindowCommands.h"
#include "mainwindow/controls/WindowControls.h"
#include "platform/SharedWindow.h"
#include "prefs/colorchooser.h"
#include "store/EditorText.h"
#include "support/MainWindowUi.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

#include <functional>

using mainwindow::style::SelectionStyle;
using mainwindow::window::doc;
using prefs::colorchooser;
using shell::Menu;

namespace {

using store::rgb;

class StyleCommands : public MainWindowTest
{
protected:
    StyleCommands() : MainWindowTest(Start::ShownOverTwoNotes) {}

public:
    using MainWindowTest::services;
    using MainWindowTest::w;
    SelectionStyle style() const { return SelectionStyle::of(*ui(w).Field1); }
    // The sizes of the selected runs, in order.
    QList<int> sizes(int from, int to) const
    {
        QList<int> out;
        const store::StyledText runs = store::styledTextOf(*ui(w).Field1->document());
        int at = 0;
        for (const store::StyleRun &r : runs) {
            const int end = at + int(r.text.size());
            if (end > from && at < to)
                out << r.size;
            at = end;
        }
        return out;
    }
    // The first note opened again as stored: left for the second (its
    // changes saved), its file written back, then its row clicked.
    void reopenFirstNoteAsStored()
    {
        clickRow(*w, 1);
        ASSERT_TRUE(store::writeNoteBodyFile("1", firstNote()));
        clickRow(*w, 0);
        ASSERT_EQ(text(), "plain bold");
    }
};

// "plain " is 12 point, "bold" bold 14 point: 0..10 mixes both.
TEST_F(StyleCommands, EachCommandItsResultSnapshotAndRearm)
{
    struct Case
    {
        const char *what;
        int from, to;
        std::function<void(doc &)> run;
        bool snapshot;
        bool rearm;
        std::function<void(StyleCommands &)> check;
    };
    auto choose = [](const char *name, int index = -1) {
        return [=](doc &) { EXPECT_TRUE(testenv::chooseMenuItem(Menu(), name, index)); };
    };
    auto sizeTyped = [](const char *text) {
        return [=](doc &d) {
            ui(d).cSizeBox->setEditText(text);
            QTest::keyClick(ui(d).cSizeBox, Qt::Key_Return);
        };
    };
    const Case cases[] = {
        {"size box row 14", 0, 5,
         [](doc &d) {
             ui(d).cSizeBox->setCurrentIndex(3);
             emit ui(d).cSizeBox->activated(3);
         },
         true, false,
         [](StyleCommands &t) {
             EXPECT_EQ(t.style().size, 14);
             EXPECT_EQ(ui(t.w).cSizeBox->currentText(), "14");
             EXPECT_EQ(ui(t.w).cSizeBox->currentIndex(), -1);
         }},
        {"size typed 12pt", 6, 10, sizeTyped("12pt"), true, false,
         [](StyleCommands &t) {
             EXPECT_EQ(t.style().size, 12);
             EXPECT_EQ(ui(t.w).cSizeBox->currentText(), "12");
         }},
        {"size typed without a number", 0, 5, sizeTyped("big"), false, false,
         [](StyleCommands &t) {
             EXPECT_EQ(t.style().size, 12);
             EXPECT_EQ(t.services().beeps, 0); // only Decrease Size beeps
             EXPECT_EQ(ui(t.w).cSizeBox->currentText(), "12");
         }},
        {"font box", 0, 10,
         [](doc &d) {
             ui(d).cFontBox->setEditText("Courier Test");
             QTest::keyClick(ui(d).cFontBox, Qt::Key_Return);
         },
         true, false,
         [](StyleCommands &t) {
             EXPECT_EQ(t.style().font, "Courier Test");
             EXPECT_EQ(ui(t.w).cFontBox->currentText(), "Courier Test");
         }},
        {"B on a mixed selection", 0, 10,
         [](doc &d) { QTest::mouseClick(ui(d).cBoldBox, Qt::LeftButton); }, true, true,
         [](StyleCommands &t) { EXPECT_TRUE(t.style().bold); }},
        {"B on bold text", 6, 10,
         [](doc &d) { QTest::mouseClick(ui(d).cBoldBox, Qt::LeftButton); }, true, true,
         [](StyleCommands &t) { EXPECT_FALSE(t.style().bold); }},
        {"I", 0, 5,
         [](doc &d) { QTest::mouseClick(ui(d).cItalicBox, Qt::LeftButton); }, true, true,
         [](StyleCommands &t) { EXPECT_TRUE(t.style().italic); }},
        {"U", 0, 5,
         [](doc &d) { QTest::mouseClick(ui(d).cUnderlineBox, Qt::LeftButton); }, true, true,
         [](StyleCommands &t) { EXPECT_TRUE(t.style().underline); }},
        {"Size 18", 0, 10, choose("Size", 4), true, true,
         [](StyleCommands &t) { EXPECT_EQ(t.sizes(0, 10), (QList<int>{18, 18})); }},
        {"Increase Size on a mixed selection", 0, 10, choose("SizeIncrease"), true, true,
         [](StyleCommands &t) { EXPECT_EQ(t.sizes(0, 10), (QList<int>{13, 15})); }},
        {"Decrease Size on a mixed selection", 0, 10, choose("SizeDecrease"), true, true,
         [](StyleCommands &t) { EXPECT_EQ(t.sizes(0, 10), (QList<int>{11, 13})); }},
        {"Plain Text", 0, 10, choose("PlainText"), true, true,
         [](StyleCommands &t) {
             EXPECT_FALSE(t.style().bold);
             EXPECT_EQ(t.sizes(0, 10), (QList<int>{12, 14})); // sizes left alone
         }},
        {"Bold toggles", 6, 10, choose("StyleBold"), true, true,
         [](StyleCommands &t) { EXPECT_FALSE(t.style().bold); }},
        {"Underline toggles", 0, 5, choose("mUnderline"), true, true,
         [](StyleCommands &t) { EXPECT_TRUE(t.style().underline); }},
        {"Green", 0, 5, choose("ColorGreenMenu"), true, true,
         [](StyleCommands &t) { EXPECT_EQ(t.style().color & 0xFFFFFF, rgb(0, 150, 0) & 0xFFFFFF); }},
        {"favourite colour from its slot", 0, 5,
         [](doc &d) {
             d.editedSettings().customcolor[2] = rgb(1, 2, 3);
             testenv::chooseFromSubmenu(&d, "TheStyleMenu", "MenuColor", "MyColor", 2);
         },
         true, true, [](StyleCommands &t) { EXPECT_EQ(t.style().color & 0xFFFFFF, rgb(1, 2, 3) & 0xFFFFFF); }},
        {"Other Size", 0, 5, choose("SizeOther"), false, false,
         [](StyleCommands &t) {
             EXPECT_EQ(t.style().size, 12);
             EXPECT_EQ(ui(t.w).cSizeBox->lineEdit()->selectedText(), ui(t.w).cSizeBox->currentText());
         }},
        {"Other... cancelled", 0, 5,
         [](doc &) {
             EXPECT_TRUE(testenv::chooseMenuItem(Menu(), "ColOther", 0));
             colorchooser *sheet = platform::SharedWindow<colorchooser>::existing();
             ASSERT_NE(sheet, nullptr);
             sheet->redslider->setValue(200);
             sheet->PushButton2->click();
         },
         false, false, [](StyleCommands &t) { EXPECT_EQ(t.style().color & 0xFFFFFF, 0u); }},
        {"Other... chosen", 0, 5,
         [](doc &) {
             EXPECT_TRUE(testenv::chooseMenuItem(Menu(), "ColOther", 0));
             colorchooser *sheet = platform::SharedWindow<colorchooser>::existing();
             ASSERT_NE(sheet, nullptr);
             sheet->redslider->setValue(10);
             sheet->greenslider->setValue(20);
             sheet->blueslider->setValue(30);
             sheet->PushButton1->click();
         },
         true, true,
         [](StyleCommands &t) {
             EXPECT_EQ(t.style().color & 0xFFFFFF, rgb(10, 20, 30) & 0xFFFFFF);
             EXPECT_EQ(t.w->editedSettings().thelasttextcolor & 0xFFFFFF, rgb(10, 20, 30) & 0xFFFFFF);
         }},
        {"Set Selection To Default Styles", 6, 10, choose("settofavorite"), true, true,
         [](StyleCommands &t) {
             EXPECT_FALSE(t.style().bold);
             EXPECT_EQ(t.style().size, t.w->editedSettings().defaultsize);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reopenFirstNoteAsStored(); // one level
        services().beeps = 0;
        select(c.from, c.to);
        ui(w).eFindField->setFocus(); // the commands act on the editor wherever the focus is
        ui(w).tStyleCheckTimer->setMode(platform::Timer::Off);
        const int levels = levelCount();
        c.run(*w);
        EXPECT_EQ(levelCount(), levels + (c.snapshot ? 1 : 0));
        EXPECT_EQ(ui(w).tStyleCheckTimer->isActive(), c.rearm);
        EXPECT_EQ(ui(w).mUndoBackupTimer->mode(), platform::Timer::Off); // styles are no typing
        c.check(*this);
    }
}

// The size and font boxes as the mouse reaches them: the click that brings
// the focus in selects the box's text, so that what is typed replaces it,
// and Return applies it. A size below 1 applies nothing and makes no sound;
// the box shows the size the selection has.
TEST_F(StyleCommands, WhatIsTypedIntoABoxClickedIntoReplacesItsText)
{
    ui(w).tStyleCheckTimer->setPeriod(10); // a read-out per case: each a shorter wait
    const struct
    {
        const char *what;
        QComboBox *MainWindowUi::*box;
        int from, to;
        const char *typed;
        int size;         // the selection's size afterwards
        const char *font; // its font afterwards; nullptr: unchanged
        bool snapshot;
    } cases[] = {
        {"size 14", &MainWindowUi::cSizeBox, 0, 5, "14", 14, nullptr, true},
        {"size 9 over 14", &MainWindowUi::cSizeBox, 6, 10, "9", 9, nullptr, true},
        {"size 0", &MainWindowUi::cSizeBox, 0, 5, "0", 12, nullptr, false},
        {"size -3", &MainWindowUi::cSizeBox, 6, 10, "-3", 14, nullptr, false},
        {"font", &MainWindowUi::cFontBox, 0, 5, "Courier Test", 12, "Courier Test", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        reopenFirstNoteAsStored();
        select(c.from, c.to);
        waitForStyleReadOut(); // the boxes show the selection's size and font
        ui(w).Field1->setFocus();
        services().beeps = 0;
        const int levels = levelCount();
        const QString fontBefore = style().font;
        QComboBox *box = ui(w).*c.box;
        const QString shown = box->currentText();
        ASSERT_FALSE(shown.isEmpty());
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {}, QPoint(box->lineEdit()->width() - 4, 6));
        EXPECT_EQ(box->lineEdit()->selectedText(), shown);
        // A read-out, as a menu-enabling pass arms one, while the box has the focus.
        lookThroughMenu("MenuEdit");
        waitForStyleReadOut();
        EXPECT_EQ(box->lineEdit()->selectedText(), shown);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus == box || focus == box->lineEdit());
        QTest::keyClicks(focus, c.typed);
        EXPECT_EQ(box->currentText(), c.typed);
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_EQ(sizes(c.from, c.to), QList<int>{c.size});
        EXPECT_EQ(style().font, c.font ? QString(c.font) : fontBefore);
        EXPECT_EQ(services().beeps, 0);
        EXPECT_EQ(levelCount(), levels + (c.snapshot ? 1 : 0));
        if (box == ui(w).cSizeBox) { // the size read back
            EXPECT_EQ(box->currentText(), QString::number(c.size));
        }
    }
    // A later click into the box that has the focus places the caret.
    ASSERT_TRUE(ui(w).cFontBox->hasFocus());
    QTest::mouseClick(ui(w).cFontBox->lineEdit(), Qt::LeftButton, {}, QPoint(4, 6));
    EXPECT_FALSE(ui(w).cFontBox->lineEdit()->hasSelectedText());
}

// What is typed into a box and not applied with Return stays in the box while
// the user is in it, also across a read-out; once the focus leaves (Tab, a
// click into the editor) the box shows the selection's size or font again at
// once, and nothing was applied.
TEST_F(StyleCommands, ABoxLeftWithoutReturnShowsTheSelectionsValueAgain)
{
    ui(w).tStyleCheckTimer->setPeriod(10); // a read-out per case: each a shorter wait
    const struct
    {
        const char *what;
        QComboBox *MainWindowUi::*box;
        const char *typed;
        bool byTab; // else a click into the editor
    } cases[] = {
        {"size, Tab", &MainWindowUi::cSizeBox, "18", true},
        {"size, click", &MainWindowUi::cSizeBox, "18", false},
        {"font, Tab", &MainWindowUi::cFontBox, "Courier Test", true},
        {"font, click", &MainWindowUi::cFontBox, "Courier Test", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        reopenFirstNoteAsStored();
        select(0, 5);
        waitForStyleReadOut();
        ui(w).Field1->setFocus();
        QComboBox *box = ui(w).*c.box;
        const QString shown = box->currentText();
        const QString fontBefore = style().font;
        const int levels = levelCount();

        QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {}, QPoint(box->lineEdit()->width() - 4, 6));
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        EXPECT_EQ(box->currentText(), c.typed);

        if (c.byTab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        else
            QTest::mouseClick(ui(w).Field1->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_FALSE(box->hasFocus());
        EXPECT_EQ(box->currentText(), shown);
        EXPECT_EQ(sizes(0, 5), QList<int>{12});
        EXPECT_EQ(style().font, fontBefore);
        EXPECT_EQ(levelCount(), levels);
    }
    // A read-out while the user types (a menu-enabling pass re-arms it)
    // leaves the typed text; once the user is out of the box it writes again.
    QLineEdit *field = ui(w).cSizeBox->lineEdit();
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 4, 6));
    QTest::keyClicks(QApplication::focusWidget(), "18");
    lookThroughMenu("MenuEdit");
    waitForStyleReadOut();
    EXPECT_EQ(ui(w).cSizeBox->currentText(), "18");
    QTest::mouseClick(ui(w).Field1->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(ui(w).cSizeBox->currentText(), "12");
    select(6, 10);
    waitForStyleReadOut();
    EXPECT_EQ(ui(w).cSizeBox->currentText(), "14");
}

// A name typed at a user's pace into the font box after Ctrl+A (whose menu
// pass arms the read-out): the box completes it inline from its list, and the
// read-out that comes meanwhile leaves the box alone; Return applies the name
// as typed.
TEST_F(StyleCommands, TheFontBoxKeepsANameTypedAtAUsersPace)
{
    const QString typed = QStringLiteral("DejaVu Sans Mono");
    QComboBox *box = ui(w).cFontBox;
    ASSERT_GE(box->findText(typed), 0) << "the tests' fonts lack " << typed.toStdString();
    // The selection in a font that no completion of the typed name matches.
    select(0, 5);
    QTextCharFormat serif;
    serif.setFontFamilies({QStringLiteral("DejaVu Serif")});
    ui(w).Field1->textCursor().mergeCharFormat(serif);
    waitForStyleReadOut();
    ASSERT_EQ(box->currentText(), "DejaVu Serif");

    QTest::mouseClick(box->lineEdit(), Qt::LeftButton, {}, QPoint(box->lineEdit()->width() - 4, 6));
    QWidget *field = QApplication::focusWidget();
    ASSERT_TRUE(field == box || field == box->lineEdit());
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box->lineEdit()->selectedText(), "DejaVu Serif");
    QTest::keyClicks(field, typed, Qt::NoModifier, 150); // the read-out's 200 ms pass between keys
    EXPECT_EQ(box->currentText().toStdString(), typed.toStdString());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(style().font.toStdString(), typed.toStdString());
    EXPECT_EQ(box->currentText().toStdString(), typed.toStdString());
    // Once applied the box is the read-out's again.
    select(6, 10);
    waitForStyleReadOut();
    EXPECT_EQ(box->currentText(), style().font);
    EXPECT_NE(box->currentText(), typed);
}

TEST_F(StyleCommands, SizesNeverGoBelowOneAndHaveNoUpperLimit)
{
    store::StyledText runs(2);
    runs[0].text = "one";
    runs[0].size = 1;
    runs[1].text = "two";
    runs[1].size = 2;
    store::setStyledText(*ui(w).Field1->document(), runs);
    const int levels = levelCount();
    select(0, 6); // sizes 1 and 2: a step down would make 0
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), "SizeDecrease"));
    EXPECT_EQ(services().beeps, 1);
    EXPECT_EQ(sizes(0, 6), (QList<int>{1, 2}));
    select(3, 6);
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), "SizeDecrease"));
    EXPECT_EQ(sizes(3, 6), QList<int>{1});
    EXPECT_EQ(levelCount(), levels + 1);

    w->editedSettings().defaultsize = 72;
    select(0, 6);
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), "Size", 8));
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), "SizeIncrease"));
    EXPECT_EQ(sizes(0, 6), QList<int>{73});
}

TEST_F(StyleCommands, TheSwatchPopUpSnapshotsWhenItClosesChosenOrNot)
{
    platform::MenuItem *colorMenu = testenv::menuItem(Menu(), "MenuColor");
    select(0, 5);
    ui(w).tStyleCheckTimer->setMode(platform::Timer::Off);
    const int levels = levelCount();
    QTest::mousePress(ui(w).cColorBox, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(colorMenu->submenu()->isVisible());
    colorMenu->submenu()->hide(); // dismissed
    QCoreApplication::processEvents();
    EXPECT_EQ(levelCount(), levels + 1);
    EXPECT_TRUE(ui(w).tStyleCheckTimer->isActive());

    QTest::mousePress(ui(w).cColorBox, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_TRUE(colorMenu->submenu()->isVisible());
    colorMenu->submenu()->hide();
    testenv::menuItem(Menu(), "ColorRedMenu")->trigger(); // the chosen item runs after the menu hides
    QCoreApplication::processEvents();
    EXPECT_EQ(levelCount(), levels + 3); // the item's and the swatch's
    w->openNote().undoEdit();
    EXPECT_EQ(style().color & 0xFFFFFF, rgb(255, 0, 0) & 0xFFFFFF); // the level below also holds red
}

TEST_F(StyleCommands, DefaultStyleFlagsReadTrueInAnyCaseAndAnEmptyFontKeepsFonts)
{
    w->editedSettings().defaultbold = "TRUE";
    w->editedSettings().defaultitalic = "yes";
    w->editedSettings().defaultunderline = "True";
    w->editedSettings().defaultfont = "";
    w->editedSettings().defaultsize = 20;
    w->editedSettings().thelastdefaultcolor = rgb(0, 0, 255);
    select(0, 10);
    const QString fontBefore = style().font;
    const int levels = levelCount();
    chooseFromMenuBar("TheStyleMenu", "settofavorite");
    EXPECT_EQ(levelCount(), levels + 1);
    const SelectionStyle s = style();
    EXPECT_TRUE(s.bold);
    EXPECT_FALSE(s.italic);
    EXPECT_TRUE(s.underline);
    EXPECT_EQ(s.size, 20);
    EXPECT_EQ(s.font, fontBefore);
    EXPECT_EQ(s.color & 0xFFFFFF, rgb(0, 0, 255) & 0xFFFFFF);
}

// The open note on its own, over an editor of its own: removing the styles
// (as a note is left, or a note imported) turns bold, italic and underline
// off on the selection, changes nothing else and takes no undo level.
class LoneNoteHost : public mainwindow::note::OpenNoteHost
{
public:
    bool namesFollowText() const override { return false; }
    std::optional<size_t> findNoteRow(store::NoteNumber) const override { return std::nullopt; }
    void setCell(int, int, const QString &) override {}
    bool pauseMaySave() const override { return false; }
};

TEST(OpenNoteAlone, RemovingStylesTurnsOffBoldItalicAndUnderlineOnly)
{
    shell::installSharedParts();
    const QString undo = editing::UndoFolder::path(platform::temporaryFolder());
    QDir(undo).removeRecursively();
    const mainwindow::fonts::DocFonts fonts;
    mainwindow::note::NoteEditor editor;
    LoneNoteHost host;
    platform::WindowCommands commands;
    mainwindow::note::OpenNote note(editor, fonts, host, commands, platform::sharedMenuBar()->items());

    store::StyledText runs(2);
    runs[0].text = "styled";
    runs[0].bold = runs[0].italic = runs[0].underline = true;
    runs[0].size = 20;
    runs[0].font = "DejaVu Serif";
    runs[0].color = rgb(0, 0, 255);
    runs[1].text = " kept";
    runs[1].bold = true;
    {
        const auto load = note.programEdit(mainwindow::note::OpenNote::EditKind::Load);
        store::setStyledText(*editor.document(), runs);
    }
    note.watchEdits();
    ASSERT_EQ(note.undoSnapshotTimer().mode(), platform::Timer::Off);
    QTextCursor c = editor.textCursor();
    c.setPosition(0);
    c.setPosition(6, QTextCursor::KeepAnchor);
    editor.setTextCursor(c);

    note.removeStyles();
    const SelectionStyle after = SelectionStyle::of(editor);
    EXPECT_FALSE(after.bold);
    EXPECT_FALSE(after.italic);
    EXPECT_FALSE(after.underline);
    EXPECT_EQ(after.size, 20);
    EXPECT_EQ(after.font, "DejaVu Serif");
    EXPECT_EQ(after.color & 0xFFFFFF, rgb(0, 0, 255) & 0xFFFFFF);
    EXPECT_TRUE(store::styledTextOf(*editor.document()).last().bold); // outside the selection
    EXPECT_EQ(note.undoSnapshotTimer().mode(), platform::Timer::Off); // no typing snapshot armed
    note.waitForWrites();
    EXPECT_FALSE(QFileInfo::exists(undo + "/0"));
}

} // namespace
