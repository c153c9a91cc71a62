// Note body files: the record layout, the damage rules, font mapping, note
// numbers and the guard that keeps a damaged file from being overwritten.
#include "store/NoteBody.h"

#include "NonRegularFiles.h"
#include "platform/Folders.h"
#include "platform/MacFileInfo.h"
#include "store/StoredFile.h"
#include "support/StyleRuns.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace store;

namespace {

using testenv::notePath;
using testenv::styleRun;

// Empties the note folder before each test, so numbering starts from 1 and no file left by an
// earlier test holds a number.
class NoteFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(noteFolder()).removeRecursively();
    }
};

} // namespace

TEST(NoteBodyCodec, WorkedExampleIsTwentyThreeBytes)
{
    const QByteArray bytes = encodeNoteBody({styleRun("abc").bold().font("Arial").color(rgb(0x11, 0x22, 0x33))});
    // The first 13 bytes are fixed fields that end with a four-byte big-endian font name length,
    // here 5, and hold the colour as 00112233; after them come the five name bytes, one terminator
    // byte, the three text bytes and a closing NUL: 13 + 5 + 1 + 3 + 1 = 23.
    const QByteArray expected = QByteArray::fromHex("010000" "000C" "00112233" "00000005" "417269616C" "00" "616263" "00");
    EXPECT_EQ(bytes.size(), 23);
    EXPECT_EQ(bytes, expected);
}

TEST(NoteBodyCodec, RoundTripsRunsWithUnicodeEmptyTextAndExtremes)
{
    const StyledText runs = {
        styleRun(QStringLiteral("Hello\rworld")).bold().font("Arial"),
        styleRun(QString()).size(9).font("Helvetica"),
        styleRun(QStringLiteral("Grüße 😀 «»")).size(72).font("Lucida Grande").color(rgb(255, 128, 1)),
        styleRun("x").size(-3),
    };
    // The copy adds italic and underline, so the runs cover every style flag, an empty text, a
    // surrogate pair, size 72 and a negative size.
    StyledText all = runs;
    all[1].italic = true;
    all[3].underline = true;
    const QByteArray bytes = encodeNoteBody(all);
    // An empty run is F + 15 bytes.
    EXPECT_EQ(encodeNoteBody({all[1]}).size(), 9 + 15);
    const std::optional<StyledText> back = decodeNoteBody(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, all);
}

TEST(NoteBodyCodec, NulInsideTextIsLeftOut)
{
    // The NUL does not come back, and the record still decodes as a single run holding "ab".
    const std::optional<StyledText> back =
        decodeNoteBody(encodeNoteBody({styleRun(QStringLiteral("a") + QChar(0) + "b").font("Arial")}));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 1);
    EXPECT_EQ(back->at(0).text, QStringLiteral("ab"));
}

TEST(NoteBodyCodec, EmptyDataIsAnEmptyNote)
{
    const std::optional<StyledText> back = decodeNoteBody(QByteArray());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEmpty());
    // Zero bytes and zero runs map onto each other, so an empty file reads as an empty note and
    // not as damage.
    EXPECT_TRUE(encodeNoteBody({}).isEmpty());
}

TEST(NoteBodyCodec, DamagedDataIsRejectedWhole)
{
    const QByteArray good = encodeNoteBody({styleRun("first").font("Arial"), styleRun("second").font("Arial")});
    QByteArray negativeFont = good;
    negativeFont[9] = char(0xFF); // F = -something
    QByteArray hugeFont = good;
    // The records are 25 and 26 bytes, 51 in all; a top length byte of 0x7F asks for a font name
    // of over two billion bytes, far past the end.
    hugeFont[9] = char(0x7F);
    QByteArray noTerminator = good;
    noTerminator.chop(1);
    // Each case alters the 51-byte body; 14 stray bytes is one short of 15, the size of a record
    // with an empty font name and text, and 13 bytes stop right after the fixed fields, before the
    // font name their length asks for.
    struct Case
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"last record cut short", good.left(good.size() - 3)},
        {"text without terminator", noTerminator},
        {"fewer than 15 stray bytes after the last record", good + QByteArray(14, '\0')},
        {"a single stray byte", good + QByteArray(1, '\1')},
        {"negative font name length", negativeFont},
        {"font name beyond the end", hugeFont},
        {"only the fixed fields", good.left(13)},
    };
    // Damage anywhere rejects the whole body, so the result is empty even when the first record is
    // intact.
    for (const Case &c : cases)
        EXPECT_FALSE(decodeNoteBody(c.bytes)) << c.what;
}

TEST(NoteBodyCodec, FontTerminatorIsSkippedUnexamined)
{
    QByteArray bytes = encodeNoteBody({styleRun("abc").font("Arial")});
    // Offset 18 is the byte after the 13 fixed bytes and the five-byte font name, which is the
    // font terminator; a 'Z' there still decodes, so that byte is skipped without a check.
    bytes[13 + 5] = 'Z';
    const std::optional<StyledText> back = decodeNoteBody(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->at(0).text, QStringLiteral("abc"));
}

TEST(FontTagsTest, MapsThroughFirstMatchingTagIgnoringCase)
{
    // Each pair maps a tag to a shown name; "TIMES-ROMAN" matches two tags regardless of case and
    // the first pair wins, and a name with no matching tag, or with no tags at all, passes through
    // unchanged.
    FontTags tags({{QStringLiteral("Helvetica Neue"), QStringLiteral("HelveticaNeue")},
                   {QStringLiteral("Times"), QStringLiteral("Times-Roman")},
                   {QStringLiteral("Second Times"), QStringLiteral("times-roman")}});
    EXPECT_EQ(tags.map(QStringLiteral("helveticaneue")), QStringLiteral("Helvetica Neue"));
    EXPECT_EQ(tags.map(QStringLiteral("TIMES-ROMAN")), QStringLiteral("Times"));
    EXPECT_EQ(tags.map(QStringLiteral("Courier")), QStringLiteral("Courier"));
    EXPECT_EQ(FontTags().map(QStringLiteral("Courier")), QStringLiteral("Courier"));
}

TEST_F(NoteFolder, FolderIsInPreferencesAndCreated)
{
    EXPECT_EQ(noteFolder(), platform::preferencesFolder() + QStringLiteral("/Tessaline Files"));
    // SetUp removed the folder, yet it exists once noteFolder() has been called again above.
    EXPECT_TRUE(QDir(noteFolder()).exists());
}

TEST_F(NoteFolder, LowestFreeNumber)
{
    EXPECT_EQ(assignNewFileName(), QStringLiteral("1"));
    for (const char *name : {"1", "2", "4", "1.damaged", "._3"})
        testenv::writeFile(notePath(QString::fromLatin1(name)), "x");
    // Files 1, 2 and 4 hold their numbers, while "1.damaged" and "._3" hold none, so 3 is the
    // lowest free one.
    EXPECT_EQ(assignNewFileName(), QStringLiteral("3"));
    QDir().mkpath(notePath(QStringLiteral("3"))); // a folder takes the number too
    EXPECT_EQ(assignNewFileName(), QStringLiteral("5"));
    QFile::remove(notePath(QStringLiteral("1")));
    EXPECT_EQ(assignNewFileName(), QStringLiteral("1"));

    // Numbers that rows hold are taken even before their files exist.
    std::vector<NoteRow> rows(2);
    rows[0].noteNumber() = QStringLiteral("1");
    rows[1].noteNumber() = QStringLiteral("5");
    // The rows hold 1 and 5, and files 2 and 4 and folder 3 remain, so 1 to 5 are all taken and 6
    // is handed out.
    EXPECT_EQ(assignNewFileName(rows), QStringLiteral("6"));
}

TEST_F(NoteFolder, WriteReadAndReplaceWhole)
{
    FontTags tags({{QStringLiteral("Arial Display"), QStringLiteral("arial")}});
    const StyledText longText = {styleRun(QString(500, QLatin1Char('x'))).font("Arial"),
                                 styleRun("tail").font("Arial")};
    ASSERT_TRUE(writeNoteBodyFile(QStringLiteral("7"), longText));
    // The second, shorter write replaces the 500-character body whole, so the file equals the
    // short encoding and keeps no tail of the longer one.
    ASSERT_TRUE(writeNoteBodyFile(QStringLiteral("7"), {styleRun("short").font("Arial")}));
    EXPECT_EQ(testenv::readFile(notePath(QStringLiteral("7"))), encodeNoteBody({styleRun("short").font("Arial")}));
    const NoteBodyLoad load = readNoteBodyFile(QStringLiteral("7"), tags);
    EXPECT_EQ(load.status, NoteBodyStatus::Loaded);
    ASSERT_EQ(load.runs.size(), 1);
    // The stored font "Arial" matches the tag "arial" regardless of case, so reading maps it to
    // "Arial Display".
    EXPECT_EQ(load.runs[0].font, QStringLiteral("Arial Display"));
    // Writing a note body also stamps the file with these type and creator codes.
    const std::optional<platform::MacCodes> codes = platform::readMacCodes(notePath(QStringLiteral("7")));
    ASSERT_TRUE(codes);
    EXPECT_EQ(codes->type, QByteArrayLiteral("TsND"));
    EXPECT_EQ(codes->creator, QByteArrayLiteral("TSLN"));
}

TEST_F(NoteFolder, ReadStatuses)
{
    testenv::writeFile(notePath(QStringLiteral("1")), QByteArray());
    testenv::writeFile(notePath(QStringLiteral("2")), encodeNoteBody({styleRun("abc").font("Arial")}).chopped(1));
    // An empty file is a loaded empty note, a truncated file is damaged and yields no runs, and a
    // number with no file is missing.
    EXPECT_EQ(readNoteBodyFile(QStringLiteral("1"), {}).status, NoteBodyStatus::Loaded);
    EXPECT_TRUE(readNoteBodyFile(QStringLiteral("1"), {}).runs.isEmpty());
    const NoteBodyLoad damaged = readNoteBodyFile(QStringLiteral("2"), {});
    EXPECT_EQ(damaged.status, NoteBodyStatus::Damaged);
    EXPECT_TRUE(damaged.runs.isEmpty());
    EXPECT_EQ(readNoteBodyFile(QStringLiteral("3"), {}).status, NoteBodyStatus::Missing);
    // Names from the note index file never reach outside the note folder.
    testenv::writeFile(testenv::prefsPath("outside"), encodeNoteBody({styleRun("secret").font("Arial")}));
    // The file exists at that path, yet reading through "../outside" reports it missing and
    // writing through it fails.
    EXPECT_EQ(readNoteBodyFile(QStringLiteral("../outside"), {}).status, NoteBodyStatus::Missing);
    EXPECT_FALSE(writeNoteBodyFile(QStringLiteral("../outside"), {}));
    EXPECT_EQ(kNoteTextLostMessage,
              QStringLiteral("An error occurred when loading the current note. The note text was lost."));
}

TEST_F(NoteFolder, DamagedNoteIsNotOverwrittenUntilTypedIntoAndThenKept)
{
    const QByteArray damagedBytes = encodeNoteBody({styleRun("precious").font("Arial")}).chopped(1);
    testenv::writeFile(notePath(QStringLiteral("4")), damagedBytes);
    NoteBodyGuard guard;
    // Once note 4 opens as damaged, the guard refuses to save note 4 until noteEdited is called.
    EXPECT_EQ(guard.open(QStringLiteral("4"), {}).status, NoteBodyStatus::Damaged);
    // Leaving the note saves the emptied editor: refused, file untouched.
    EXPECT_EQ(guard.save(QStringLiteral("4"), {}), NoteBodySave::Refused);
    EXPECT_EQ(testenv::readFile(notePath(QStringLiteral("4"))), damagedBytes);
    EXPECT_FALSE(QFile::exists(notePath(QStringLiteral("4.damaged"))));
    // Other notes save as usual meanwhile.
    EXPECT_EQ(guard.save(QStringLiteral("5"), {styleRun("other").font("Arial")}), NoteBodySave::Written);

    // Once the user typed, the damaged file is kept aside and then replaced.
    guard.noteEdited();
    EXPECT_EQ(guard.save(QStringLiteral("4"), {styleRun("new").font("Arial")}), NoteBodySave::Written);
    // The first save after the edit keeps the damaged bytes as "4.damaged" before it writes the
    // new body.
    EXPECT_EQ(testenv::readFile(notePath(QStringLiteral("4.damaged"))), damagedBytes);
    EXPECT_EQ(readNoteBodyFile(QStringLiteral("4"), {}).runs, StyledText{styleRun("new").font("Arial")});
    // A later save does not replace the kept copy.
    EXPECT_EQ(guard.save(QStringLiteral("4"), {styleRun("newer").font("Arial")}), NoteBodySave::Written);
    EXPECT_EQ(testenv::readFile(notePath(QStringLiteral("4.damaged"))), damagedBytes);

    // A note that loaded fine saves without a copy.
    EXPECT_EQ(guard.open(QStringLiteral("5"), {}).status, NoteBodyStatus::Loaded);
    EXPECT_EQ(guard.save(QStringLiteral("5"), {}), NoteBodySave::Written);
    EXPECT_FALSE(QFile::exists(notePath(QStringLiteral("5.damaged"))));
}

TEST_F(NoteFolder, ItemsThatAreNoNoteBodyAreDamagedAndKeptAsideOnceTypedInto)
{
    // A note far larger than the limit; the limit is lowered so the file is small.
    const QByteArray oversized = encodeNoteBody({styleRun(QString(200, QLatin1Char('x'))).font("Arial")});
    testenv::writeFile(notePath(QStringLiteral("3")), oversized);
    ASSERT_TRUE(storetest::makeFifo(notePath(QStringLiteral("1"))));
    // The limit is one byte below the file's size, so note 3 counts as too large, while note 1 is
    // a FIFO and not a regular file.
    setStoredFileSizeLimitForTesting(oversized.size() - 1);
    for (const char *name : {"1", "3"}) {
        const QString number = QString::fromLatin1(name);
        NoteBodyGuard guard;
        bool blocked = false;
        // The FIFO at note 1 must not stall either call, so blocked stays false for both notes.
        const NoteBodyLoad load = storetest::runBlockingAtMostBriefly(
            notePath(QStringLiteral("1")), [&] { return guard.open(number, {}); }, &blocked);
        EXPECT_FALSE(blocked) << name;
        EXPECT_EQ(load.status, NoteBodyStatus::Damaged) << name;
        EXPECT_TRUE(load.runs.isEmpty()) << name;
        // Both items load as damaged, so save moves them aside and writes the typed text only
        // after noteEdited.
        guard.noteEdited();
        const NoteBodySave saved = storetest::runBlockingAtMostBriefly(
            notePath(QStringLiteral("1")), [&] { return guard.save(number, {styleRun("typed").font("Arial")}); },
            &blocked);
        EXPECT_FALSE(blocked) << name;
        EXPECT_EQ(saved, NoteBodySave::Written) << name;
        EXPECT_EQ(readNoteBodyFile(number, {}).runs, StyledText{styleRun("typed").font("Arial")}) << name;
    }
    setStoredFileSizeLimitForTesting(0);
    // The FIFO itself was moved aside as "1.damaged", and the oversized file is kept byte for byte
    // as "3.damaged".
    EXPECT_TRUE(storetest::isFifo(notePath(QStringLiteral("1.damaged"))));
    EXPECT_EQ(testenv::readFile(notePath(QStringLiteral("3.damaged"))), oversized);
}
