// Note body files: the record layout, the damage rules, font mapping, note
// numbers and the guard that keeps a damaged file from being overwritten.
#include "store/NoteBody.h"

#include "SpecialFiles.h"
#include "platform/Folders.h"
#include "platform/MacFileInfo.h"
#include "store/StoredFile.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace store;

namespace {

StyleRun run(const QString &text, bool bold = false, int size = 12, const QString &font = QStringLiteral("Arial"),
             Rgb color = rgb(0, 0, 0))
{
    StyleRun r;
    r.text = text;
    r.bold = bold;
    r.size = size;
    r.font = font;
    r.color = color;
    return r;
}

QString folderPath(const QString &name)
{
    return noteFolder() + QLatin1Char('/') + name;
}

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
    const QByteArray bytes = encodeNoteBody({run(QStringLiteral("abc"), true, 12, QStringLiteral("Arial"), rgb(0x11, 0x22, 0x33))});
    const QByteArray expected = QByteArray::fromHex("010000" "000C" "00112233" "00000005" "417269616C" "00" "616263" "00");
    EXPECT_EQ(bytes.size(), 23);
    EXPECT_EQ(bytes, expected);
}

TEST(NoteBodyCodec, RoundTripsRunsWithUnicodeEmptyTextAndExtremes)
{
    const StyledText runs = {
        run(QStringLiteral("Hello\rworld"), true, 12),
        run(QString(), false, 9, QStringLiteral("Helvetica")),
        run(QStringLiteral("Grüße 😀 «»"), false, 72, QStringLiteral("Lucida Grande"), rgb(255, 128, 1)),
        run(QStringLiteral("x"), false, -3, QString()),
    };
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
    const std::optional<StyledText> back = decodeNoteBody(encodeNoteBody({run(QStringLiteral("a") + QChar(0) + "b")}));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 1);
    EXPECT_EQ(back->at(0).text, QStringLiteral("ab"));
}

TEST(NoteBodyCodec, EmptyDataIsAnEmptyNote)
{
    const std::optional<StyledText> back = decodeNoteBody(QByteArray());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEmpty());
    EXPECT_TRUE(encodeNoteBody({}).isEmpty());
}

TEST(NoteBodyCodec, DamagedDataIsRejectedWhole)
{
    const QByteArray good = encodeNoteBody({run(QStringLiteral("first")), run(QStringLiteral("second"))});
    QByteArray negativeFont = good;
    negativeFont[9] = char(0xFF); // F = -something
    QByteArray hugeFont = good;
    hugeFont[9] = char(0x7F);
    QByteArray noTerminator = good;
    noTerminator.chop(1);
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
    for (const Case &c : cases)
        EXPECT_FALSE(decodeNoteBody(c.bytes)) << c.what;
}

TEST(NoteBodyCodec, FontTerminatorIsSkippedUnexamined)
{
    QByteArray bytes = encodeNoteBody({run(QStringLiteral("abc"))});
    bytes[13 + 5] = 'Z';
    const std::optional<StyledText> back = decodeNoteBody(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->at(0).text, QStringLiteral("abc"));
}

TEST(FontTagsTest, MapsThroughFirstMatchingTagIgnoringCase)
{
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
    EXPECT_TRUE(QDir(noteFolder()).exists());
}

TEST_F(NoteFolder, LowestFreeNumber)
{
    EXPECT_EQ(assignNewFileName(), QStringLiteral("1"));
    for (const char *name : {"1", "2", "4", "1.damaged", "._3"})
        testenv::writeFile(folderPath(QString::fromLatin1(name)), "x");
    EXPECT_EQ(assignNewFileName(), QStringLiteral("3"));
    QDir().mkpath(folderPath(QStringLiteral("3"))); // a folder takes the number too
    EXPECT_EQ(assignNewFileName(), QStringLiteral("5"));
    QFile::remove(folderPath(QStringLiteral("1")));
    EXPECT_EQ(assignNewFileName(), QStringLiteral("1"));

    // Numbers that rows hold are taken even before their files exist.
    std::vector<NoteRow> rows(2);
    rows[0].noteNumber() = QStringLiteral("1");
    rows[1].noteNumber() = QStringLiteral("5");
    EXPECT_EQ(assignNewFileName(rows), QStringLiteral("6"));
}

TEST_F(NoteFolder, WriteReadAndReplaceWhole)
{
    FontTags tags({{QStringLiteral("Arial Display"), QStringLiteral("arial")}});
    const StyledText longText = {run(QString(500, QLatin1Char('x'))), run(QStringLiteral("tail"))};
    ASSERT_TRUE(writeNoteBodyFile(QStringLiteral("7"), longText));
    ASSERT_TRUE(writeNoteBodyFile(QStringLiteral("7"), {run(QStringLiteral("short"))}));
    EXPECT_EQ(testenv::readFile(folderPath(QStringLiteral("7"))), encodeNoteBody({run(QStringLiteral("short"))}));
    const NoteBodyLoad load = readNoteBodyFile(QStringLiteral("7"), tags);
    EXPECT_EQ(load.status, NoteBodyStatus::Loaded);
    ASSERT_EQ(load.runs.size(), 1);
    EXPECT_EQ(load.runs[0].font, QStringLiteral("Arial Display"));
    const std::optional<platform::MacCodes> codes = platform::readMacCodes(folderPath(QStringLiteral("7")));
    ASSERT_TRUE(codes);
    EXPECT_EQ(codes->type, QByteArrayLiteral("TsND"));
    EXPECT_EQ(codes->creator, QByteArrayLiteral("TSLN"));
}

TEST_F(NoteFolder, ReadStatuses)
{
    testenv::writeFile(folderPath(QStringLiteral("1")), QByteArray());
    testenv::writeFile(folderPath(QStringLiteral("2")), encodeNoteBody({run(QStringLiteral("abc"))}).chopped(1));
    EXPECT_EQ(readNoteBodyFile(QStringLiteral("1"), {}).status, NoteBodyStatus::Loaded);
    EXPECT_TRUE(readNoteBodyFile(QStringLiteral("1"), {}).runs.isEmpty());
    const NoteBodyLoad damaged = readNoteBodyFile(QStringLiteral("2"), {});
    EXPECT_EQ(damaged.status, NoteBodyStatus::Damaged);
    EXPECT_TRUE(damaged.runs.isEmpty());
    EXPECT_EQ(readNoteBodyFile(QStringLiteral("3"), {}).status, NoteBodyStatus::Missing);
    // Names from the note index file never reach outside the note folder.
    testenv::writeFile(platform::preferencesFolder() + QStringLiteral("/outside"), encodeNoteBody({run("secret")}));
    EXPECT_EQ(readNoteBodyFile(QStringLiteral("../outside"), {}).status, NoteBodyStatus::Missing);
    EXPECT_FALSE(writeNoteBodyFile(QStringLiteral("../outside"), {}));
    EXPECT_EQ(kNoteTextLostMessage,
              QStringLiteral("An error occurred when loading the current note. The note text was lost."));
}

TEST_F(NoteFolder, DamagedNoteIsNotOverwrittenUntilTypedIntoAndThenKept)
{
    const QByteArray damagedBytes = encodeNoteBody({run(QStringLiteral("precious"))}).chopped(1);
    testenv::writeFile(folderPath(QStringLiteral("4")), damagedBytes);
    NoteBodyGuard guard;
    EXPECT_EQ(guard.open(QStringLiteral("4"), {}).status, NoteBodyStatus::Damaged);
    // Leaving the note saves the emptied editor: refused, file untouched.
    EXPECT_EQ(guard.save(QStringLiteral("4"), {}), NoteBodySave::Refused);
    EXPECT_EQ(testenv::readFile(folderPath(QStringLiteral("4"))), damagedBytes);
    EXPECT_FALSE(QFile::exists(folderPath(QStringLiteral("4.damaged"))));
    // Other notes save as usual meanwhile.
    EXPECT_EQ(guard.save(QStringLiteral("5"), {run("other")}), NoteBodySave::Written);

    // Once the user typed, the damaged file is kept aside and then replaced.
    guard.noteEdited();
    EXPECT_EQ(guard.save(QStringLiteral("4"), {run(QStringLiteral("new"))}), NoteBodySave::Written);
    EXPECT_EQ(testenv::readFile(folderPath(QStringLiteral("4.damaged"))), damagedBytes);
    EXPECT_EQ(readNoteBodyFile(QStringLiteral("4"), {}).runs, StyledText{run(QStringLiteral("new"))});
    // A later save does not replace the kept copy.
    EXPECT_EQ(guard.save(QStringLiteral("4"), {run(QStringLiteral("newer"))}), NoteBodySave::Written);
    EXPECT_EQ(testenv::readFile(folderPath(QStringLiteral("4.damaged"))), damagedBytes);

    // A note that loaded fine saves without a copy.
    EXPECT_EQ(guard.open(QStringLiteral("5"), {}).status, NoteBodyStatus::Loaded);
    EXPECT_EQ(guard.save(QStringLiteral("5"), {}), NoteBodySave::Written);
    EXPECT_FALSE(QFile::exists(folderPath(QStringLiteral("5.damaged"))));
}

TEST_F(NoteFolder, ItemsThatAreNoNoteBodyAreDamagedAndKeptAsideOnceTypedInto)
{
    // A note far larger than the limit; the limit is lowered so the file is small.
    const QByteArray oversized = encodeNoteBody({run(QString(200, QLatin1Char('x')))});
    testenv::writeFile(folderPath(QStringLiteral("3")), oversized);
    ASSERT_TRUE(storetest::makeFifo(folderPath(QStringLiteral("1"))));
    setStoredFileSizeLimitForTesting(oversized.size() - 1);
    for (const char *name : {"1", "3"}) {
        const QString number = QString::fromLatin1(name);
        NoteBodyGuard guard;
        bool blocked = false;
        const NoteBodyLoad load = storetest::runBlockingAtMostBriefly(
            folderPath(QStringLiteral("1")), [&] { return guard.open(number, {}); }, &blocked);
        EXPECT_FALSE(blocked) << name;
        EXPECT_EQ(load.status, NoteBodyStatus::Damaged) << name;
        EXPECT_TRUE(load.runs.isEmpty()) << name;
        guard.noteEdited();
        const NoteBodySave saved = storetest::runBlockingAtMostBriefly(
            folderPath(QStringLiteral("1")), [&] { return guard.save(number, {run(QStringLiteral("typed"))}); },
            &blocked);
        EXPECT_FALSE(blocked) << name;
        EXPECT_EQ(saved, NoteBodySave::Written) << name;
        EXPECT_EQ(readNoteBodyFile(number, {}).runs, StyledText{run(QStringLiteral("typed"))}) << name;
    }
    setStoredFileSizeLimitForTesting(0);
    EXPECT_TRUE(storetest::isFifo(folderPath(QStringLiteral("1.damaged"))));
    EXPECT_EQ(testenv::readFile(folderPath(QStringLiteral("3.damaged"))), oversized);
}
