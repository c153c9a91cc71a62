// The note index file and the loading of the note list at start-up.
#include "store/NoteIndexFile.h"

#include "platform/Dates.h"
#include "platform/Folders.h"
#include "store/NoteBody.h"
#include "store/XMLDictionary.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace store;

namespace {

class NoteIndex : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(file());
        QFile::remove(file() + QStringLiteral(".damaged"));
        QDir(noteFolder()).removeRecursively();
    }
    static QString file() { return platform::preferencesFolder() + QLatin1Char('/') + kNoteIndexFileName; }
    static PlistDict onDisk()
    {
        PlistDict d;
        EXPECT_TRUE(XMLDictionary::LoadXML(d, file()));
        return d;
    }
    XMLPreferences prefs{[this](const QString &m) { messages << m; }};
    QStringList messages;
};

NoteRow row(const QString &name, const QString &number, const QString &category = QString(),
            const QString &caret = QString(), const QString &date = QStringLiteral("Monday, January 1, 2024"),
            const QString &alarm = kNoTime)
{
    NoteRow r;
    r.name() = name;
    r.noteNumber() = number;
    r.category() = category;
    r.caret() = caret;
    r.dateCreated() = date;
    r.alarmTime() = alarm;
    return r;
}

QString today()
{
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
    const std::vector<NoteRow> rows = {row("Shopping", "3", "2", "5"), row("Ideas <&>", "1", QString(), QString(),
                                                                        "Tuesday, May 7, 2024", "09:30;07/05/2024")};
    ASSERT_TRUE(writeNoteIndexFile(prefs, rows, false));
    const PlistDict d = onDisk();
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
    const std::vector<NoteRow> rows = readNoteIndexFile(prefs);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], row(kUntitledNote, "4", QString(), QString(), today()));
    EXPECT_EQ(rows[1], row("Second", QString(), QString(), QString(), today()));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith("Key: NoteLabel2"));

    // Writing a shorter list keeps the keys of note 3.
    messages.clear();
    ASSERT_TRUE(writeNoteIndexFile(prefs, {row("Only", "4")}, false));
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
    ASSERT_TRUE(writeNoteIndexFile(prefs, {legacy}, true));
    EXPECT_EQ(readNoteIndexFile(prefs), std::vector<NoteRow>{row("Old name", "5", "3", "12", "Friday, March 1, 2002")});
}

TEST_F(NoteIndex, AbsurdCountDoesNotBuildMillionsOfRows)
{
    ASSERT_TRUE(XMLDictionary::SaveXML(PlistDict{{"NumberOfNotes", 2000000000}, {"NoteName1", "a"}}, file()));
    EXPECT_LE(readNoteIndexFile(prefs).size(), 2u);
    ASSERT_TRUE(XMLDictionary::SaveXML(PlistDict{{"NumberOfNotes", -5}}, file()));
    EXPECT_TRUE(readNoteIndexFile(prefs).empty());
}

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
    EXPECT_EQ(load.rows[0], row(kUntitledNote, "1", QString(), QString(), today()));
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(NoteIndex, ExistingIndexIsReadAndOlderNotesAreNotLookedAt)
{
    ASSERT_TRUE(writeNoteIndexFile(prefs, {row("A", "1"), row("B", "2")}, false));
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
    EXPECT_EQ(load.rows[0], row("first", "1", QString(), QString(), "Friday, March 1, 2002"));
    EXPECT_EQ(load.rows[2].noteNumber(), QStringLiteral("3"));
    EXPECT_EQ(onDisk().value("NumberOfNotes"), PlistValue(3));
}

TEST_F(NoteIndex, DamagedIndexIsKeptAsideBeforeTheNextWrite)
{
    testenv::writeFile(file(), "<plist><dict><key>NumberOfNotes</key>");
    const NoteListLoad load = loadNoteList(prefs);
    EXPECT_TRUE(load.rows.empty()); // the caller's open step creates a blank note
    EXPECT_EQ(messages.size(), 1);
    ASSERT_TRUE(writeNoteIndexFile(prefs, {row("A", "1")}, false));
    EXPECT_EQ(messages.size(), 2); // reported once more when bound again
    EXPECT_EQ(testenv::readFile(file() + QStringLiteral(".damaged")), QByteArray("<plist><dict><key>NumberOfNotes</key>"));
    EXPECT_EQ(onDisk().value("NoteName1"), PlistValue("A"));
}
