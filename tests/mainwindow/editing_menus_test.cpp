// The main window's menus as editing uses them: the menu-enabling rules,
// the style read-out into the style bar and the Style menu, the Insert
// menu, and the contextual menu.
#include "EditingFixture.h"

#include "mainwindow/EditMenus.h"
#include "mainwindow/NoteListBox.h"
#include "mainwindow/StyleBar.h"
#include "mainwindow/WindowControls.h"
#include "store/EditorText.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>

namespace {

using store::rgb;
using store::StyleRun;

platform::MenuItem *item(const char *name, int index = -1)
{
    return index < 0 ? Menu()->find(name) : Menu()->find(name, index);
}

using MenuEnabling = EditingTest;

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
        w->mClearTheUndos();
        for (int level : c.files)
            testenv::writeFile(undoFolder() + "/" + QString::number(level), QByteArray());
        w->CurrentUndoLevel = c.level;
        w->mUndoBackupTimer->setMode(c.typing ? platform::Timer::Multiple : platform::Timer::Off);
        EXPECT_EQ(enabled("EditUndo"), c.undo);
        EXPECT_EQ(enabled("EditRedo"), c.redo);
    }
    w->mUndoBackupTimer->setMode(platform::Timer::Off);
    QDir(undoFolder()).removeRecursively(); // no folder: both off, whatever the level
    w->CurrentUndoLevel = 3;
    EXPECT_FALSE(enabled("EditUndo"));
    EXPECT_FALSE(enabled("EditRedo"));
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
        w->settings.pKeepNotesSorted = m.mode;
        Menu()->enableMenuItems(w.get());
        for (const char *name : {"SortNotesKeepNotesSortedByCategory", "SortNotesKeepNotesSortedByDateCreated",
                                 "SortNotesKeepNotesSortedByName"})
            EXPECT_EQ(item(name)->isChecked(), m.marked && QLatin1String(name) == QLatin1String(m.marked)) << name;
    }
    EXPECT_FALSE(enabled("EditFindAgain"));
    w->thelasttextsearchedfor = "found";
    EXPECT_TRUE(enabled("EditFindAgain"));

    w->settings.customcolorname[2] = "Sea";
    w->tStyleCheckTimer->setMode(platform::Timer::Off);
    Menu()->enableMenuItems(w.get());
    EXPECT_EQ(item("MyColor", 2)->text(), "Sea");
    EXPECT_TRUE(w->tStyleCheckTimer->isActive());
}

TEST_F(MenuEnabling, TheStandardEditItemsFollowTheFocusedTextField)
{
    QApplication::clipboard()->setText("pasted");
    w->Field1->setFocus();
    select(0, 0);
    EXPECT_TRUE(enabled("EditSelectAll"));
    EXPECT_FALSE(enabled("EditCopy"));
    EXPECT_FALSE(enabled("EditCut"));
    EXPECT_TRUE(enabled("EditPaste"));
    select(0, 3);
    EXPECT_TRUE(enabled("EditCopy"));
    EXPECT_TRUE(enabled("EditCut"));
    EXPECT_TRUE(enabled("EditClear"));
    w->Field1->clearFocus(); // no text field has the focus
    EXPECT_FALSE(enabled("EditSelectAll"));
    EXPECT_FALSE(enabled("EditPaste"));
    EXPECT_FALSE(enabled("EditCopy"));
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

class StyleReadOut : public EditingTest
{
protected:
    void show(const store::StyledText &runs, int from, int to)
    {
        store::setStyledText(*w->Field1->document(), runs);
        select(from, to);
        w->stylecheck();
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
            if (item(c.item)->isChecked())
                out << c.item;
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
        EXPECT_EQ(w->cSizeBox->currentText(), c.box);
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
    EXPECT_TRUE(w->cBoldBox->value());
    EXPECT_TRUE(w->cItalicBox->value());
    EXPECT_FALSE(w->cUnderlineBox->value());

    // Black text while all six favourites are black: seven marks.
    show({run("plain", 12)}, 0, 5);
    EXPECT_TRUE(item("PlainText")->isChecked());
    EXPECT_FALSE(w->cBoldBox->value());
    EXPECT_EQ(checkedColors(), (QStringList{"ColorBlackMenu", "MyColor0", "MyColor1", "MyColor2", "MyColor3",
                                            "MyColor4", "MyColor5"}));

    show({run("near red", 12, rgb(1, 0, 0))}, 0, 3);
    EXPECT_TRUE(checkedColors().isEmpty());
    EXPECT_EQ(w->cColorBox->fillColor(), QColor(1, 0, 0));

    w->settings.customcolor[4] = rgb(0, 150, 0);
    show({run("green", 12, rgb(0, 150, 0))}, 0, 3);
    EXPECT_EQ(checkedColors(), (QStringList{"ColorGreenMenu", "MyColor4"}));

    // A mixed font: an empty font box and no font ticked.
    StyleRun other = run("xyz", 12);
    other.font = "Beta";
    show({run("abc", 12), other}, 1, 5);
    EXPECT_EQ(w->cFontBox->currentText(), "");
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
    const QString before = store::plainTextOf(store::styledTextOf(*w->Field1->document()));
    const int levels = levelCount();
    w->cSizeBox->setEditText("72");
    w->stylecheck();
    EXPECT_EQ(levelCount(), levels);
    EXPECT_EQ(w->mUndoBackupTimer->mode(), platform::Timer::Off);
    EXPECT_EQ(w->cSizeBox->currentText(), "12");
    EXPECT_EQ(SelectionStyle::of(*w->Field1).size, 12);
    EXPECT_EQ(store::plainTextOf(store::styledTextOf(*w->Field1->document())), before);
}

} // namespace
