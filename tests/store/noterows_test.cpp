// The number -> row map kept beside the note rows must answer exactly as the
// scan over the rows does, through every kind of change to the rows.
#include "store/NoteList.h"
#include "store/NoteRows.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

using namespace store;

namespace {

NoteRow numbered(const QString &number)
{
    NoteRow r;
    r.name() = QStringLiteral("note ") + number;
    r.noteNumber() = number;
    return r;
}

// Number cells that read as numbers in unusual ways, and numbers to look up.
const QStringList kCells{"",     "7",      "007",   "7.0",  "7e0",  " 7",   "+7",   "&h7",  "7abc", "7.5",
                         "-7",   "-0",     "0",     "abc",  "1e999", "-1e999", "12",  "12",   "1",    "01",
                         "1.0",  "1e0",    "9007199254740993", "9007199254740992", "9223372036854775807",
                         "-9223372036854775808", "99999999999999999999", "123456789012345", "1234567890123456"};
const std::vector<qint64> kNumbers{0,  1,  7,  -7, 12, 99, 255, 9007199254740992LL, 9007199254740993LL,
                                   std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(),
                                   123456789012345LL, 1234567890123456LL, 100000000000000000LL};

void expectSameAsScan(const NoteRows &rows, const char *step)
{
    for (qint64 n : kNumbers) {
        EXPECT_EQ(rows.findNoteRow(n), findNoteRow(rows.rows(), n)) << step << ", number " << n;
    }
}

} // namespace

TEST(NoteRows, MapAnswersAsTheScanOverTrickyCells)
{
    std::vector<NoteRow> list;
    for (const QString &cell : kCells)
        list.push_back(numbered(cell));
    const NoteRows rows(list);
    expectSameAsScan(rows, "loaded");
    // The cases spelled out: duplicates give the first row, no match nothing.
    EXPECT_EQ(rows.findNoteRow(0), 0u);  // the empty cell
    EXPECT_EQ(rows.findNoteRow(7), 1u);  // "7", before "007", "7.0", "7e0", ...
    EXPECT_EQ(rows.findNoteRow(1), 18u); // "1", before "01", "1.0", "1e0"
    EXPECT_EQ(rows.findNoteRow(-7), 10u);
    EXPECT_EQ(rows.findNoteRow(12), 16u);
    EXPECT_FALSE(rows.findNoteRow(99).has_value());
    EXPECT_FALSE(NoteRows().findNoteRow(0).has_value());
}

TEST(NoteRows, MapStaysRightThroughEditsSortsDragsInsertionsAndRemovals)
{
    std::mt19937 random(8); // fixed seed: the same steps on every run
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    std::vector<NoteRow> list;
    for (int i = 0; i < 40; ++i)
        list.push_back(numbered(kCells[qsizetype(pick(size_t(kCells.size())))]));
    NoteRows rows(list);
    expectSameAsScan(rows, "loaded");
    for (int step = 0; step < 600; ++step) {
        const char *what = "";
        switch (pick(7)) {
        case 0: // edit of the number cell, the common case
        case 1:
            what = "number edit";
            rows.setCell(pick(rows.size()), NoteRow::NoteNumber, kCells[qsizetype(pick(size_t(kCells.size())))]);
            break;
        case 2: {
            what = "sort";
            std::vector<int> order(rows.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = int(i);
            std::shuffle(order.begin(), order.end(), random);
            ASSERT_TRUE(rows.reorder(order));
            break;
        }
        case 3:
            what = "drag";
            rows.move(pick(rows.size()), pick(rows.size() + 1));
            break;
        case 4:
            what = "insertion";
            rows.insert(pick(2) ? rows.size() : pick(rows.size() + 1),
                        numbered(kCells[qsizetype(pick(size_t(kCells.size())))]));
            break;
        case 5:
            what = "removal";
            if (rows.size() > 1)
                rows.erase(pick(2) ? rows.size() - 1 : pick(rows.size()));
            break;
        case 6:
            what = "name edit";
            rows.setCell(pick(rows.size()), NoteRow::Name, QStringLiteral("7"));
            break;
        }
        expectSameAsScan(rows, what);
        if (HasFailure())
            return;
    }
    // A reorder that is no permutation changes nothing.
    const std::vector<NoteRow> before = rows.rows();
    EXPECT_FALSE(rows.reorder(std::vector<int>(rows.size(), 0)));
    EXPECT_EQ(rows.rows(), before);
}

// The row a new note was just added as, found through the map while it is up
// to date (an import finds thousands in turn), exactly as the scan finds it.
TEST(NoteRows, AJustAddedRowIsFoundAsTheScanFindsIt)
{
    auto row = [](const QString &name, const QString &number) {
        NoteRow r;
        r.name() = name;
        r.noteNumber() = number;
        return r;
    };
    const QString untitled = kUntitledNote;
    struct Case
    {
        const char *what;
        std::vector<NoteRow> rows;
        int found;
    };
    const Case cases[] = {
        {"appended last", {row("a", "1"), row("b", "2"), row(untitled, "")}, 2},
        {"sorted into the middle", {row("a", "1"), row(untitled, ""), row("z", "2")}, 1},
        {"its name in another case", {row("untitled NOTE", ""), row("z", "2")}, 0},
        {"an empty number under another name", {row("a", ""), row("z", "2")}, 1},
        {"a row reading as note 0 beside it", {row("a", "0"), row(untitled, ""), row("z", "2")}, 1},
        {"a text number reading as 0 beside it", {row(untitled, "abc"), row(untitled, ""), row("z", "2")}, 1},
        {"two empty numbers, the first other", {row("a", ""), row(untitled, ""), row("z", "2")}, 1},
        {"two candidates: the first", {row(untitled, ""), row(untitled, ""), row("z", "2")}, 0},
        {"none: the last row", {row("a", "1"), row(untitled, "3")}, 1},
        {"no rows", {}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(findJustAddedRow(c.rows), c.found); // the rule itself
        const NoteRows rows(c.rows);
        EXPECT_EQ(rows.findJustAddedRow(), c.found); // just loaded: the map is not built yet
        for (int i = 0; i <= NoteRows::kLookUpsBeforeMap; ++i)
            rows.findNoteRow(12345); // look-ups enough to build it
        EXPECT_EQ(rows.findJustAddedRow(), c.found);
    }

    // As an import goes: a row appended and found, then given its number,
    // over and over, the map kept up to date all along; a row left with an
    // empty number earlier in the list keeps being the one found.
    for (const bool earlierEmpty : {false, true}) {
        SCOPED_TRACE(earlierEmpty ? "an earlier row without a number" : "every row numbered");
        NoteRows rows(std::vector<NoteRow>{row("first", "1"), row(untitled, earlierEmpty ? "" : "2")});
        for (int i = 0; i <= NoteRows::kLookUpsBeforeMap; ++i)
            rows.findNoteRow(1);
        for (int n = 3; n < 40; ++n) {
            rows.insert(rows.size(), row(untitled, ""));
            const int found = rows.findJustAddedRow();
            ASSERT_EQ(found, findJustAddedRow(rows.rows())) << "note " << n;
            rows.setCell(size_t(found), NoteRow::NoteNumber, QString::number(n));
        }
    }
}
