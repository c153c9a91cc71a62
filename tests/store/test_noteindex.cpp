// The note index file and the loading of the note list at start-up.
#include "store/NoteIndexFile.h"

#include "NonRegularFiles.h"
#include "platform/Dates.h"
#include "platform/Text.h"
#include "store/NoteBody.h"
#include "store/NoteList.h"
#include "store/XMLDictionary.h"
#include "support/NoteRows.h"
#include "support/StyleRuns.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace store;

namespace {

// Removes the index file, its ".damaged" copy and the note folder before and after each test, so
// no test sees another test's files.
class NoteIndex : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(file());
        QFile::remove(file() + QStringLiteral(".damaged"));
        QDir(noteFolder()).removeRecursively();
    }
    void TearDown() override { SetUp(); }
    static QString file() { return testenv::prefsPath(kNoteIndexFileName); }
    static PlistDict onDisk()
    {
        PlistDict d;
        EXPECT_TRUE(XMLDictionary::LoadXML(d, file()));
        return d;
    }
    // Each message that prefs reports is appended to messages, so tests can count the reports and
    // match them.
    XMLPreferences prefs{[this](const QString &m) { messages << m; }};
    QStringList messages;
};

using testenv::noteRow;

// The date of the rows these tests write, unless they say otherwise.
const QString kDay = QStringLiteral("Monday, January 1, 2024");

QString today()
{
    // Rows read without a date get today's long date, so the expected rows are built with this
    // value and not with a fixed one.
    return platform::longDate(platform::currentDateTime().date());
}

} // namespace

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

TEST_F(NoteIndex, WritesKeysInRowOrderAndReadsThemBack)
{
    const std::vector<NoteRow> rows = {
        noteRow("Shopping").number("3").category("2").caret("5").date(kDay),
        noteRow("Ideas <&>").number("1").date("Tuesday, May 7, 2024").alarm("09:30;07/05/2024"),
    };
    ASSERT_TRUE(writeNoteIndexFile(prefs, rows, false));
    const PlistDict d = onDisk();
    // NumberOfNotes comes first, then six keys per row numbered from 1: the name, the file name
    // from the note number, the label from the category, the selection start from the caret, the
    // creation date and the timer from the alarm.
    EXPECT_EQ(d.keys(), (QList<QString>{"NumberOfNotes", "NoteName1", "NoteFileName1", "NoteLabel1", "NoteSelStart1",
                                        "NoteDateCreated1", "NoteTimer1", "NoteName2", "NoteFileName2", "NoteLabel2",
                                        "NoteSelStart2", "NoteDateCreated2", "NoteTimer2"}));
    EXPECT_EQ(d.value("NumberOfNotes"), PlistValue(2));
    EXPECT_EQ(d.value("NoteFileName1"), PlistValue("3"));
    EXPECT_EQ(d.value("NoteLabel2"), PlistValue(""));
    EXPECT_EQ(readNoteIndexFile(prefs), rows);
}

TEST_F(NoteIndex, MissingKeysGetTheirDefaultsAndExtraNotesAreIgnoredButKept)
{
    ASSERT_TRUE(XMLDictionary::SaveXML(PlistDict{{"NumberOfNotes", 2},
                                                 {"NoteFileName1", "4"},
                                                 {"NoteName2", "Second"},
                                                 {"NoteLabel2", 7}, // wrong kind
                                                 {"NoteName3", "Third"},
                                                 {"NoteFileName3", "9"}},
                                       file()));
    // NumberOfNotes limits reading to notes 1 and 2, so note 3 is skipped; row 1 gets
    // kUntitledNote for its missing name, both rows get today's date, and the label of the wrong
    // kind is reported once and left at its default.
    const std::vector<NoteRow> rows = readNoteIndexFile(prefs);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], NoteRow(noteRow(kUntitledNote).number("4").date(today())));
    EXPECT_EQ(rows[1], NoteRow(noteRow("Second").date(today())));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith("Key: NoteLabel2"));

    // Writing a shorter list keeps the keys of note 3.
    messages.clear();
    // Writing one row sets NumberOfNotes to 1, but the keys beyond that row stay, as NoteName3 and
    // the wrong-kind NoteLabel2 show.
    ASSERT_TRUE(writeNoteIndexFile(prefs, {noteRow("Only").number("4").date(kDay)}, false));
    const PlistDict d = onDisk();
    EXPECT_EQ(d.value("NumberOfNotes"), PlistValue(1));
    EXPECT_EQ(d.value("NoteName3"), PlistValue("Third"));
    EXPECT_EQ(d.value("NoteLabel2"), PlistValue(7)); // the wrong kind stays
}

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
    // With the legacy flag set the row is written from its legacy columns and read back converted:
    // cell 1 becomes the name, 8 the number, 6 the category, 7 the caret and 4 the date, and the
    // text in cell 2 is not carried over.
    ASSERT_TRUE(writeNoteIndexFile(prefs, {legacy}, true));
    const NoteRow converted =
        noteRow("Old name").number("5").category("3").caret("12").date("Friday, March 1, 2002");
    EXPECT_EQ(readNoteIndexFile(prefs), std::vector<NoteRow>{converted});
}

TEST_F(NoteIndex, AbsurdCountDoesNotBuildMillionsOfRows)
{
    ASSERT_TRUE(XMLDictionary::SaveXML(PlistDict{{"NumberOfNotes", 2000000000}, {"NoteName1", "a"}}, file()));
    // A count of two billion with one stored name yields at most two rows, not two billion
    // defaulted ones, and a negative count yields none.
    EXPECT_LE(readNoteIndexFile(prefs).size(), 2u);
    ASSERT_TRUE(XMLDictionary::SaveXML(PlistDict{{"NumberOfNotes", -5}}, file()));
    EXPECT_TRUE(readNoteIndexFile(prefs).empty());
}

TEST_F(NoteIndex, FirstStartGivesOneBlankNoteAndWritesNothing)
{
    bool asked = false;
    // With no index file the callback is asked for older notes; when it returns none, one untitled
    // note numbered 1 and dated today is added, and no index file is written.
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

TEST_F(NoteIndex, ExistingIndexIsReadAndOlderNotesAreNotLookedAt)
{
    ASSERT_TRUE(writeNoteIndexFile(
        prefs, {noteRow("A").number("1").date(kDay), noteRow("B").number("2").date(kDay)}, false));
    bool asked = false;
    const NoteListLoad load = loadNoteList(prefs, [&] {
        asked = true;
        return std::vector<NoteRow>();
    });
    // An index file exists, so the callback for older notes is not called.
    EXPECT_FALSE(asked);
    EXPECT_FALSE(load.blankNoteAdded);
    EXPECT_EQ(load.rows.size(), 2u);
}

TEST_F(NoteIndex, ConvertedOlderNotesAreWrittenInTheLegacyLayoutAndReadBack)
{
    // The callback builds three legacy rows, each with a body file numbered by assignNewFileName,
    // so they get 1, 2 and 3; the load converts them and writes an index of three notes.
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
    EXPECT_EQ(onDisk().value("NumberOfNotes"), PlistValue(3));
}

TEST_F(NoteIndex, DamagedIndexIsKeptAsideBeforeTheNextWrite)
{
    testenv::writeFile(file(), "<plist><dict><key>NumberOfNotes</key>");
    const NoteListLoad load = loadNoteList(prefs);
    EXPECT_TRUE(load.rows.empty()); // the window then creates a blank note
    EXPECT_EQ(messages.size(), 1);
    ASSERT_TRUE(writeNoteIndexFile(prefs, {noteRow("A").number("1").date(kDay)}, false));
    // The write first keeps the damaged file aside as ".damaged" and then writes the new index.
    EXPECT_EQ(messages.size(), 2); // reported once more when bound again
    EXPECT_EQ(testenv::readFile(file() + QStringLiteral(".damaged")), QByteArray("<plist><dict><key>NumberOfNotes</key>"));
    EXPECT_EQ(onDisk().value("NoteName1"), PlistValue("A"));
}

TEST_F(NoteIndex, FifoInPlaceOfTheIndexIsReportedAndKeptAside)
{
    ASSERT_TRUE(storetest::makeFifo(file()));
    bool blocked = false;
    // Reading must not hang on the FIFO, and the failure is reported with the load-failed message
    // for the index file name.
    const NoteListLoad load =
        storetest::runBlockingAtMostBriefly(file(), [&] { return loadNoteList(prefs); }, &blocked);
    EXPECT_FALSE(blocked);
    EXPECT_TRUE(load.rows.empty());
    EXPECT_EQ(messages, QStringList{XMLPreferences::messageLoadFailed(kNoteIndexFileName)});
    // The write must not hang either; it moves the FIFO aside and puts a regular index file in its
    // place.
    EXPECT_TRUE(storetest::runBlockingAtMostBriefly(
        file(), [&] { return writeNoteIndexFile(prefs, {noteRow("A").number("1").date(kDay)}, false); }, &blocked));
    EXPECT_FALSE(blocked);
    EXPECT_TRUE(storetest::isFifo(file() + QStringLiteral(".damaged")));
    EXPECT_EQ(onDisk().value("NoteName1"), PlistValue("A"));
}

TEST_F(NoteIndex, UnusableNoteNumbersGetFreshOnesAndEachRowKeepsItsOwnFile)
{
    const auto body = [](const char *text) {
        return encodeNoteBody({testenv::styleRun(QString::fromUtf8(text)).font("Arial")});
    };
    const QString notes = noteFolder();
    const QString outside = testenv::prefsPath(QStringLiteral("outside"));
    // 4294967297 is 2^32 + 1, which a 32-bit conversion would wrap to 1, so that file's body says
    // so.
    testenv::writeFile(notes + "/1", body("one"));
    testenv::writeFile(notes + "/01", body("zero one"));
    testenv::writeFile(notes + "/2abc", body("two abc"));
    testenv::writeFile(notes + "/4294967297", body("wraps to one"));
    testenv::writeFile(notes + "/3", body("three"));
    testenv::writeFile(outside, body("not a note"));
    // "linked" is a symbolic link out of the folder, pointing to a file that is not a note.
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
    // Only the first "1", "7" and "3" are usable and unique; the others have a leading zero,
    // trailing letters, an overflow, a path out, a link, nothing, a zero, a repeat of 1, or a path
    // naming file 3, as "./3" and the absolute path below do.
    std::vector<NoteRow> rows;
    for (const auto &c : cases)
        rows.push_back(noteRow(QStringLiteral("n")).number(QString::fromLatin1(c.number)).date(kDay));
    rows.push_back(noteRow(QStringLiteral("n")).number(notes + "/3").date(kDay)); // an absolute path into the folder
    ASSERT_TRUE(writeNoteIndexFile(prefs, rows, false));

    const NoteListLoad load = loadNoteList(prefs);
    EXPECT_TRUE(load.numbersRepaired);
    ASSERT_EQ(load.rows.size(), rows.size());
    QSet<QString> seen;
    for (size_t i = 0; i < load.rows.size(); ++i) {
        const QString number = load.rows[i].noteNumber();
        // The number the window keeps for the open note names the very file
        // the row was read from, and no other row's.
        EXPECT_TRUE(isUsableNoteNumber(number)) << number.toStdString();
        // Converting the number to an int and back gives the same text, so it has no leading zero,
        // no letters and no overflow.
        EXPECT_EQ(platform::Str(int(noteNumberOf(load.rows[i]))), number);
        // No two rows share a number, so the second "1" and the two other paths to file 3 each get
        // one of their own.
        EXPECT_FALSE(seen.contains(number)) << number.toStdString();
        seen.insert(number);
        if (i < std::size(cases)) {
            // Only the first "1", "7" and "3" keep their numbers, and "7" keeps its number
            // although no file exists for it.
            EXPECT_EQ(number == QLatin1String(cases[i].number), cases[i].kept) << cases[i].number;
            // A fresh number's file holds a copy of the body the old number reached inside the
            // folder, so the repeated "1" and "./3" read "one" and "three"; numbers that reached
            // outside, through the link or to nothing read empty.
            EXPECT_EQ(testenv::readFile(notes + '/' + number), cases[i].text) << cases[i].number;
        }
    }
    // The absolute path also names file 3, so it gets a fresh number with its own copy of that
    // body.
    EXPECT_NE(load.rows.back().noteNumber(), QStringLiteral("3"));
    EXPECT_EQ(testenv::readFile(notes + '/' + load.rows.back().noteNumber()), body("three"));
    // Old files stay as they were, and the new numbers are in the index.
    EXPECT_EQ(testenv::readFile(notes + "/01"), body("zero one"));
    EXPECT_EQ(testenv::readFile(outside), body("not a note"));
    // The repaired numbers are written back, so reading the index gives the repaired rows.
    EXPECT_EQ(readNoteIndexFile(prefs), load.rows);

    // Read again, nothing needs repairing.
    const NoteListLoad again = loadNoteList(prefs);
    // A second load finds only usable, distinct numbers, so it repairs nothing.
    EXPECT_FALSE(again.numbersRepaired);
    EXPECT_EQ(again.rows, load.rows);
}
