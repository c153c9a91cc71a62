// A note index that cannot be read, or holds a count that disagrees with its
// rows, hides no note: with five notes on disk, the list still holds all
// five after the start-up reading, and a second start finds nothing to mend.
#include "store/NoteIndexFile.h"

#include "platform/Dates.h"
#include "platform/MacFileInfo.h"
#include "store/NoteBody.h"
#include "store/XMLDictionary.h"
#include "store/XMLPreferences.h"
#include "support/NoteRows.h"
#include "support/StyleRuns.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace store;
using testenv::noteRow;
using testenv::styleRun;

namespace {

const QString kStoredDay = QStringLiteral("Monday, January 1, 2024");
const QDate kModified(2023, 3, 4);

// The five notes on disk, each with the name its row stores and the name
// its text gives.
struct DiskNote
{
    StyledText runs;
    QString storedName;
    QString nameFromText;
};

std::vector<DiskNote> diskNotes()
{
    const QString long60 = QStringLiteral("A note whose first words run on well past forty bytes of text");
    return {
        {{styleRun(QStringLiteral("Shopping\rMilk")).font("Arial")}, "Groceries", "Shopping\rMilk"},
        {{styleRun(long60).size(14)}, "Long one", long60.left(40)},
        {{}, "Empty", kUntitledNote},
        {{styleRun(QStringLiteral("Garden ")).bold(), styleRun(QStringLiteral("plans"))}, "Garden", "Garden plans"},
        {{styleRun(QStringLiteral("Gr\u00FC\u00DFe \u263A"))}, "Greetings", QStringLiteral("Gr\u00FC\u00DFe \u263A")},
    };
}

void setModified(const QString &path, const QDate &day)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(day, QTime(12, 0)), QFileDevice::FileModificationTime));
}

QByteArray entry(const QByteArray &key, const QByteArray &value)
{
    return "\n\t<key>" + key + "</key>\n\t" + value;
}

QByteArray str(const QString &text)
{
    return "<string>" + text.toHtmlEscaped().toUtf8() + "</string>";
}

QByteArray integer(int n)
{
    return "<integer>" + QByteArray::number(n) + "</integer>";
}

// An index as our writer lays it out: `count` is the NumberOfNotes entry
// (or entries), then the five notes' rows. Note 3 may store its number as an
// integer.
QByteArray indexText(const QByteArray &count, bool integerNumber3 = false)
{
    QByteArray entries = count;
    const std::vector<DiskNote> notes = diskNotes();
    for (int n = 1; n <= 5; ++n) {
        const QByteArray k = QByteArray::number(n);
        entries += entry("NoteName" + k, str(notes[size_t(n - 1)].storedName))
                   + entry("NoteFileName" + k, integerNumber3 && n == 3 ? integer(3) : str(QString::number(n)))
                   + entry("NoteLabel" + k, str(QStringLiteral("3"))) + entry("NoteSelStart" + k, str(QStringLiteral("2")))
                   + entry("NoteDateCreated" + k, str(kStoredDay)) + entry("NoteTimer" + k, str(kNoTime));
    }
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + XMLDictionary::kDocType
           + "\n<plist version=\"1.0\">\n<dict>" + entries + "\n</dict>\n</plist>\n";
}

QByteArray nested(int depth)
{
    return QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>") + entry("NumberOfNotes", integer(5))
           + "<key>deep</key>" + QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth)
           + "</dict></plist>";
}

QByteArray entityLaden()
{
    QByteArray doctype = "<!DOCTYPE plist [<!ENTITY a \"" + QByteArray(64, 'x') + "\">";
    QByteArray previous = "a";
    for (char c = 'b'; c <= 'j'; ++c) {
        doctype += "<!ENTITY " + QByteArray(1, c) + " \"" + QByteArray("&" + previous + ";").repeated(10) + "\">";
        previous = QByteArray(1, c);
    }
    return "<?xml version=\"1.0\"?>" + doctype + "]><plist version=\"1.0\"><dict>" + entry("NumberOfNotes", integer(5))
           + entry("NoteName1", "<string>&j;</string>") + "</dict></plist>";
}

enum class IndexState {
    Damaged, // kept as ".damaged", the load-failed message shown
    Missing, // no index: nothing kept, no message
    Sound,   // read as it is
};

struct DamagedIndex
{
    const char *what;
    QByteArray text;       // the index file's bytes (unless made otherwise)
    IndexState state;
    int storedRows;        // how many rows, from the first, come back with the
                           // cells the index stored (the others named from their text)
    int foundAgain;        // notes listed again that no counted row held
};

std::vector<DamagedIndex> damagedIndexes()
{
    const QByteArray sound = indexText(entry("NumberOfNotes", integer(5)));
    return {
        {"truncated", sound.left(sound.size() / 2), IndexState::Damaged, 0, 5},
        {"empty", QByteArray(), IndexState::Damaged, 0, 5},
        {"zero-filled", QByteArray(4096, '\0'), IndexState::Damaged, 0, 5},
        {"deeply nested", nested(100000), IndexState::Damaged, 0, 5},
        {"entity-laden", entityLaden(), IndexState::Damaged, 0, 5},
        {"binary plist", QByteArray("bplist00\xd1\x01\x02_\x10\x0dNumberOfNotes\x10\x05\x08\x0b\x1b\0\0\0\0\0\0\x01\x01", 40),
         IndexState::Damaged, 0, 5},
        {"symlinked to a device", QByteArray(), IndexState::Damaged, 0, 5},
        {"deleted", QByteArray(), IndexState::Missing, 0, 5},
        {"negative count", indexText(entry("NumberOfNotes", integer(-5))), IndexState::Damaged, 5, 5},
        // Keys above a sound count are a longer list's, as the writer leaves
        // them: notes 3 to 5 (their files restored from the Trash, say) are
        // found again from their text, and nothing is damaged.
        {"count 2", indexText(entry("NumberOfNotes", integer(2))), IndexState::Sound, 2, 3},
        {"repeated count",
         indexText(entry("NumberOfNotes", integer(5))).replace("</dict>", entry("NumberOfNotes", integer(2)) + "\n</dict>"),
         IndexState::Damaged, 5, 3},
        {"count \"five\"", indexText(entry("NumberOfNotes", str(QStringLiteral("five")))), IndexState::Damaged, 5, 5},
        {"count above the rows", indexText(entry("NumberOfNotes", integer(7))), IndexState::Damaged, 5, 0},
        {"integer NoteFileName", indexText(entry("NumberOfNotes", integer(5)), true), IndexState::Sound, 5, 0},
    };
}

class NoteRecovery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(index());
        QFile::remove(index() + QStringLiteral(".damaged"));
        QDir(noteFolder()).removeRecursively();
        const std::vector<DiskNote> notes = diskNotes();
        for (size_t i = 0; i < notes.size(); ++i) {
            const QString number = QString::number(i + 1);
            ASSERT_TRUE(writeNoteBodyFile(number, notes[i].runs));
            setModified(noteBodyPath(number), kModified);
        }
    }
    void TearDown() override
    {
        QFile::remove(index());
        QFile::remove(index() + QStringLiteral(".damaged"));
        QDir(noteFolder()).removeRecursively();
    }
    static QString index() { return testenv::prefsPath(kNoteIndexFileName); }

    NoteListLoad load()
    {
        return loadNoteList(prefs, [this] {
            ++conversions;
            return std::vector<NoteRow>();
        });
    }

    XMLPreferences prefs{[this](const QString &m) { messages << m; }};
    QStringList messages;
    int conversions = 0;
};

// The five notes' rows as the list should hold them, in note-number order:
// the first `stored` with the cells the index stored, the others named from
// their text.
std::vector<NoteRow> expectedRows(int stored)
{
    std::vector<NoteRow> rows;
    const std::vector<DiskNote> notes = diskNotes();
    for (size_t i = 0; i < notes.size(); ++i) {
        const QString number = QString::number(i + 1);
        if (int(i) < stored)
            rows.push_back(noteRow(notes[i].storedName).number(number).category("3").caret("2").date(kStoredDay));
        else
            rows.push_back(noteRow(notes[i].nameFromText).number(number).date(platform::longDate(kModified)));
    }
    return rows;
}

} // namespace

TEST_F(NoteRecovery, EveryNoteOnDiskIsListedWhateverHappenedToTheIndex)
{
    for (const DamagedIndex &c : damagedIndexes()) {
        SCOPED_TRACE(c.what);
        SetUp();
        messages.clear();
        conversions = 0;
        if (QByteArrayView(c.what).startsWith("symlinked"))
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), index()));
        else if (c.state != IndexState::Missing)
            testenv::writeFile(index(), c.text);

        const NoteListLoad first = load();
        EXPECT_EQ(first.rows, expectedRows(c.storedRows));
        EXPECT_FALSE(first.blankNoteAdded);
        EXPECT_EQ(first.notesFoundAgain, c.foundAgain);
        EXPECT_EQ(conversions, 0);
        if (c.state == IndexState::Damaged) {
            EXPECT_EQ(messages, QStringList{XMLPreferences::messageLoadFailed(kNoteIndexFileName, index() + QStringLiteral(".damaged"))});
            const QFileInfo kept(index() + QStringLiteral(".damaged"));
            if (kept.isSymLink())
                EXPECT_EQ(kept.symLinkTarget(), QStringLiteral("/dev/zero"));
            else
                EXPECT_EQ(testenv::readFile(kept.filePath()), c.text);
        } else {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
            EXPECT_FALSE(QFileInfo::exists(index() + QStringLiteral(".damaged")));
        }
        // The bodies are as they were.
        const std::vector<DiskNote> notes = diskNotes();
        for (size_t i = 0; i < notes.size(); ++i)
            EXPECT_EQ(testenv::readFile(noteBodyPath(QString::number(i + 1))), encodeNoteBody(notes[i].runs)) << i;

        // What was mended is in the index: the next start reads it as it is.
        messages.clear();
        const NoteListLoad second = load();
        EXPECT_EQ(second.rows, first.rows);
        EXPECT_EQ(second.notesFoundAgain, 0);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        EXPECT_EQ(conversions, 0);
    }
}

// Beside a sound index, only our own note body files that no row names are
// listed again, after the rows, in note-number order. Nothing else in the
// folder is taken for a note, and nothing in it is changed.
TEST_F(NoteRecovery, OnlyOurOwnUnlistedNoteBodyFilesAreListedAgain)
{
    const QString folder = noteFolder();
    const std::vector<NoteRow> stored = expectedRows(5);
    ASSERT_TRUE(writeNoteIndexFile(prefs, {stored[3], stored[1]}, false)); // notes 4 and 2
    const QByteArray body = encodeNoteBody({styleRun(QStringLiteral("not a note"))});
    testenv::writeFile(folder + "/._6", platform::buildAppleDouble({{platform::kAppleDoubleFinderInfo, "TsNDTSLN"}}));
    testenv::writeFile(folder + "/7.damaged", body);
    testenv::writeFile(folder + "/8.a1B2c3", body); // a temporary left by a write cut short
    testenv::writeFile(folder + "/09", body);
    testenv::writeFile(folder + "/10", "damaged records");
    testenv::writeFile(folder + "/11", body);
    ASSERT_TRUE(platform::writeMacCodes(folder + "/11", "TEXT", "ttxt"));
    const QString outside = testenv::prefsPath(QStringLiteral("outside"));
    testenv::writeFile(outside, body);
    ASSERT_TRUE(QFile::link(outside, folder + "/12"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/13").constData(), 0600), 0);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("14")));
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

    const NoteListLoad load = this->load();
    const std::vector<NoteRow> fromText = expectedRows(0);
    EXPECT_EQ(load.rows, (std::vector<NoteRow>{stored[3], stored[1], fromText[0], fromText[2], fromText[4]}));
    EXPECT_EQ(load.notesFoundAgain, 3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(index() + QStringLiteral(".damaged")));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(testenv::readFile(folder + "/10"), QByteArray("damaged records"));
    EXPECT_EQ(readNoteIndexFile(prefs), load.rows);
    QFile::remove(outside);
}

// The index is the program's own: a value of another type under a key the
// writer sets is written over, or the index would name other notes than the
// list once the rows move.
TEST_F(NoteRecovery, TheIndexWriterWritesOverValuesOfAnotherType)
{
    testenv::writeFile(index(), indexText(entry("NumberOfNotes", str(QStringLiteral("five"))), true));
    std::vector<NoteRow> rows = expectedRows(5);
    std::reverse(rows.begin(), rows.end());
    ASSERT_TRUE(writeNoteIndexFile(prefs, rows, false));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    PlistDict onDisk;
    ASSERT_TRUE(XMLDictionary::LoadXML(onDisk, index()));
    EXPECT_EQ(onDisk.value("NumberOfNotes"), PlistValue(5));
    EXPECT_EQ(onDisk.value("NoteFileName3"), PlistValue("3"));
    EXPECT_EQ(onDisk.value("NoteFileName1"), PlistValue("5"));
    EXPECT_EQ(load().rows, rows);
}
