// Note list rules without a window: sorting and the keep-sorted mode, the
// date repair, finding rows, categories and names taken from a note's text.
#include "platform/Dates.h"
#include "store/Categories.h"
#include "store/NoteBody.h"
#include "store/NoteList.h"
#include "store/NoteRows.h"
#include "store/NoteSort.h"
#include "support/NoteRows.h"

#include <QDateTime>
#include <QStringList>
#include <gtest/gtest.h>

using namespace store;

namespace {

using testenv::names;
using testenv::noteRow;

const QDateTime kNow(QDate(2026, 5, 20), QTime(14, 30, 5));

QString longDate(int y, int m, int d)
{
    return platform::longDate(QDate(y, m, d));
}

} // namespace

namespace {

// Sorts the rows into the order sortOrder works out; the number of repaired dates.
int sortRows(std::vector<NoteRow> &rows, SortKey key, const QDateTime &now)
{
    const SortOrder sorted = sortOrder(rows, key, now);
    std::vector<NoteRow> out;
    for (int i : sorted.order)
        out.push_back(rows[size_t(i)]);
    rows = std::move(out);
    return sorted.repaired;
}

} // namespace

TEST(NoteSort, NamesAscendIgnoringCaseAndEqualNamesKeepTheirOrder)
{
    std::vector<NoteRow> rows{noteRow("pear").number("1"), noteRow("Apple").number("2"), noteRow("apple").number("3"),
                              noteRow("Banana").number("4"), noteRow("APPLE").number("5")};
    sortRows(rows, SortKey::Name, kNow);
    EXPECT_EQ(names(rows).join(','), "Apple,apple,APPLE,Banana,pear");
    EXPECT_EQ(rows[0].noteNumber(), "2");
    EXPECT_EQ(rows[2].noteNumber(), "5");
}

TEST(NoteSort, CategoriesCompareAsText)
{
    std::vector<NoteRow> rows{noteRow("a").number("1").category("2"), noteRow("b").number("2").category("10"),
                              noteRow("c").number("3").category("1"), noteRow("d").number("4").category("0"),
                              noteRow("e").number("5").category("")};
    sortRows(rows, SortKey::Category, kNow);
    EXPECT_EQ(names(rows).join(','), "e,d,c,b,a");
}

TEST(NoteSort, DatesAscendAndUnreadableOnesAreRepairedOnceBeforeSorting)
{
    std::vector<NoteRow> rows{
        noteRow("late").number("1").date(longDate(2025, 1, 2)),
        noteRow("empty").number("2").date(""),
        noteRow("sql").number("3").date("2008-03-15"),
        noteRow("soon").number("4").date("soon"),
        noteRow("early").number("5").date(longDate(2001, 7, 9)),
        noteRow("zeros").number("6").date("0000-00-00"),
        noteRow("short").number("7").date("2008-3-1"),
        noteRow("sameAsLate").number("8").date(longDate(2025, 1, 2)),
        noteRow("today").number("9").date(longDate(2026, 5, 20)),
    };
    const int repaired = sortRows(rows, SortKey::Date, kNow);

    EXPECT_EQ(repaired, 4);
    // Equal days keep their order: the repaired rows, now dated today, stay
    // in their old order around the row that already was today's.
    EXPECT_EQ(names(rows).join(','), "early,sql,late,sameAsLate,empty,soon,zeros,short,today");
    for (int i = 4; i < 9; ++i)
        EXPECT_EQ(rows[size_t(i)].dateCreated(), longDate(2026, 5, 20)) << i;
    EXPECT_EQ(rows[1].dateCreated(), "2008-03-15"); // read as a date, left as written
    EXPECT_EQ(rows[1].dateSortKey(), QString::number(QDateTime(QDate(2008, 3, 15), kNow.time()).toSecsSinceEpoch()));
    EXPECT_EQ(rows[4].dateSortKey(), QString::number(kNow.toSecsSinceEpoch()));

    // A second sort finds nothing to repair and keeps the order.
    const std::vector<NoteRow> once = rows;
    EXPECT_EQ(sortRows(rows, SortKey::Date, kNow), 0);
    EXPECT_EQ(rows, once);
}

TEST(NoteSort, DateSortOfManyEqualAndUnreadableDatesIsConsistent)
{
    // A comparison that repaired rows while sorting was no ordering at all;
    // with keys fixed first, any mix sorts stably.
    std::vector<NoteRow> rows;
    for (int i = 0; i < 500; ++i) {
        const QString date = i % 3 == 0 ? QStringLiteral("garbage") : longDate(2020, 1 + i % 12, 1 + i % 28);
        rows.push_back(noteRow(QString::number(i)).number(QString::number(i + 1)).date(date));
    }
    EXPECT_EQ(sortRows(rows, SortKey::Date, kNow), 167);
    for (size_t i = 1; i < rows.size(); ++i) {
        const qint64 a = rows[i - 1].dateSortKey().toLongLong(), b = rows[i].dateSortKey().toLongLong();
        ASSERT_LE(a, b) << i;
        if (a == b) {
            ASSERT_LT(rows[i - 1].noteNumber().toInt(), rows[i].noteNumber().toInt()) << i;
        }
    }
}

TEST(NoteSort, TenCharacterYearMonthDayTextsCarryOutOfRangePieces)
{
    EXPECT_EQ(dateCreatedMoment("2008-13-01", kNow)->date(), QDate(2009, 1, 1));
    EXPECT_EQ(dateCreatedMoment("2008-02-30", kNow)->date(), QDate(2008, 3, 1));
    EXPECT_FALSE(dateCreatedMoment("0000-00-00", kNow));
}

TEST(KeepSorted, ModesAndTheReSortRule)
{
    struct Case
    {
        QString mode;
        std::optional<SortKey> key;
    } cases[] = {{"Category", SortKey::Category}, {"date", SortKey::Date}, {"name", SortKey::Name},
                 {"NAME", SortKey::Name},         {"", std::nullopt},      {"Size", std::nullopt}};
    for (const Case &c : cases)
        EXPECT_EQ(keepSortedKey(c.mode), c.key) << c.mode.toStdString();

    // A one-off sort by another key switches keeping sorted off; by its own key keeps it.
    EXPECT_EQ(modeAfterSort("Date", SortKey::Name), "");
    EXPECT_EQ(modeAfterSort("Date", SortKey::Date), "Date");
    EXPECT_EQ(modeAfterSort("name", SortKey::Name), "name");

    // Keep Notes Sorted By Category twice: on and sort, then off without sorting.
    KeepSortedChoice first = chooseKeepSorted("", SortKey::Category);
    EXPECT_EQ(first.mode, "Category");
    EXPECT_TRUE(first.sortNow);
    KeepSortedChoice second = chooseKeepSorted(first.mode, SortKey::Category);
    EXPECT_EQ(second.mode, "");
    EXPECT_FALSE(second.sortNow);
    KeepSortedChoice other = chooseKeepSorted("Name", SortKey::Date);
    EXPECT_EQ(other.mode, "Date");
    EXPECT_TRUE(other.sortNow);
}

TEST(NoteList, AJustAddedRowIsFoundWhereverTheSortPutIt)
{
    std::vector<NoteRow> rows{noteRow("Zebra").number("1"), noteRow("Apple").number("2"),
                              noteRow("Untitled Note").number("3")};
    rows.push_back(noteRow("Untitled Note"));
    sortRows(rows, SortKey::Name, kNow);
    const int added = findJustAddedRow(rows);
    ASSERT_EQ(added, 2); // Apple, Untitled Note (3), Untitled Note (new), Zebra
    EXPECT_TRUE(rows[size_t(added)].noteNumber().isEmpty());

    // With no qualifying row the last one is the answer; an imported file's name works the same way.
    std::vector<NoteRow> numbered{noteRow("a").number("1"), noteRow("b").number("2")};
    EXPECT_EQ(findJustAddedRow(numbered), 1);
    numbered.insert(numbered.begin(), noteRow("letter.TXT"));
    EXPECT_EQ(findJustAddedRow(numbered, "letter.txt"), 0);
    EXPECT_EQ(findJustAddedRow({}), -1);
}

TEST(NoteList, RowOfANoteNumber)
{
    const std::vector<NoteRow> rows{noteRow("a").number(""), noteRow("b").number("7"), noteRow("c").number("007"),
                                    noteRow("d").number("12")};
    EXPECT_EQ(findNoteRow(rows, 7), 1u); // the first of two rows holding it
    EXPECT_EQ(findNoteRow(rows, 12), 3u);
    EXPECT_FALSE(findNoteRow(rows, 99).has_value()); // none holds it
    EXPECT_EQ(findNoteRow(rows, 0), 0u); // an empty cell reads as 0
    EXPECT_EQ(noteNumberOf(rows[2]), 7);
}

TEST(NoteList, ANoteNumberKeepsItsWholeValueFromTheRowToTheFileName)
{
    // A usable number's cell is exactly the file name made of the number;
    // numbers past an int's range keep their value; a cell that holds no
    // number reads as 0 (no note).
    struct Case
    {
        QString cell;
        NoteNumber number;
        QString fileName;
    } cases[] = {
        {"1", 1, "1"},
        {"999999999", 999999999, "999999999"},
        {"2147483648", 2147483648LL, "2147483648"},
        {"4294967297", 4294967297LL, "4294967297"},
        {"007", 7, "7"},
        {"", 0, "0"},
        {"abc", 0, "0"},
        {"1e300", 0, "0"},
    };
    for (const Case &c : cases) {
        const std::vector<NoteRow> rows{noteRow("other").number("5"), noteRow("this").number(c.cell)};
        EXPECT_EQ(noteNumberOf(rows[1]), c.number) << c.cell.toStdString();
        EXPECT_EQ(noteFileName(noteNumberOf(rows[1])), c.fileName) << c.cell.toStdString();
        if (c.number > 0) {
            EXPECT_EQ(findNoteRow(rows, c.number), 1u) << c.cell.toStdString();
            EXPECT_EQ(NoteRows(rows).findNoteRow(c.number), 1u) << c.cell.toStdString();
        }
    }
    // The low 32 bits of 4294967297 are note 1's: it is not taken for note 1.
    EXPECT_FALSE(findNoteRow({noteRow("big").number("4294967297")}, 1).has_value());
}

TEST(NoteList, AbbreviatedNameTakesAtMostFortyBytesOfWholeCharacters)
{
    const QString e = QString::fromUtf8("\xC3\xA9");           // é, 2 bytes
    const QString euro = QString::fromUtf8("\xE2\x82\xAC");    // €, 3 bytes
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // 4 bytes, a surrogate pair
    struct Case
    {
        QString text, name;
    } cases[] = {
        {"Shopping\rMilk", "Shopping\rMilk"},
        {"", "Untitled Note"},
        {QString(60, 'x'), QString(40, 'x')},
        {QString(39, 'a') + e + "b", QString(39, 'a')},
        {QString(38, 'a') + e + "b", QString(38, 'a') + e},
        {QString(38, 'a') + euro, QString(38, 'a')},
        {QString(37, 'a') + euro + "b", QString(37, 'a') + euro},
        {QString(37, 'a') + smile, QString(37, 'a')},
        {QString(36, 'a') + smile + "b", QString(36, 'a') + smile},
        {QString(20, QChar(0x20AC)), QString(13, QChar(0x20AC))},
        {" \t", " \t"},
    };
    for (const Case &c : cases) {
        const QString name = abbreviatedNoteName(c.text);
        EXPECT_EQ(name, c.name) << c.text.toStdString();
        EXPECT_LE(name.toUtf8().size(), 40);
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name); // valid UTF-8 both ways
    }
}

TEST(Categories, ValueOfTheCellPicksTheColour)
{
    struct Case
    {
        QString cell;
        std::optional<int> category;
    } cases[] = {{"", 0},  {"0", 0},  {"3", 3},           {"10", 10},          {"11", std::nullopt},
                 {"-1", std::nullopt}, {"2.5", std::nullopt}, {"7abc", 7}, {"abc", 0}, {"1.0", 1}};
    for (const Case &c : cases)
        EXPECT_EQ(categoryOf(c.cell), c.category) << c.cell.toStdString();

    EXPECT_EQ(categoryColor(""), rgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(categoryColor("1"), rgb(0xFC, 0x78, 0x78));
    EXPECT_EQ(categoryColor("3"), rgb(0xFF, 0xFF, 0xB4));
    EXPECT_EQ(categoryColor("7"), rgb(0x7F, 0x7F, 0x7F));
    EXPECT_EQ(categoryColor("10"), rgb(0x44, 0x77, 0xD7));
    EXPECT_FALSE(categoryColor("11").has_value());
}
