// The note index file and the loading of the note list at start-up.
#include "store/NoteIndexFile.h"

#include "NonRegularFiles.h"
#include "platform/Dates.h"
#include "platform/Text.h"
#include "store/NoteBody.h"
#include "store/NoteListReadAhead.h"
#include "store/NoteList.h"
#include "store/XMLDictionary.h"
#include "support/NoteRows.h"
#include "support/StyleRuns.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>

using namespace store;

namespace {

// Fixture for tests that touch the note index file and the note folder. Each test starts with no
// index, no ".damaged" copy beside it and no note folder. Every message the store reports through
// `prefs` lands in `messages`, so tests can count the messages and compare their text.
class NoteIndex : public ::testing::Test
{
protected:
    // Removing the ".damaged" copy matters: a later damaged read moves the index aside under that
    // name, and a stale copy would be mistaken for a fresh one.
    void SetUp() override
    {
        QFile::remove(file());
        QFile::remove(file() + QStringLiteral(".damaged"));
        QDir(noteFolder()).removeRecursively();
    }
    // Running the same cleanup after each test means no index, aside copy or note file leaks into
    // the next test, whatever order the tests run in.
    void TearDown() override { SetUp(); }
    static QString file() { return testenv::prefsPath(kNoteIndexFileName); }
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions need a void function. On a
    // failed load the test is marked failed and the returned dictionary may be empty or partial.
    static PlistDict onDisk()
    {
        PlistDict d;
        EXPECT_TRUE(XMLDictionary::LoadXML(d, file()));
        return d;
    }
    // The callback appends each report to `messages`. Tests compare the count and, where it
    // matters, the exact text, such as the load-failed message that names the ".damaged" path.
    XMLPreferences prefs{[this](const QString &m) { messages << m; }};
    QStringList messages;
};

using testenv::noteRow;

// The date of the rows these tests write, unless they say otherwise.
const QString kDay = QStringLiteral("Monday, January 1, 2024");

// The date a row gets when its index entry has no NoteDateCreated key, as the expectations built
// with `today()` show.
QString today()
{
    return platform::longDate(platform::currentDateTime().date());
}

} // namespace

// Each named accessor is a reference to one fixed cell (name 0, number 1, category 2, caret 3,
// created 4, alarm 5, sort key 9). Cells 6 to 8 have no modern accessor here.
TEST(NoteRowTest, AccessorsNameTheColumns)
{
    NoteRow r;
    r.name() = "n";
    r.noteNumber() = "1";
    r.category() = "2";
    r.caret() = "3";
    r.dateCreated() = "4";
    r.alarmTime() = "5";
    r.dateSortKey() = "9";
    EXPECT_EQ(r.cell[0], "n");
    EXPECT_EQ(r.cell[1], "1");
    EXPECT_EQ(r.cell[2], "2");
    EXPECT_EQ(r.cell[3], "3");
    EXPECT_EQ(r.cell[4], "4");
    EXPECT_EQ(r.cell[5], "5");
    EXPECT_EQ(r.cell[9], "9");
}

// Every one of the ten cells holds its own text, the three kept apart
// included: copies are whole and independent, and a row whose cells 6-8 were
// never written equals one where they were written empty.
TEST(NoteRowTest, EveryCellIsItsOwnAndCopiesAreWhole)
{
    // Writes distinct text into every cell, then reads it back through a const reference. This
    // checks that the const cell access reaches the same storage.
    NoteRow all;
    for (size_t c = 0; c < all.cell.size(); ++c)
        all.cell[c] = QStringLiteral("cell %1").arg(c);
    const NoteRow &constAll = all;
    for (size_t c = 0; c < all.cell.size(); ++c)
        EXPECT_EQ(constAll.cell[c], QStringLiteral("cell %1").arg(c)) << c;

    const NoteRow fresh;
    for (size_t c = 0; c < fresh.cell.size(); ++c)
        EXPECT_TRUE(fresh.cell[c].isEmpty()) << c;
    // Writing a null QString into cell 6, 7 or 8 must compare equal to a row that never touched
    // it. Writing "x" must differ, and the comparison is checked in both directions.
    for (size_t c : {6, 7, 8}) {
        NoteRow touched;
        touched.cell[c] = QString();
        EXPECT_EQ(touched, fresh) << c;
        touched.cell[c] = "x";
        EXPECT_FALSE(touched == fresh) << c;
        EXPECT_FALSE(fresh == touched) << c;
    }

    // The copy is independent: changing cell 7 of `copy` leaves `all` at "cell 7", and the two
    // rows then differ.
    NoteRow copy = all;
    EXPECT_EQ(copy, all);
    copy.cell[7] = "changed";
    EXPECT_EQ(all.cell[7], "cell 7");
    EXPECT_FALSE(copy == all);
    NoteRow assigned;
    assigned = copy;
    EXPECT_EQ(assigned, copy);
    assigned = fresh;
    EXPECT_EQ(assigned, fresh);
    // After the move, `moved` carries both the changed cell and the untouched ones.
    NoteRow moved = std::move(copy);
    EXPECT_EQ(moved.cell[7], "changed");
    EXPECT_EQ(moved.cell[9], "cell 9");
}

// Each note is written as six keys in a fixed order after NumberOfNotes: NoteName, NoteFileName,
// NoteLabel, NoteSelStart, NoteDateCreated, NoteTimer. The first three come from name, number and
// category.
TEST_F(NoteIndex, WritesKeysInRowOrderAndReadsThemBack)
{
    const std::vector<NoteRow> rows = {
        noteRow("Shopping").number("3").category("2").caret("5").date(kDay),
        noteRow("Ideas <&>").number("1").date("Tuesday, May 7, 2024").alarm("09:30;07/05/2024"),
    };
    ASSERT_TRUE(writeNoteIndexFile(prefs, rows, false));
    const PlistDict d = onDisk();
    // The order of `keys()` is what is compared, so a writer that sorted or grouped keys
    // differently would fail here even with the same values.
    EXPECT_EQ(d.keys(), (QList<QString>{"NumberOfNotes", "NoteName1", "NoteFileName1", "NoteLabel1", "NoteSelStart1",
                                        "NoteDateCreated1", "NoteTimer1", "NoteName2", "NoteFileName2", "NoteLabel2",
                                        "NoteSelStart2", "NoteDateCreated2", "NoteTimer2"}));
    // The count is stored as an integer and every cell as a string. The unset category of row 2 is
    // still written, as an empty string.
    EXPECT_EQ(d.value("NumberOfNotes"), PlistValue(2));
    EXPECT_EQ(d.value("NoteFileName1"), PlistValue("3"));
    EXPECT_EQ(d.value("NoteLabel2"), PlistValue(""));
    // A full round trip: "<&>" in a name has to be escaped on writing and decoded on reading to
    // compare equal.
    EXPECT_EQ(readNoteIndexFile(prefs), rows);
}

TEST_F(NoteIndex, MissingKeysGetTheirDefaultsAndExtraNotesAreIgnoredButKept)
{
    // Count 2 with gaps. Note 1 has only a file name. Note 2 has a name and an integer label where
    // a string belongs. Note 3 lies beyond the count.
    ASSERT_TRUE(XMLDictionary::SaveXML(PlistDict{{"NumberOfNotes", 2},
                                                 {"NoteFileName1", "4"},
                                                 {"NoteName2", "Second"},
                                                 {"NoteLabel2", 7}, // wrong kind
                                                 {"NoteName3", "Third"},
                                                 {"NoteFileName3", "9"}},
                                       file()));
    const std::vector<NoteRow> rows = readNoteIndexFile(prefs);
    ASSERT_EQ(rows.size(), 2u);
    // A missing name becomes kUntitledNote and a missing date becomes today. Note 3's keys are not
    // read because only the first NumberOfNotes notes form rows.
    EXPECT_EQ(rows[0], NoteRow(noteRow(kUntitledNote).number("4").date(today())));
    EXPECT_EQ(rows[1], NoteRow(noteRow("Second").date(today())));
    // Only the wrongly typed NoteLabel2 produces a message. Missing keys are not reported.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith("Key: NoteLabel2"));

    // Writing a shorter list keeps the keys of note 3.
    messages.clear();
    // Only note 1's keys and the count are rewritten. Keys of notes past the new count stay
    // untouched in the file, including the integer NoteLabel2.
    ASSERT_TRUE(writeNoteIndexFile(prefs, {noteRow("Only").number("4").date(kDay)}, false));
    const PlistDict d = onDisk();
    EXPECT_EQ(d.value("NumberOfNotes"), PlistValue(1));
    EXPECT_EQ(d.value("NoteName3"), PlistValue("Third"));
    EXPECT_EQ(d.value("NoteLabel2"), PlistValue(7)); // the wrong kind stays
}

// With the legacy flag the writer takes cell 1 as the name, 8 as the number, 6 as the category, 7
// as the caret, 4 as the date and 5 as the alarm. Cell 2's text does not reach the index, so
// reading back gives a row in the modern layout.
TEST_F(NoteIndex, LegacyLayoutTakesTheLegacyColumns)
{
    NoteRow legacy;
    legacy.cell[1] = "Old name";
    legacy.cell[2] = "{\\rtf1 text}";
    legacy.cell[4] = "Friday, March 1, 2002";
    legacy.cell[5] = kNoTime;
    legacy.cell[6] = "3";
    legacy.cell[7] = "12";
    legacy.cell[8] = "5";
    ASSERT_TRUE(writeNoteIndexFile(prefs, {legacy}, true));
    const NoteRow converted =
        noteRow("Old name").number("5").category("3").caret("12").date("Friday, March 1, 2002");
    EXPECT_EQ(readNoteIndexFile(prefs), std::vector<NoteRow>{converted});
}

// Rows are bounded by what the file holds, not by the stored count. Two billion with one note key
// gives at most two rows, and a negative count gives none.
TEST_F(NoteIndex, AbsurdCountDoesNotBuildMillionsOfRows)
{
    ASSERT_TRUE(XMLDictionary::SaveXML(PlistDict{{"NumberOfNotes", 2000000000}, {"NoteName1", "a"}}, file()));
    EXPECT_LE(readNoteIndexFile(prefs).size(), 2u);
    ASSERT_TRUE(XMLDictionary::SaveXML(PlistDict{{"NumberOfNotes", -5}}, file()));
    EXPECT_TRUE(readNoteIndexFile(prefs).empty());
}

// With no index file, `loadNoteList` asks the callback for older notes. When it returns none, the
// list gets one untitled note numbered "1" dated today. No index file is created by the load
// itself.
TEST_F(NoteIndex, FirstStartGivesOneBlankNoteAndWritesNothing)
{
    bool asked = false;
    const NoteListLoad load = loadNoteList(prefs, [&] {
        asked = true;
        return std::vector<NoteRow>();
    });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(load.blankNoteAdded);
    ASSERT_EQ(load.rows.size(), 1u);
    EXPECT_EQ(load.rows[0], NoteRow(noteRow(kUntitledNote).number("1").date(today())));
    EXPECT_FALSE(QFile::exists(file()));
}

// An index that already exists is the list's source, so the callback for older notes is never
// called.
TEST_F(NoteIndex, ExistingIndexIsReadAndOlderNotesAreNotLookedAt)
{
    ASSERT_TRUE(writeNoteIndexFile(
        prefs, {noteRow("A").number("1").date(kDay), noteRow("B").number("2").date(kDay)}, false));
    bool asked = false;
    const NoteListLoad load = loadNoteList(prefs, [&] {
        asked = true;
        return std::vector<NoteRow>();
    });
    EXPECT_FALSE(asked);
    EXPECT_FALSE(load.blankNoteAdded);
    EXPECT_EQ(load.rows.size(), 2u);
}

TEST_F(NoteIndex, ConvertedOlderNotesAreWrittenInTheLegacyLayoutAndReadBack)
{
    // The callback hands back three rows in the legacy layout, each with a freshly assigned file
    // name and an empty body file on disk. The load converts them to the modern layout and writes
    // them out.
    const NoteListLoad load = loadNoteList(prefs, [] {
        std::vector<NoteRow> rows;
        for (const char *name : {"first", "second", "third"}) {
            NoteRow legacy;
            legacy.cell[NoteRow::LegacyName] = QString::fromLatin1(name);
            legacy.cell[NoteRow::DateCreated] = "Friday, March 1, 2002";
            legacy.cell[NoteRow::AlarmTime] = kNoTime;
            legacy.cell[NoteRow::LegacyNoteNumber] = assignNewFileName();
            EXPECT_TRUE(writeNoteBodyFile(legacy.cell[NoteRow::LegacyNoteNumber], {}));
            rows.push_back(legacy);
        }
        return rows;
    });
    EXPECT_FALSE(load.blankNoteAdded);
    ASSERT_EQ(load.rows.size(), 3u);
    EXPECT_EQ(load.rows[0], NoteRow(noteRow("first").number("1").date("Friday, March 1, 2002")));
    EXPECT_EQ(load.rows[2].noteNumber(), QStringLiteral("3"));
    // The converted list reaches the disk during the load, not only in memory.
    EXPECT_EQ(onDisk().value("NumberOfNotes"), PlistValue(3));
}

TEST_F(NoteIndex, DamagedIndexIsKeptAsideBeforeTheNextWrite)
{
    // An unterminated plist cannot be parsed, so the load returns no rows and reports once.
    testenv::writeFile(file(), "<plist><dict><key>NumberOfNotes</key>");
    const NoteListLoad load = loadNoteList(prefs);
    EXPECT_TRUE(load.rows.empty()); // the window then creates a blank note
    EXPECT_EQ(messages.size(), 1);
    // The write that follows moves the damaged file aside first. The `.damaged` copy holds exactly
    // the bytes that were there.
    ASSERT_TRUE(writeNoteIndexFile(prefs, {noteRow("A").number("1").date(kDay)}, false));
    EXPECT_EQ(messages.size(), 1); // written over at the load, so not reported again
    EXPECT_EQ(testenv::readFile(file() + QStringLiteral(".damaged")), QByteArray("<plist><dict><key>NumberOfNotes</key>"));
    EXPECT_EQ(onDisk().value("NoteName1"), PlistValue("A"));
}

TEST_F(NoteIndex, FifoInPlaceOfTheIndexIsReportedAndKeptAside)
{
    // A FIFO in place of the index would block a plain open until a writer appeared.
    // `runBlockingAtMostBriefly` runs the call and reports through `blocked` whether it had to
    // unblock it.
    ASSERT_TRUE(storetest::makeFifo(file()));
    bool blocked = false;
    const NoteListLoad load =
        storetest::runBlockingAtMostBriefly(file(), [&] { return loadNoteList(prefs); }, &blocked);
    EXPECT_FALSE(blocked);
    EXPECT_TRUE(load.rows.empty());
    // The FIFO counts as a damaged index: the single message names the ".damaged" path it will be
    // moved to.
    EXPECT_EQ(messages, QStringList{XMLPreferences::messageLoadFailed(kNoteIndexFileName, file() + QStringLiteral(".damaged"))});
    EXPECT_TRUE(storetest::runBlockingAtMostBriefly(
        file(), [&] { return writeNoteIndexFile(prefs, {noteRow("A").number("1").date(kDay)}, false); }, &blocked));
    EXPECT_FALSE(blocked);
    // The write moves the FIFO aside as it is, without reading from it, then writes a regular
    // index in its place.
    EXPECT_TRUE(storetest::isFifo(file() + QStringLiteral(".damaged")));
    EXPECT_EQ(onDisk().value("NoteName1"), PlistValue("A"));
}

TEST_F(NoteIndex, UnusableNoteNumbersGetFreshOnesAndEachRowKeepsItsOwnFile)
{
    // Every body has the same font and differs only in its text, so each row's resulting file can
    // be identified by content.
    const auto body = [](const char *text) {
        return encodeNoteBody({testenv::styleRun(QString::fromUtf8(text)).font("Arial")});
    };
    const QString notes = noteFolder();
    const QString outside = testenv::prefsPath(QStringLiteral("outside"));
    testenv::writeFile(notes + "/1", body("one"));
    testenv::writeFile(notes + "/01", body("zero one"));
    testenv::writeFile(notes + "/2abc", body("two abc"));
    // This number is larger than a 32-bit unsigned value can hold. If it were truncated it would
    // name file 1, so it must be replaced instead.
    testenv::writeFile(notes + "/4294967297", body("wraps to one"));
    testenv::writeFile(notes + "/3", body("three"));
    testenv::writeFile(outside, body("not a note"));
    // A symbolic link inside the folder pointing outside it. It is not a numbered regular file, so
    // a row naming it does not get its content.
    ASSERT_TRUE(QFile::link(outside, notes + "/linked"));
    // The note list as a damaged or hand-edited index holds it; "7" has no
    // file yet and must not be handed out again.
    const struct
    {
        const char *number;
        QByteArray text; // of the row's file after the repair
        bool kept;       // the number stays as it was
    } cases[] = {
        {"1", body("one"), true},
        {"01", body("zero one"), false},
        {"2abc", body("two abc"), false},
        {"4294967297", body("wraps to one"), false},
        {"../outside", QByteArray(), false},
        {"linked", QByteArray(), false},
        {"", QByteArray(), false},
        {"0", QByteArray(), false},
        {"1", body("one"), false}, // a second row naming file 1 gets a copy
        {"7", QByteArray(), true},
        {"3", body("three"), true},
        {"./3", body("three"), false},
    };
    std::vector<NoteRow> rows;
    for (const auto &c : cases)
        rows.push_back(noteRow(QStringLiteral("n")).number(QString::fromLatin1(c.number)).date(kDay));
    rows.push_back(noteRow(QStringLiteral("n")).number(notes + "/3").date(kDay)); // an absolute path into the folder
    ASSERT_TRUE(writeNoteIndexFile(prefs, rows, false));

    const NoteListLoad load = loadNoteList(prefs);
    EXPECT_TRUE(load.numbersRepaired);
    // Repair changes numbers, never the row count or order.
    ASSERT_EQ(load.rows.size(), rows.size());
    QSet<QString> seen;
    for (size_t i = 0; i < load.rows.size(); ++i) {
        const QString number = load.rows[i].noteNumber();
        // The number the window keeps for the open note names the very file
        // the row was read from, and no other row's.
        EXPECT_TRUE(isUsableNoteNumber(number)) << number.toStdString();
        // A usable number has a single canonical decimal spelling: the integer taken from the row
        // prints back as exactly its text. That is why "01", "./3" and "2abc" cannot stay.
        EXPECT_EQ(platform::Str(int(noteNumberOf(load.rows[i]))), number);
        // No two rows share a number after repair. For the second row naming "1", the first keeps
        // the number and the second gets a fresh one with a copy of file 1's content.
        EXPECT_FALSE(seen.contains(number)) << number.toStdString();
        seen.insert(number);
        // Only the table rows have listed expectations; the absolute-path row appended after the
        // table is checked separately below.
        if (i < std::size(cases)) {
            EXPECT_EQ(number == QLatin1String(cases[i].number), cases[i].kept) << cases[i].number;
            // A fresh number's file holds the content of the file the row pointed to, or nothing
            // when that was outside the folder, a link or nonexistent.
            EXPECT_EQ(testenv::readFile(notes + '/' + number), cases[i].text) << cases[i].number;
        }
    }
    // An absolute path into the folder is not a usable number, so this row also gets a fresh
    // number and a copy of file 3.
    EXPECT_NE(load.rows.back().noteNumber(), QStringLiteral("3"));
    EXPECT_EQ(testenv::readFile(notes + '/' + load.rows.back().noteNumber()), body("three"));
    // Old files stay as they were, and the new numbers are in the index.
    EXPECT_EQ(testenv::readFile(notes + "/01"), body("zero one"));
    EXPECT_EQ(testenv::readFile(outside), body("not a note"));
    // The repaired numbers are written back to the index, so a plain read gives the repaired rows.
    EXPECT_EQ(readNoteIndexFile(prefs), load.rows);

    // Read again, nothing needs repairing.
    const NoteListLoad again = loadNoteList(prefs);
    EXPECT_FALSE(again.numbersRepaired);
    EXPECT_EQ(again.rows, load.rows);
}

// Which rows get fresh numbers, wherever in the list a repeat or an
// unusable number lies: before, inside or after an ascending run.
TEST_F(NoteIndex, RepeatedNumbersAreFoundInAnyOrder)
{
    // `repaired` lists the indices whose number must change. The first occurrence of a number
    // keeps it, later repeats are replaced, and unusable numbers such as "x" or "" are always
    // replaced.
    const struct
    {
        std::vector<const char *> numbers;
        std::vector<size_t> repaired;
    } cases[] = {
        {{"1", "2", "3", "40"}, {}},
        {{"1", "2", "3", "2"}, {3}},
        {{"1", "2", "3", "3"}, {3}},
        {{"3", "1", "2", "3"}, {3}},
        {{"5", "4", "6", "5", "6"}, {3, 4}},
        {{"1", "x", "2", "1"}, {1, 3}},
        {{"1", "2", "", "3"}, {2}},
        {{"2", "1"}, {}},
        {{}, {}},
    };
    for (const auto &c : cases) {
        std::vector<NoteRow> rows;
        for (const char *n : c.numbers)
            rows.push_back(noteRow("n").number(QString::fromLatin1(n)).date(kDay));
        std::vector<NoteRow> repaired = rows;
        // The return value is true exactly when at least one row's number changed, and false for
        // an empty list.
        EXPECT_EQ(repairNoteNumbers(repaired), !c.repaired.empty());
        QSet<QString> seen;
        for (size_t i = 0; i < rows.size(); ++i) {
            const bool fresh = std::find(c.repaired.begin(), c.repaired.end(), i) != c.repaired.end();
            EXPECT_EQ(repaired[i].noteNumber() != rows[i].noteNumber(), fresh) << i;
            EXPECT_TRUE(isUsableNoteNumber(repaired[i].noteNumber()));
            // Fresh numbers must not collide with kept ones or with each other, so the set of all
            // numbers after repair has no repeats.
            EXPECT_FALSE(seen.contains(repaired[i].noteNumber())) << i;
            seen.insert(repaired[i].noteNumber());
        }
    }
}

namespace {

// A note index text as our writer lays it out, around `entries`.
QByteArray indexText(const QByteArray &entries)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + XMLDictionary::kDocType
           + "\n<plist version=\"1.0\">\n<dict>" + entries + "\n</dict>\n</plist>\n";
}

// Each entry starts with "\n\t<key>". `sortedByKey` relies on that exact prefix to split a run of
// entries.
QByteArray entry(const char *key, const QByteArray &value)
{
    return QByteArray("\n\t<key>") + key + "</key>\n\t" + value;
}

QByteArray str(const QByteArray &text)
{
    return "<string>" + text + "</string>";
}

QByteArray count(int n)
{
    return entry("NumberOfNotes", "<integer>" + QByteArray::number(n) + "</integer>");
}

// One whole note, numbered n.
QByteArray note(int n, const QByteArray &name)
{
    const QByteArray k = QByteArray::number(n);
    // The file name of note n is n itself, label "2", caret "5", and fixed date and timer texts. A
    // read note can therefore be checked against its number.
    return entry("NoteName" + k, str(name)) + entry("NoteFileName" + k, str(k)) + entry("NoteLabel" + k, str("2"))
           + entry("NoteSelStart" + k, str("5")) + entry("NoteDateCreated" + k, str("Monday, January 1, 2024"))
           + entry("NoteTimer" + k, str("No Time"));
}

// The same entries with their keys sorted, as another writer (Python's
// plistlib, the Mac's own) lays a dictionary out: the count comes last.
QByteArray sortedByKey(const QByteArray &entries)
{
    // Splits `entries` at each entry start and keeps each slice up to the next start or the end of
    // the text. Any text before the first marker is dropped.
    static constexpr QByteArrayView kStart("\n\t<key>");
    std::vector<QByteArray> list;
    for (qsizetype at = entries.indexOf(kStart); at >= 0;) {
        const qsizetype next = entries.indexOf(kStart, at + 1);
        list.push_back(entries.sliced(at, (next < 0 ? entries.size() : next) - at));
        at = next;
    }
    const auto keyOf = [](const QByteArray &e) {
        // Adding 5 skips the length of "<key>" to reach the key text.
        const qsizetype from = e.indexOf("<key>") + 5;
        return e.sliced(from, e.indexOf("</key>") - from);
    };
    // The byte-wise order puts every "Note…" key before "NumberOfNotes" because 'o' sorts before
    // 'u', so the count lands after the notes. It also puts "NoteName10" before "NoteName2". The
    // stable sort keeps repeated keys in their original order, so the later value still wins.
    std::stable_sort(list.begin(), list.end(), [&](const QByteArray &a, const QByteArray &b) { return keyOf(a) < keyOf(b); });
    QByteArray sorted;
    for (const QByteArray &e : list)
        sorted += e;
    return sorted;
}

struct IndexTextCase
{
    const char *what;
    QByteArray text;
    // When false the one-pass reader returns nothing, and the caller falls back to parsing the
    // whole dictionary.
    bool onePass; // whether the one-pass reader answers by itself
    int typeMessages = 0; // keys read that hold another type
};

std::vector<IndexTextCase> indexTextCases()
{
    // Two plain notes under a matching count.
    const QByteArray two = count(2) + note(1, "First") + note(2, "Second");
    QByteArray large = count(300);
    for (int n = 1; n <= 300; ++n)
        large += note(n, "Note " + QByteArray::number(n));
    // Count 10 with twelve notes and an Other key, so notes 11 and 12 lie above the count. Once
    // sorted their keys fall between note 1's and note 2's.
    QByteArray twelve = count(10) + entry("Other", str("x"));
    for (int n = 1; n <= 12; ++n)
        twelve += note(n, "Note " + QByteArray::number(n));
    // Later tests pick cases by position: index 2 is the entities case, 6 missing keys, 8 a
    // repeated key and 23 a key stored twice before the count. Reordering the list changes what
    // those checks read.
    return {
        {"as written", indexText(two), true},
        {"many notes", indexText(large), true},
        {"entities and references", indexText(count(1) + entry("NoteName1", str("A &amp; B &lt;&#x263A;&gt; &#65;&quot;"))), true},
        {"a key spelled with a reference", indexText(count(1) + entry("Note&#78;ame1", str("x"))), true},
        {"line ends in a value", indexText(count(1) + entry("NoteName1", str("a\r\nb\rc&#13;d"))), true},
        {"non-ASCII", indexText(count(1) + entry("NoteName1", str("Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac \xf0\x9f\x98\x80"))), true},
        {"missing keys", indexText(count(3) + entry("NoteFileName2", str("8")) + note(3, "Third")), true},
        {"empty values", indexText(count(1) + entry("NoteName1", "<string/>") + entry("NoteLabel1", str(""))), true},
        {"a repeated key", indexText(count(1) + note(1, "Old") + entry("NoteName1", str("New"))), true},
        {"a key after a key", indexText(count(1) + entry("NoteName1", "") + entry("NoteLabel1", str("x"))), true},
        {"a value without a key", indexText(str("loose") + count(1) + entry("NoteName1", str("n"))), true},
        {"keys a note is never read by",
         indexText(count(1) + entry("NoteName01", str("a")) + entry("NoteName0", str("b")) + entry("NoteName", str("c"))
                   + entry("Notename1", str("d")) + entry("NoteName1 ", str("e")) + entry("NoteName2", str("f"))),
         true},
        {"other keys of every type",
         indexText(count(1) + note(1, "n") + entry("Other", "<true/>") + entry("R", "<real>1.5</real>")
                   + entry("D", "<date>2020-01-01T00:00:00Z</date>") + entry("B", "<data>AAEC</data>")
                   + entry("I", "<integer>3</integer>") + entry("F", "<false/>")),
         true},
        {"a count of zero", indexText(count(0) + note(1, "n")), true},
        {"a negative count", indexText(count(-4) + note(1, "n")), true},
        {"no count", indexText(entry("Other", str("x"))), true},
        {"a count above the notes but not the keys", indexText(count(4) + note(1, "n")), true},
        {"a count read leniently", indexText(entry("NumberOfNotes", "<integer>2x</integer>") + note(1, "a") + note(2, "b")), true},
        {"single quotes and no DOCTYPE",
         "<?xml version='1.0' encoding='utf-8' standalone='yes'?>\r\n<plist version='1.0'><dict>" + count(1)
             + note(1, "q") + "</dict></plist>",
         true},
        {"a stray last character", indexText(count(1) + note(1, "n")).chopped(1) + '\0', true},
        // The count after notes' keys, as when the keys are sorted.
        {"the count after the notes", indexText(note(1, "n") + count(1)), true},
        {"keys sorted, notes above the count among them", indexText(sortedByKey(twelve)), true},
        {"the count between a note's keys",
         indexText(entry("NoteName1", str("a")) + count(2) + entry("NoteLabel1", str("3")) + note(2, "b")), true},
        {"a key stored twice before the count",
         indexText(note(1, "Old") + entry("NoteName1", str("New")) + count(1) + entry("NoteLabel1", str("9"))), true},
        {"notes without a count", indexText(note(2, "b") + note(1, "a")), true},
        {"a count of zero after the notes", indexText(note(1, "n") + count(0)), true},
        {"a negative count after the notes", indexText(note(1, "n") + count(-1)), true},
        {"a counted note numbered beyond the text's notes, before the count",
         indexText(note(9, "Old") + entry("NoteName9", str("New")) + note(1, "a") + count(9)), true},
        // Left to the dictionary.
        {"a count above the keys", indexText(count(3) + entry("NoteName1", str("n")) + entry("Other", str("o"))), false},
        {"an absurd count", indexText(count(2000000000) + note(1, "n")), false},
        {"a note of another type", indexText(count(1) + entry("NoteName1", "<integer>7</integer>")), false, 1},
        {"an unread note of another type", indexText(count(1) + note(1, "n") + entry("NoteName2", "<true/>")), false},
        // The list's loading reports such a count as damage.
        {"a count of another type", indexText(entry("NumberOfNotes", str("1")) + note(1, "n")), false},
        {"a count of another type after the notes", indexText(note(1, "n") + entry("NumberOfNotes", str("1"))), false},
        {"a count above the keys after the notes",
         indexText(entry("NoteName1", str("n")) + entry("Other", str("o")) + count(3)), false},
        {"a note of another type before the count", indexText(entry("NoteName1", "<integer>7</integer>") + count(1)),
         false, 1},
        {"a repeated count after the notes", indexText(note(1, "n") + count(1) + count(1)), false},
        {"a repeated count", indexText(count(1) + note(1, "n") + count(1)), false},
        {"a nested value", indexText(count(1) + note(1, "n") + entry("Other", "<array><string>x</string></array>")), false},
        {"a comment", indexText(count(1) + "<!-- c -->" + note(1, "n")), false},
        {"CDATA", indexText(count(1) + entry("NoteName1", "<string><![CDATA[a<b]]></string>")), false},
        {"a byte-order mark", "\xef\xbb\xbf" + indexText(count(1) + note(1, "n")), false},
        {"upper-case names", indexText(count(1) + entry("NoteName1", "<STRING>n</STRING>")), false},
        {"a newer version", indexText(count(1) + note(1, "n")).replace("version=\"1.0\">", "version=\"2.0\">"), false},
        {"truncated", indexText(two).left(300), false},
        {"not well-formed", indexText(count(1) + entry("NoteName1", str("a & b"))), false},
        {"a control character", indexText(count(1) + entry("NoteName1", str("a\x01"))), false},
        {"broken UTF-8", indexText(count(1) + entry("NoteName1", str("a\xc3"))), false},
        {"a control character in the prolog",
         indexText(count(1) + note(1, "n")).replace("version=\"1.0\">", "version=\"1.0\x01\">"), false},
        {"not a property list", "hello", false},
        {"empty", "", false},
    };
}

} // namespace

// Whenever the one-pass reader answers, its rows and notes above the count must equal what
// `noteRowsOf` builds from the fully parsed dictionary with the same day.
TEST(NoteIndexText, OnePassReadingGivesTheRowsOfTheWholeDictionary)
{
    const QString day = QStringLiteral("Friday, March 14, 2026");
    for (const IndexTextCase &c : indexTextCases()) {
        const std::optional<NoteIndexRead> quick = readNoteIndexText(c.text, day);
        EXPECT_EQ(quick.has_value(), c.onePass) << c.what;
        if (!quick)
            continue;
        PlistDict d;
        ASSERT_TRUE(XMLDictionary::LoadXMLTextGeneral(d, c.text)) << c.what;
        EXPECT_EQ(*quick, noteRowsOf(d, day)) << c.what;
    }
    // The cases spelled out.
    const auto rowsOf = [&](int i) { return readNoteIndexText(indexTextCases()[size_t(i)].text, day)->rows; };
    // Entities and numeric references are decoded, hexadecimal and decimal alike.
    EXPECT_EQ(rowsOf(2)[0].name(), QString::fromUtf8("A & B <\xe2\x98\xba> A\""));
    EXPECT_EQ(rowsOf(3)[0].name(), "x");
    // Literal CR LF and lone CR inside a value read as "\n", as XML line-end handling requires.
    // Only the `&#13;` reference yields a "\r".
    EXPECT_EQ(rowsOf(4)[0].name(), "a\nb\nc\rd");
    // Case 6 has count 3 and only NoteFileName2, so note 1 has every default with an empty number,
    // and note 2 gets number "8" with default name and date.
    EXPECT_EQ(rowsOf(6)[0], NoteRow(noteRow(kUntitledNote).date(day)));
    EXPECT_EQ(rowsOf(6)[1], NoteRow(noteRow(kUntitledNote).number("8").date(day)));
    // An empty string is a present name and stays empty; only a missing name becomes
    // kUntitledNote.
    EXPECT_EQ(rowsOf(7)[0].name(), "");
    EXPECT_EQ(rowsOf(8)[0].name(), "New");
    // A key with no value followed by NoteLabel1: the row keeps its default name and label, as the
    // dictionary's own reading gives.
    EXPECT_EQ(rowsOf(9)[0], NoteRow(noteRow(kUntitledNote).date(day)));
    // Count 4 with one note's keys still gives four rows; the missing three are all defaults.
    EXPECT_EQ(rowsOf(16).size(), 4u);
    // Sorted keys give what the same entries give in our writer's order.
    QByteArray entries = count(40);
    for (int n = 1; n <= 45; ++n)
        entries += note(n, "Note " + QByteArray::number(n)) + entry("Other" + QByteArray::number(n), str("o"));
    entries += entry("NoteName3", str("again")) + note(1000000, "Far") + entry("NoteName1000000", str("Farther"));
    const std::optional<NoteIndexRead> own = readNoteIndexText(indexText(entries), day);
    ASSERT_TRUE(own);
    ASSERT_EQ(own->rows.size(), 40u);
    ASSERT_EQ(own->above.size(), 6u);
    // The same entries in sorted key order must give equal rows and an equal `above` list, so
    // neither depends on where a note's keys lie in the text.
    EXPECT_EQ(readNoteIndexText(indexText(sortedByKey(entries)), day), own);
    // Case 23 stores NoteName1 twice before the count and NoteLabel1 after it. The later name and
    // the label past the count both reach row 0.
    EXPECT_EQ(rowsOf(23)[0].name(), "New");
    EXPECT_EQ(rowsOf(23)[0].category(), "9");
}

TEST(NoteIndexText, ReadingInPiecesGivesWhatOnePassGivesOrGivesUp)
{
    const QString day = QStringLiteral("Friday, March 14, 2026");
    // Parses the whole text as a dictionary and builds rows from it. This is the reference the
    // piecewise reader must match.
    const auto wholeDictionary = [&](const QByteArray &text) {
        PlistDict d;
        EXPECT_TRUE(XMLDictionary::LoadXMLTextGeneral(d, text));
        return noteRowsOf(d, day);
    };
    for (const IndexTextCase &c : indexTextCases()) {
        for (int pieces : {1, 2, 3, 5}) {
            const std::optional<NoteIndexRead> read = readNoteIndexTextInPieces(c.text, day, pieces);
            if (read) {
                // Reading in 1, 2, 3 or 5 pieces may give up, but when it answers it must agree
                // with the one-pass reading.
                EXPECT_EQ(read, readNoteIndexText(c.text, day)) << c.what << ", " << pieces << " pieces";
            }
        }
    }
    // Long lists with trouble where the pieces meet: notes 1 to 300, cut
    // into four pieces near notes 75, 150 and 225.
    const auto notes = [](int from, int to) {
        QByteArray entries;
        // Counts upward when `from <= to` and downward otherwise, so `notes(300, 1)` writes the
        // notes in reverse order.
        for (int n = from; from <= to ? n <= to : n >= to; n += from <= to ? 1 : -1)
            entries += note(n, "Note " + QByteArray::number(n));
        return entries;
    };
    struct Case
    {
        const char *what;
        QByteArray entries;
        bool inPieces; // whether the pieces answer by themselves
    };
    // Each case is cut into four pieces. `inPieces` says whether the pieces answer alone or leave
    // the text to the whole dictionary.
    const Case cases[] = {
        {"as written", count(300) + notes(1, 300), true},
        {"notes above the count in several pieces, one of them twice",
         count(290) + notes(1, 100) + note(295, "Early") + notes(101, 200) + entry("NoteName295", str("Late"))
             + note(296, "Above") + notes(201, 290),
         true},
        {"a missing note and a missing key", count(300) + notes(1, 149) + entry("NoteName150", str("Half")) + notes(152, 300), true},
        {"an early note written again late", count(300) + notes(1, 300) + entry("NoteName5", str("Again")), false},
        {"the notes in reverse order", count(300) + notes(300, 1), false},
        {"a second count late", count(300) + notes(1, 300) + count(300), false},
        {"the count not first", entry("Other", str("x")) + count(300) + notes(1, 300), true},
        {"a note of another type late", count(300) + notes(1, 299) + entry("NoteName300", "<true/>"), false},
        // The keys sorted: every piece holds some of every note's cells.
        {"keys sorted", sortedByKey(count(300) + notes(1, 300)), true},
        {"keys sorted, notes above the count",
         sortedByKey(count(290) + notes(1, 100) + note(295, "Early") + notes(101, 290) + note(296, "Above")), true},
        {"keys sorted, a key stored again in a later piece",
         entry("NoteTimer7", str("Early")) + sortedByKey(count(300) + notes(1, 299)) + entry("NoteDateCreated9", str("Late")),
         true},
        {"keys sorted, notes numbered beyond the text's rows",
         sortedByKey(count(300) + notes(1, 300) + note(5000000, "Far")) + entry("NoteName5000000", str("Farther")), true},
        {"keys sorted, no count", sortedByKey(notes(1, 300)), true},
        {"keys sorted, a count in two pieces", entry("Other", str("x")) + count(300) + sortedByKey(notes(1, 300)) + count(300),
         false},
        {"keys sorted, a note of another type", sortedByKey(count(300) + notes(1, 299) + entry("NoteName300", "<true/>")),
         false},
        {"keys sorted, a count above the keys", sortedByKey(count(3000) + notes(1, 300)), false},
    };
    for (const Case &c : cases) {
        const QByteArray text = indexText(c.entries);
        const std::optional<NoteIndexRead> read = readNoteIndexTextInPieces(text, day, 4);
        EXPECT_EQ(read.has_value(), c.inPieces) << c.what;
        if (read) {
            EXPECT_EQ(*read, wholeDictionary(text)) << c.what;
        }
    }
    // In case 1, note 295 is named in two pieces; the later "Late" wins, and note 296 is the
    // second note above the count of 290.
    const std::optional<NoteIndexRead> mixed = readNoteIndexTextInPieces(indexText(cases[1].entries), day, 4);
    ASSERT_TRUE(mixed);
    ASSERT_EQ(mixed->above.size(), 2u);
    EXPECT_EQ(mixed->above[0].name(), QStringLiteral("Late"));
    EXPECT_EQ(mixed->above[0].noteNumber(), QStringLiteral("295"));
    // In case 10, NoteTimer7 "Early" comes before the sorted block, so note 7's own timer
    // overrides it. NoteDateCreated9 "Late" comes after, so it overrides note 9's date.
    const std::optional<NoteIndexRead> again = readNoteIndexTextInPieces(indexText(cases[10].entries), day, 4);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->rows.size(), 300u);
    EXPECT_EQ(again->rows[6].alarmTime(), QStringLiteral("No Time"));
    EXPECT_EQ(again->rows[8].dateCreated(), QStringLiteral("Late"));
    // In case 11, note 5000000 is renamed in the last piece; the single note above the count
    // carries the later name.
    const std::optional<NoteIndexRead> far = readNoteIndexTextInPieces(indexText(cases[11].entries), day, 4);
    ASSERT_TRUE(far);
    ASSERT_EQ(far->above.size(), 1u);
    EXPECT_EQ(far->above[0].name(), QStringLiteral("Farther"));
}

TEST(NoteIndexText, EachCellOfALongListChangesAndOutlivesTheOthersOnItsOwn)
{
    // Names and numbers of a long list are read into shared blocks: a cell
    // changed, or left alone when the others go, is still a string of its
    // own.
    const int notes = 5000;
    QByteArray entries = count(notes);
    for (int n = 1; n <= notes; ++n)
        entries += note(n, "Note " + QByteArray::number(n));
    // The day passed in only matters for rows without a date; every note here has one.
    std::vector<NoteRow> rows = readNoteIndexText(indexText(entries), today())->rows;
    ASSERT_EQ(rows.size(), size_t(notes));
    // First, second, middle and last rows, so a change at either end of a shared block or in its
    // middle is checked.
    const std::set<int> changed = {0, 1, 2499, notes - 1};
    for (const int i : changed) {
        rows[size_t(i)].name() += QStringLiteral(" changed");
        rows[size_t(i)].noteNumber().prepend(u'9');
    }
    for (int i = 0; i < notes; ++i) {
        const NoteRow &row = rows[size_t(i)];
        const bool isChanged = changed.count(i) > 0;
        ASSERT_EQ(row.name(), QStringLiteral("Note %1%2").arg(i + 1).arg(isChanged ? " changed" : ""));
        ASSERT_EQ(row.noteNumber(), (isChanged ? QStringLiteral("9") : QString()) + QString::number(i + 1));
        // The name's UTF-16 data must end in a NUL right after its length, as an independent
        // QString's does. A view into a shared block would have the next cell's text there.
        ASSERT_EQ(row.name().utf16()[row.name().size()], u'\0');
    }
    // A name taken out of one row must stay valid after every row is destroyed, and must grow far
    // past its original size without touching freed memory.
    QString kept = rows[2500].name();
    rows.clear();
    kept.append(QStringLiteral(" and more").repeated(1000));
    EXPECT_EQ(kept, "Note 2501" + QStringLiteral(" and more").repeated(1000));
}

TEST_F(NoteIndex, ReadingTheFileGivesTheRowsAndValuesOfTheWholeDictionary)
{
    // Through the store, the one-pass reading or not: the rows of the whole
    // dictionary, its values there once asked for, a message for each key
    // read that holds another type, and a damaged file reported.
    for (const IndexTextCase &c : indexTextCases()) {
        QFile::remove(file() + QStringLiteral(".damaged")); // the copy kept for the case before
        testenv::writeFile(file(), c.text);
        messages.clear();
        // Goes through the store with whatever reading the store picks, one-pass or not.
        const std::vector<NoteRow> rows = readNoteIndexFile(prefs);
        PlistDict d;
        // A text the dictionary can parse must give its rows, leave the store holding every value
        // of the dictionary, and report one message per wrongly typed key that was read. An
        // unparseable text gives no rows and only the load-failed message.
        if (XMLDictionary::LoadXMLTextGeneral(d, c.text)) {
            EXPECT_EQ(rows, noteRowsOf(d, today()).rows) << c.what;
            EXPECT_EQ(prefs.values(), d) << c.what;
            EXPECT_EQ(messages.size(), c.typeMessages) << c.what;
        } else {
            EXPECT_TRUE(rows.empty()) << c.what;
            EXPECT_EQ(messages, QStringList{XMLPreferences::messageLoadFailed(kNoteIndexFileName, file() + QStringLiteral(".damaged"))}) << c.what;
        }
    }
}

TEST_F(NoteIndex, AfterAOnePassReadingTheStoreStillWritesWhatTheFileHeld)
{
    // A real under an unrelated key, which the one-pass reader does not need for rows.
    testenv::writeFile(file(), indexText(count(1) + note(1, "n") + entry("Kept", "<real>2.5</real>")));
    ASSERT_EQ(readNoteIndexFile(prefs).size(), 1u);
    // The write after a one-pass read must still emit every value the file held, not only the
    // rows.
    prefs.SetPrefString("NoteName1", "renamed");
    ASSERT_TRUE(prefs.WritePrefFile());
    const PlistDict d = onDisk();
    EXPECT_EQ(d.value("NoteName1"), PlistValue("renamed"));
    // NoteLabel1 keeps the "2" written by `note()`, though only the name was set.
    EXPECT_EQ(d.value("NoteLabel1"), PlistValue("2"));
    EXPECT_EQ(d.value("Kept"), PlistValue(2.5));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(NoteIndex, AnIndexReadAheadServesOnlyTheFileItParsedOnItsDayAndOnlyOnce)
{
    // The rows read ahead stand in for the first reading of the index only
    // when that reading finds the very file that was parsed, unchanged, and
    // the day is the same; a row without a date shows which day the rows
    // were read for.
    const QByteArray text =
        indexText(count(2) + entry("NoteName1", str("Undated")) + entry("NoteFileName1", str("1")) + note(2, "Second"));
    const QByteArray otherText = indexText(count(1) + note(1, "Other"));
    const QString copy = file() + QStringLiteral(".copy");
    struct Case
    {
        const char *what;
        bool parsesCopy; // else the index itself
        QByteArray aheadText; // what the read-ahead parses
        QString aheadDay;
    };
    // In each case the read-ahead targets either a separate copy, with other or identical bytes,
    // or the index itself on another day. In none of them may the result differ from a plain read.
    const Case cases[] = {
        {"the same file and day", false, text, today()},
        {"another file of other bytes", true, otherText, today()},
        {"another file of the same bytes", true, text, today()},
        {"another day", false, text, QStringLiteral("Sunday, December 31, 2023")},
    };
    testenv::writeFile(file(), text);
    // The reference rows, read with no read-ahead running.
    const std::vector<NoteRow> expected = readNoteIndexFile(prefs);
    ASSERT_EQ(expected.size(), 2u);
    ASSERT_EQ(expected[0].dateCreated(), today());
    for (const Case &c : cases) {
        testenv::writeFile(copy, c.aheadText);
        NoteListReadAhead ahead(c.parsesCopy ? copy : file(), noteFolder(), c.aheadDay);
        ahead.start();
        EXPECT_EQ(readNoteIndexFile(prefs), expected) << c.what;
        // A second read in the same case must also give the plain rows, whether or not the first
        // was served from the read-ahead.
        EXPECT_EQ(readNoteIndexFile(prefs), expected) << c.what; // served once
        EXPECT_TRUE(messages.isEmpty()) << c.what;
    }
    {
        // Destroying a read-ahead that was never started must not affect the next read.
        NoteListReadAhead unused(file(), noteFolder(), today()); // never started
    }
    EXPECT_EQ(readNoteIndexFile(prefs), expected);
    {
        // The index replaced by another file once it was read ahead: the
        // rows are the new file's.
        NoteListReadAhead ahead(file(), noteFolder(), today());
        ahead.start();
        testenv::writeFile(copy, otherText);
        // The index is replaced by a different file after the read-ahead began. The read must give
        // the new file's single note, not the rows parsed earlier.
        ASSERT_TRUE(QFile::remove(file()) && QFile::rename(copy, file()));
        const std::vector<NoteRow> rows = readNoteIndexFile(prefs);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].name(), QStringLiteral("Other"));
    }
    QFile::remove(copy);
}

TEST_F(NoteIndex, AFolderListedAheadServesOnlyWhileItIsUnchanged)
{
    const QString folder = noteFolder();
    ASSERT_TRUE(writeNoteIndexFile(prefs, {noteRow("One").number("1").date(kDay)}, false));
    testenv::writeFile(folder + "/1", encodeNoteBody({testenv::styleRun(QStringLiteral("One"))}));
    // The folder last changed long ago, so that the next change shows in
    // its times.
    const timespec old[2] = {{1577836800, 0}, {1577836800, 0}};
    // `utimensat` with AT_FDCWD and flags 0 sets the folder's own times and follows a symbolic
    // link if the path is one.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), old, 0), 0);
    {
        // A note written into the folder once it was listed ahead is still
        // found.
        NoteListReadAhead ahead(file(), folder, today());
        ahead.start();
        // Waiting makes sure the listing is finished before note 2's file exists, so the listing
        // is stale by the time the list loads.
        ahead.wait();
        testenv::writeFile(folder + "/2", encodeNoteBody({testenv::styleRun(QStringLiteral("Two"))}));
        const NoteListLoad load = loadNoteList(prefs);
        // The load notices the folder changed since the listing and finds file 2. That file is not
        // in the index, so it joins the list as a second row named by its body text.
        EXPECT_EQ(load.notesFoundAgain, 1);
        ASSERT_EQ(load.rows.size(), 2u);
        EXPECT_EQ(load.rows[1].name(), QStringLiteral("Two"));
    }
    {
        // Unchanged, the listing serves once, and only for its own folder.
        NoteListReadAhead ahead(file(), folder, today());
        ahead.start();
        // A fresh listing of the unchanged folder is handed out once, in ascending order; a second
        // take finds nothing.
        EXPECT_EQ(NoteListReadAhead::takeListing(folder), (std::vector<quint32>{1, 2}));
        EXPECT_EQ(NoteListReadAhead::takeListing(folder), std::nullopt);
    }
    {
        NoteListReadAhead ahead(file(), folder, today());
        ahead.start();
        // A path spelled differently from the one listed gets nothing, even though it ends at the
        // same folder name.
        EXPECT_EQ(NoteListReadAhead::takeListing(folder + QStringLiteral("/../") + kNoteFolderName), std::nullopt);
    }
}

TEST_F(NoteIndex, TheNoteFolderListsNumberedRegularFilesOnly)
{
    const QString notes = noteFolder();
    // Names that are not plain numbers ("._2", "2.damaged", "x") or not in canonical form ("04")
    // are all written as regular files, to be skipped.
    for (const char *name : {"3", "1", "._2", "04", "2.damaged", "x"})
        testenv::writeFile(notes + '/' + name, QByteArray());
    ASSERT_TRUE(QDir(notes).mkdir(QStringLiteral("5")));
    ASSERT_TRUE(QFile::link(notes + "/1", notes + "/6"));
    // A directory named "5" and a link named "6" are also excluded. The result is sorted ascending
    // even though "3" was written before "1".
    EXPECT_EQ(noteFilesInFolder(notes), (std::vector<quint32>{1, 3}));
}
