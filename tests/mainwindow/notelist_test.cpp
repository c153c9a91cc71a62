// The note list as the user sees and uses it: category colours, the alarm
// mark, opening on click (also when the click re-sorts the list), renaming
// in place, drag reorder, dropped files, the swatch's help tag.
#include "support/MainWindowFixture.h"

#include "platform/Dates.h"
#include "store/NoteList.h"
#include "support/MainWindowUi.h"

#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>

#include <functional>
#include <memory>

using mainwindow::list::NoteListBox;

namespace {

using testenv::names;
using testenv::noteRow;

class NoteListTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        setContentSize(590, 468);
    }

    void setRows(std::vector<store::NoteRow> rows)
    {
        w->editedSettings().pKeepNotesSorted.clear();
        ui(w).ListBox1->setRows(std::move(rows));
        ui(w).ListBox1->clearBold();
        ui(w).ListBox1->setListIndex(-1);
        QCoreApplication::processEvents(); // the list lays its rows out
    }

    QPoint rowCenter(int row) const
    {
        return ui(w).ListBox1->visualRect(ui(w).ListBox1->noteModel()->index(row)).center();
    }

    QImage listImage() const { return ui(w).ListBox1->viewport()->grab().toImage(); }

    void click(int row) { QTest::mouseClick(ui(w).ListBox1->viewport(), Qt::LeftButton, {}, rowCenter(row)); }
};

TEST_F(NoteListTest, RowsArePaintedInTheirCategoryColour)
{
    struct Case
    {
        QString category;
        QColor colour; // invalid: the list's own background
    };
    const Case cases[] = {
        {"", QColor(0xFF, 0xFF, 0xFF)},   {"0", QColor(0xFF, 0xFF, 0xFF)},  {"1", QColor(0xFC, 0x78, 0x78)},
        {"2", QColor(0xFF, 0xC8, 0x8C)},  {"3", QColor(0xFF, 0xFF, 0xB4)},  {"4", QColor(0xC8, 0xFF, 0xC8)},
        {"5", QColor(0xD2, 0xE6, 0xF5)},  {"6", QColor(0xDC, 0xC8, 0xFF)},  {"7", QColor(0x7F, 0x7F, 0x7F)},
        {"8", QColor(0xBE, 0x8C, 0x7E)},  {"9", QColor(0x64, 0xD8, 0xD0)},  {"10", QColor(0x44, 0x77, 0xD7)},
        {"11", QColor()},                 {"-1", QColor()},                 {"2.5", QColor()},
    };
    const QColor listBackground(0x12, 0x34, 0x56);
    QPalette p = ui(w).ListBox1->palette();
    p.setColor(QPalette::Base, listBackground);
    ui(w).ListBox1->setPalette(p);
    std::vector<store::NoteRow> rows;
    for (const Case &c : cases)
        rows.push_back(noteRow("n").number(int(rows.size()) + 1).category(c.category));
    setRows(rows);

    const QImage img = listImage();
    const int x = ui(w).ListBox1->viewport()->width() - 4; // right of the name
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].category.toStdString());
        const QColor expected = cases[i].colour.isValid() ? cases[i].colour : listBackground;
        EXPECT_EQ(img.pixelColor(x, rowCenter(int(i)).y()), expected);
    }
    // Below the last note the list keeps its own background.
    const int below = ui(w).ListBox1->visualRect(ui(w).ListBox1->noteModel()->index(int(rows.size()) - 1)).bottom() + 5;
    ASSERT_LT(below, img.height());
    EXPECT_EQ(img.pixelColor(x, below), listBackground);
}

TEST_F(NoteListTest, TheAlarmMarkShowsWhileTheAlarmMinuteHasNotPassed)
{
    const QDateTime now = platform::currentDateTime();
    auto alarmText = [](const QDateTime &t) {
        return QStringLiteral("%1:%2;%3/%4/%5")
            .arg(t.time().hour())
            .arg(t.time().minute())
            .arg(t.date().day())
            .arg(t.date().month())
            .arg(t.date().year());
    };
    struct Case
    {
        QString alarm;
        bool marked;
    };
    const Case cases[] = {
        {"No Time", false},
        {"no time", false},
        {alarmText(now), true},
        {alarmText(now.addSecs(-60)), false},
        {alarmText(now.addDays(2)), true},
    };
    std::vector<store::NoteRow> rows;
    for (const Case &c : cases)
        rows.push_back(noteRow("n").number(int(rows.size()) + 1).category("4").alarm(c.alarm));
    setRows(rows);

    const QImage img = listImage();
    const QColor red(0xFF, 0x00, 0x00), green(0xC8, 0xFF, 0xC8);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].alarm.toStdString());
        const QRect cell = ui(w).ListBox1->visualRect(ui(w).ListBox1->noteModel()->index(int(i)));
        const int y = cell.center().y();
        EXPECT_EQ(img.pixelColor(cell.left(), y) == red, cases[i].marked);
        EXPECT_EQ(img.pixelColor(cell.left() + 1, y) == red, cases[i].marked);
        EXPECT_EQ(img.pixelColor(cell.left() + 2, y), green); // two pixels wide
        EXPECT_NE(img.pixelColor(cell.left(), cell.top()), red); // one short of the top
    }
}

TEST_F(NoteListTest, AClickOpensTheClickedNoteEvenWhenKeepSortedMovesIt)
{
    // Renamed in place, "Zebra" now stands first although the list is kept
    // sorted by name; the click's re-sort moves every row.
    setRows({noteRow("Zebra").number(1), noteRow("Banana").number(2), noteRow("Cherry").number(3)});
    click(0);
    w->editedSettings().pKeepNotesSorted = "Name";

    click(1); // Banana
    EXPECT_EQ(w->openNote().number(), 2);
    EXPECT_EQ(names(ui(w).ListBox1->rows()), (QStringList{"Banana", "Cherry", "Zebra"}));
    EXPECT_EQ(ui(w).ListBox1->ListIndex(), 0);
    EXPECT_TRUE(ui(w).ListBox1->CellBold(0));
    EXPECT_FALSE(ui(w).ListBox1->CellBold(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(names(ui(w).ListBox1->rows()), (QStringList{"Banana", "Cherry", "Zebra"}));
    EXPECT_EQ(w->openNote().number(), 2);
}

TEST_F(NoteListTest, ADoubleClickRenamesTheClickedNoteInPlace)
{
    setRows({noteRow("Apple").number(1), noteRow("Melon").number(2), noteRow("Kiwi").number(3)});
    w->editedSettings().pKeepNotesSorted = "Name";
    click(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(names(ui(w).ListBox1->rows()), (QStringList{"Apple", "Kiwi", "Melon"}));

    click(2); // Melon: a double click begins as a click
    QTest::mouseDClick(ui(w).ListBox1->viewport(), Qt::LeftButton, {}, rowCenter(2));
    auto *editor = ui(w).ListBox1->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedText(), "Melon"); // the whole name is selected
    QTest::keyClicks(editor, "Banana");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();

    // The name is kept as typed and not re-sorted until the selection changes.
    EXPECT_EQ(names(ui(w).ListBox1->rows()), (QStringList{"Apple", "Kiwi", "Banana"}));
    EXPECT_EQ(w->openNote().number(), 2);
    click(0);
    EXPECT_EQ(names(ui(w).ListBox1->rows()), (QStringList{"Apple", "Banana", "Kiwi"}));
    EXPECT_EQ(w->openNote().number(), 1);
}

TEST_F(NoteListTest, DraggingARowReordersAndSwitchesKeepSortedOff)
{
    setRows({noteRow("Apple").number(1), noteRow("Kiwi").number(2), noteRow("Melon").number(3),
             noteRow("Pear").number(4)});
    click(0);
    w->editedSettings().pKeepNotesSorted = "Name";

    QWidget *vp = ui(w).ListBox1->viewport();
    const QPoint from = rowCenter(0);
    const QPoint to = rowCenter(2) + QPoint(0, 4); // lower half of Melon: drop after it
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    for (const QPoint &p : {from + QPoint(0, 12), to}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(vp->mapToGlobal(p)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    }
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);

    EXPECT_TRUE(w->editedSettings().pKeepNotesSorted.isEmpty());
    EXPECT_EQ(names(ui(w).ListBox1->rows()), (QStringList{"Kiwi", "Melon", "Apple", "Pear"}));
    EXPECT_EQ(ui(w).ListBox1->ListIndex(), 2); // the dragged note stays selected
    // The dragged order stays when the selection changes.
    click(3);
    EXPECT_EQ(names(ui(w).ListBox1->rows()), (QStringList{"Kiwi", "Melon", "Apple", "Pear"}));
}

TEST_F(NoteListTest, TheListFindsEachNotesRowAsAScanOfItsRowsDoes)
{
    // Repeated numbers, numbers written otherwise than the program writes
    // them, an empty cell (note 0) and one that is no number at all.
    setRows({noteRow("a").number(5), noteRow("b").number("007"), noteRow("c").number(""), noteRow("d").number(5),
             noteRow("e").number("x"), noteRow("f").number("7.0"), noteRow("g").number(9)});
    NoteListBox *list = ui(w).ListBox1;
    auto agrees = [&](const char *step) {
        for (qint64 n : {0, 5, 7, 9, 12, 99})
            EXPECT_EQ(list->findNoteRow(n), store::findNoteRow(list->rows(), n)) << step << ", note " << n;
    };
    agrees("filled");
    list->setCell(0, store::NoteRow::NoteNumber, "12");
    agrees("number edited");
    list->AddRow("h");
    list->setCell(list->LastIndex(), store::NoteRow::NoteNumber, "99");
    agrees("appended");
    list->RemoveRow(1);
    agrees("removed");
    list->sortRows({6, 5, 4, 3, 2, 1, 0});
    agrees("sorted");
    list->noteModel()->moveNoteRow(0, 5);
    agrees("dragged");
    list->noteModel()->insertNoteRow(2, noteRow("i").number(7));
    agrees("inserted");
    EXPECT_FALSE(list->findNoteRow(1234).has_value());
}

// Rows appended while the list holds new rows (an import of thousands of
// notes) are rows of the list at once; the view, whose layout costs in
// proportion to all its rows at every change, is told of them in batches and
// when the hold ends, the selected row then selected and in view.
TEST_F(NoteListTest, RowsAddedWhileHeldAreTheListsAtOnceAndTheViewCatchesUp)
{
    setRows({noteRow("a").number(1), noteRow("b").number(2), noteRow("c").number(3)});
    NoteListBox *list = ui(w).ListBox1;
    const QAbstractItemModel *view = list->noteModel(); // what the view is told
    list->setListIndex(1);
    QSignalSpy changes(list, &NoteListBox::change);
    {
        const std::shared_ptr<void> held = list->holdNewRows();
        for (int i = 0; i < 5; ++i)
            list->AddRow(QStringLiteral("new"));
        ASSERT_EQ(list->ListCount(), 8);
        EXPECT_EQ(list->findJustAddedRow(QStringLiteral("new")), 3);
        list->setCell(7, store::NoteRow::NoteNumber, QStringLiteral("8"));
        list->setListIndex(7);
        list->setCellBold(7, true);
        EXPECT_EQ(list->findNoteRow(8), 7u);
        EXPECT_EQ(list->ListIndex(), 7);
        EXPECT_TRUE(list->CellBold(7));
        EXPECT_EQ(changes.count(), 1);
        // The view selects no row while the selected one is not in it.
        EXPECT_EQ(view->rowCount(), 3);
        EXPECT_FALSE(list->selectionModel()->hasSelection());

        // Any other change shows the rows first: the selection stays with its note.
        list->RemoveRow(0);
        EXPECT_EQ(view->rowCount(), 7);
        EXPECT_EQ(list->ListIndex(), 6);
        EXPECT_TRUE(list->selectionModel()->isRowSelected(6, {}));

        // A long run reaches the view in batches before the hold ends.
        for (int i = 0; i < 300; ++i)
            list->AddRow(QStringLiteral("more"));
        EXPECT_GT(view->rowCount(), 7);
        EXPECT_LT(view->rowCount(), list->ListCount());
        list->setListIndex(list->LastIndex());
        EXPECT_EQ(changes.count(), 2);
    }
    ASSERT_EQ(view->rowCount(), list->ListCount());
    EXPECT_EQ(list->ListIndex(), list->LastIndex());
    EXPECT_EQ(changes.count(), 2); // showing the selection is no change of it
    const QModelIndex last = view->index(list->LastIndex(), 0);
    EXPECT_TRUE(list->selectionModel()->isSelected(last));
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(last)));
}

// The open note's row shows bold; clearing the bold rows clears each one,
// however the rows moved, came and went since they were made bold.
TEST_F(NoteListTest, ClearingTheBoldRowsLeavesNoneBold)
{
    NoteListBox *list = ui(w).ListBox1;
    const std::vector<store::NoteRow> five{noteRow("a").number(1), noteRow("b").number(2), noteRow("c").number(3),
                                           noteRow("d").number(4), noteRow("e").number(5)};
    struct Case
    {
        const char *what;
        std::function<void()> steps;
    };
    const Case cases[] = {
        {"one", [&] { list->setCellBold(2, true); }},
        {"two", [&] { list->setCellBold(1, true), list->setCellBold(3, true); }},
        {"sorted elsewhere", [&] { list->setCellBold(0, true), list->sortRows({4, 3, 2, 1, 0}); }},
        {"dragged elsewhere", [&] { list->setCellBold(4, true), list->noteModel()->moveNoteRow(4, 0); }},
        {"one of two removed", [&] { list->setCellBold(1, true), list->setCellBold(3, true), list->RemoveRow(1); }},
        {"made bold twice, then another",
         [&] {
             list->setCellBold(2, true), list->setCellBold(2, true), list->setCellBold(2, false);
             list->setCellBold(4, true);
         }},
        {"bold before a new list", [&] { list->setCellBold(1, true), list->setRows(five), list->setCellBold(3, true); }},
        {"bold before a row is appended", [&] { list->setCellBold(4, true), list->AddRow("f"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setRows(five);
        c.steps();
        list->clearBold();
        for (int row = 0; row < list->ListCount(); ++row)
            EXPECT_FALSE(list->CellBold(row)) << "row " << row;
    }
}

TEST_F(NoteListTest, DroppedFilesReachTheImportInDropOrder)
{
    QTemporaryDir dir;
    QStringList paths;
    for (const char *name : {"b.txt", "a.rtf", "c"}) {
        paths << dir.filePath(name);
        testenv::writeFile(paths.last(), "text");
    }
    QSignalSpy drops(ui(w).ListBox1, &NoteListBox::dropObject);
    auto drop = [&](const QList<QUrl> &urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(rowCenter(0), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ui(w).ListBox1->viewport(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent event(QPointF(rowCenter(0)), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ui(w).ListBox1->viewport(), &event);
        return event.isAccepted();
    };
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    EXPECT_TRUE(drop(urls));
    ASSERT_EQ(drops.size(), 1);
    EXPECT_EQ(drops[0][0].toStringList(), paths);

    // A drop whose first item is no file brings nothing.
    EXPECT_FALSE(drop({QUrl("https://example.org/x.txt"), urls[0]}));
    EXPECT_EQ(drops.size(), 1);
}

TEST_F(NoteListTest, TheListHandsTheKeyboardFocusToTheEditor)
{
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ui(w).eFindField->setFocus();
    ui(w).ListBox1->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), ui(w).Field1);
}

TEST_F(NoteListTest, TheSwatchHelpTagNamesTheOpenNotesCategory)
{
    struct Case
    {
        QString category, helpTag;
    };
    w->editedSettings().LabelName3 = "Yellow";
    w->editedSettings().LabelName10 = "Navy";
    const Case cases[] = {
        {"3", "Yellow"}, {"10", "Navy"}, {"0", "No Category - Click To Set"},
        {"", "No Category - Click To Set"}, {"11", "No Category - Click To Set"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.category.toStdString());
        setRows({noteRow("a").number(5), noteRow("b").number(7).category(c.category)});
        w->openNote().setNumber(7);
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(ui(w).Rectangle1, &enter);
        EXPECT_EQ(ui(w).Rectangle1->toolTip(), c.helpTag);
        EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(ui(w).Rectangle1, &leave);
        EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
    }
    // After a category name changes, the next entry shows the new name.
    setRows({noteRow("a").number(5).category("3")});
    w->openNote().setNumber(5);
    w->editedSettings().LabelName3 = "Lemon";
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(ui(w).Rectangle1, &enter);
    EXPECT_EQ(ui(w).Rectangle1->toolTip(), "Lemon");
}

} // namespace
