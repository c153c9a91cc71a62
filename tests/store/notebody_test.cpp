// Note body files: the record layout, the damage rules, font mapping, note
// numbers and the guard that keeps a damaged file from being overwritten.
#include "store/NoteBody.h"

#include "NonRegularFiles.h"
#include "platform/AtomicFile.h"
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

// Every character a note can hold comes back from its body file as it was,
// wherever it stands in a run: a byte order mark at a run's start is a
// character like any other (a zero-width no-break space).
TEST(NoteBodyCodec, EveryCharacterComesBackExactly)
{
    const QString texts[] = {
        QStringLiteral("\uFEFFb"),
        QStringLiteral("\uFEFF"),
        QStringLiteral("\uFEFF\uFEFF\uFEFF"),
        QStringLiteral("b\uFEFF"),
        QStringLiteral("\uFFFE\uFFFF\uFDD0\uFDEF"),
        QString::fromUcs4(U"\U0001FFFE\U0010FFFF\U000E0001\U0001F600"),
        QStringLiteral("\u2028\u2029\uFFFC\uFFFD\u00A0\u200B\u200D"),
        QStringLiteral("\r\t\n\u0001\u001F\u007F"),
        QStringLiteral("e\u0301 \uE000"),
    };
    for (const QString &text : texts) {
        const StyledText variants[] = {
            {styleRun(QStringLiteral("a")).bold(), styleRun(text)}, // a later run starting with it
            {styleRun(text).font(text)},                             // a note's first run, and a font name
        };
        for (const StyledText &runs : variants) {
            bool exact = false;
            const QByteArray bytes = encodeNoteBody(runs);
            EXPECT_EQ(decodeNoteBody(bytes, &exact), runs) << text.toStdString();
            EXPECT_TRUE(exact) << text.toStdString();
            EXPECT_EQ(decodeNoteBodyRunByRun(bytes), runs) << text.toStdString();
            EXPECT_TRUE(bytes.contains(text.toUtf8())) << text.toStdString();
        }
    }
    // The body of three characters whose second run starts with U+FEFF.
    const StyledText three = {styleRun(QStringLiteral("a")).bold(), styleRun(QStringLiteral("\uFEFFb"))};
    qsizetype characters = 0;
    for (const StyleRun &run : decodeNoteBody(encodeNoteBody(three)).value_or(StyledText()))
        characters += run.text.size();
    EXPECT_EQ(characters, 3);
}

TEST(NoteBodyCodec, NulInsideTextIsLeftOut)
{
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
    EXPECT_TRUE(encodeNoteBody({}).isEmpty());
}

TEST(NoteBodyCodec, DamagedDataIsRejectedWhole)
{
    const QByteArray good = encodeNoteBody({styleRun("first").font("Arial"), styleRun("second").font("Arial")});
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
    QByteArray bytes = encodeNoteBody({styleRun("abc").font("Arial")});
    bytes[13 + 5] = 'Z';
    const std::optional<StyledText> back = decodeNoteBody(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->at(0).text, QStringLiteral("abc"));
}

namespace {

// A record with the given font name and text bytes, taken as they are.
QByteArray rawRecord(const QByteArray &font, const QByteArray &text, char bold = 0)
{
    QByteArray record = QByteArray::fromHex("000000" "000C" "00102030");
    record[0] = bold;
    const qint32 length = qint32(font.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        record += char((length >> shift) & 0xFF);
    return record + font + '\0' + text + '\0';
}

} // namespace

// The decoder converts texts its own way, sharing one block between many of
// them; on every input it must give exactly what converting each text on its
// own with QString::fromUtf8 gives: malformed UTF-8, byte order marks,
// noncharacters, characters across the 16-byte steps, long texts, many fonts.
TEST(NoteBodyCodec, DecoderAgreesWithConvertingEachRunOnItsOwn)
{
    const QByteArray ascii15("abcdefghijklmno"), ascii16 = ascii15 + "p", ascii17 = ascii16 + "q";
    const QByteArray texts[] = {
        "",
        "plain",
        ascii15, ascii16, ascii17,
        "abcdefg", "abcdefgh", "abcdefghi",
        "abcdefg\xC3\xA9" "abcdefgh", // a two-byte character across an 8-byte step
        ascii15 + "\xC3\xA9" + ascii16, // a two-byte character across a 16-byte step
        ascii16 + ascii15 + "\xE2\x82\xAC", // three bytes at the very end
        "\xF0\x9F\x98\x80" + ascii17 + "\xF0\x9F\x98\x80", // outside the Basic Multilingual Plane
        "caf\xC3\xA9 cr\xC3\xA8me\r\nline\rnext\n",
        "\xEF\xBB\xBF" "starts with a byte order mark",
        "a byte order mark \xEF\xBB\xBF inside",
        "noncharacters \xEF\xB7\x90 \xEF\xBF\xBE \xEF\xBF\xBF \xF0\x9F\xBF\xBF",
        "paragraph and line separators \xE2\x80\xA8\xE2\x80\xA9 object \xEF\xBF\xBC",
        "overlong \xC0\x80 and \xC1\xBF and \xE0\x80\x80 and \xF0\x80\x80\x80",
        "surrogate halves \xED\xA0\x80\xED\xB0\x80",
        "beyond the last character \xF4\x90\x80\x80 \xF5\x80\x80\x80 \xFF\xFE",
        "lone continuation \x80 and a cut sequence \xE2\x82",
        "cut at the end \xF0\x9F\x98",
        "\xC3",
        QByteArray(40000, 'x') + "\xC3\xA9" + QByteArray(20000, 'y'), // longer than a shared block
    };
    QByteArray note;
    for (const QByteArray &text : texts)
        note += rawRecord("Helvetica", text, char(note.size() % 3));
    // Font names: invalid UTF-8, empty, and more different names than the
    // decoder keeps at hand, coming back after others.
    for (int i = 0; i < 40; ++i) {
        const QByteArray font = i % 7 == 0    ? QByteArray("bad \xC3")
                                : i % 11 == 0 ? QByteArray()
                                              : "Font " + QByteArray::number(i % 20);
        note += rawRecord(font, "run " + QByteArray::number(i));
    }
    note += rawRecord("Helvetica", "last");

    // Texts of all lengths one after another, so that some reach past the
    // room left where the one before ended.
    QByteArray filling;
    for (int i = 0; i < 400; ++i)
        filling += rawRecord("Helvetica", QByteArray(i % 97, 'a') + "\xC3\xA9" + QByteArray(i % 89, 'b'));

    struct Case
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"every text in one note", note},
        {"texts filling several blocks", filling},
        {"a malformed text without its NUL", note + rawRecord("Arial", "bad \xC3 text").chopped(1)},
        {"one text alone", rawRecord("Arial", "caf\xC3\xA9")},
        {"an empty text alone", rawRecord("Arial", "")},
        {"a note cut short", note.left(note.size() / 2)},
        {"a note with a stray byte", note + 'x'},
    };
    for (const Case &c : cases) {
        const std::optional<StyledText> plain = decodeNoteBodyRunByRun(c.bytes);
        const std::optional<StyledText> fast = decodeNoteBody(c.bytes);
        ASSERT_EQ(fast.has_value(), plain.has_value()) << c.what;
        if (!plain)
            continue;
        ASSERT_EQ(fast->size(), plain->size()) << c.what;
        for (qsizetype i = 0; i < plain->size(); ++i) {
            EXPECT_EQ(fast->at(i), plain->at(i)) << c.what << ", run " << i;
            EXPECT_EQ(fast->at(i).text.isNull(), plain->at(i).text.isNull()) << c.what << ", run " << i;
        }
    }
    EXPECT_TRUE(decodeNoteBodyRunByRun(note)); // the whole note is well formed
    EXPECT_EQ(decodeNoteBodyRunByRun(note)->size(), qsizetype(std::size(texts)) + 41);
}

// Decoded texts share their storage; changing one, or keeping one after the
// others are gone, must never show in another.
TEST(NoteBodyCodec, DecodedTextsChangeIndependently)
{
    const QByteArray bytes =
        rawRecord("Arial", "first") + rawRecord("Arial", "second") + rawRecord("Arial", "third");
    std::optional<StyledText> runs = decodeNoteBody(bytes);
    ASSERT_TRUE(runs);
    (*runs)[1].text += QStringLiteral(" grown well beyond its place");
    (*runs)[0].text[0] = QLatin1Char('F');
    EXPECT_EQ(runs->at(0).text, QStringLiteral("First"));
    EXPECT_EQ(runs->at(1).text, QStringLiteral("second grown well beyond its place"));
    EXPECT_EQ(runs->at(2).text, QStringLiteral("third"));

    // So do the font names the runs share.
    (*runs)[2].font += QStringLiteral(" Bold");
    EXPECT_EQ(runs->at(1).font, QStringLiteral("Arial"));
    QString font = decodeNoteBody(bytes)->at(0).font; // the only copy left of its name
    font += QStringLiteral(" Narrow");
    EXPECT_EQ(font, QStringLiteral("Arial Narrow"));

    QString kept = decodeNoteBody(bytes)->at(0).text; // the only text left of its block
    kept += QStringLiteral(" and more");
    kept.prepend(QStringLiteral("the "));
    EXPECT_EQ(kept, QStringLiteral("the first and more"));
    EXPECT_EQ(decodeNoteBody(bytes)->at(1).text, QStringLiteral("second"));
}

// The decoder tells when its runs encode back to the very bytes decoded (the
// first undo level of a note just opened is then the file's bytes): only
// for bytes exactly as the encoder writes them.
TEST(NoteBodyCodec, DecoderTellsWhenTheRunsEncodeBackExactly)
{
    const QByteArray good = rawRecord("Helvetica", "caf\xC3\xA9\r") + rawRecord("Times", "")
                            + rawRecord("Helvetica", "\xF0\x9F\x98\x80 end", 1);
    const auto changed = [&](qsizetype at, char byte) {
        QByteArray bytes = good;
        bytes[at] = byte;
        return bytes;
    };
    struct Case
    {
        const char *what;
        QByteArray bytes;
        bool exact;
    } cases[] = {
        {"as the encoder writes", good, true},
        {"no runs", QByteArray(), true},
        {"a flag byte of 2", changed(2, 2), false},
        {"the colour's first byte set", changed(5, 1), false},
        {"the font name's NUL set", changed(13 + 9, 'Z'), false},
        {"a font name of malformed UTF-8", rawRecord("bad \xC3", "text"), false},
        {"a text of malformed UTF-8", good + rawRecord("Helvetica", "bad \xE2\x82"), false},
        {"a text starting with a byte order mark", rawRecord("Helvetica", "\xEF\xBB\xBFtext"), true},
        {"noncharacters", rawRecord("Helvetica", "\xEF\xB7\x90\xEF\xBF\xBE\xF0\x9F\xBF\xBF"), true},
    };
    for (const Case &c : cases) {
        bool exact = !c.exact;
        const std::optional<StyledText> runs = decodeNoteBody(c.bytes, &exact);
        ASSERT_TRUE(runs) << c.what;
        EXPECT_EQ(exact, c.exact) << c.what;
        EXPECT_EQ(encodeNoteBody(*runs) == c.bytes, c.exact) << c.what;
    }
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
        testenv::writeFile(notePath(QString::fromLatin1(name)), "x");
    EXPECT_EQ(assignNewFileName(), QStringLiteral("3"));
    QDir().mkpath(notePath(QStringLiteral("3"))); // a folder takes the number too
    EXPECT_EQ(assignNewFileName(), QStringLiteral("5"));
    QFile::remove(notePath(QStringLiteral("1")));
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
    const StyledText longText = {styleRun(QString(500, QLatin1Char('x'))).font("Arial"),
                                 styleRun("tail").font("Arial")};
    ASSERT_TRUE(writeNoteBodyFile(QStringLiteral("7"), longText));
    ASSERT_TRUE(writeNoteBodyFile(QStringLiteral("7"), {styleRun("short").font("Arial")}));
    EXPECT_EQ(testenv::readFile(notePath(QStringLiteral("7"))), encodeNoteBody({styleRun("short").font("Arial")}));
    const NoteBodyLoad load = readNoteBodyFile(QStringLiteral("7"), tags);
    EXPECT_EQ(load.status, NoteBodyStatus::Loaded);
    ASSERT_EQ(load.runs.size(), 1);
    EXPECT_EQ(load.runs[0].font, QStringLiteral("Arial Display"));
    const std::optional<platform::MacCodes> codes = platform::readMacCodes(notePath(QStringLiteral("7")));
    ASSERT_TRUE(codes);
    EXPECT_EQ(codes->type, QByteArrayLiteral("TsND"));
    EXPECT_EQ(codes->creator, QByteArrayLiteral("TSLN"));
}

// A note read as stored keeps the file's bytes beside its runs; once a font
// name is mapped to another caption they are no longer the runs' bytes.
TEST_F(NoteFolder, ReadKeepsTheBytesOnlyForRunsAsStored)
{
    const StyledText runs = {styleRun("one\r").font("Arial"), styleRun("two").bold().font("Times")};
    ASSERT_TRUE(writeNoteBodyFile(QStringLiteral("8"), runs));
    const QByteArray stored = encodeNoteBody(runs);
    struct Case
    {
        const char *what;
        FontTags tags;
        bool keepsBytes;
    } cases[] = {
        {"no Font menu", FontTags(), true},
        {"tags of other fonts", FontTags({{QStringLiteral("Courier New"), QStringLiteral("courier")}}), true},
        {"a font's caption as stored", FontTags({{QStringLiteral("Times"), QStringLiteral("times")}}), true},
        {"a font mapped to another caption", FontTags({{QStringLiteral("Arial Display"), QStringLiteral("arial")}}),
         false},
        {"a font mapped to another case", FontTags({{QStringLiteral("TIMES"), QStringLiteral("Times")}}), false},
    };
    for (const Case &c : cases) {
        const NoteBodyLoad load = readNoteBodyFile(QStringLiteral("8"), c.tags);
        ASSERT_EQ(load.status, NoteBodyStatus::Loaded) << c.what;
        EXPECT_EQ(load.bytes, c.keepsBytes ? stored : QByteArray()) << c.what;
        if (c.keepsBytes) {
            EXPECT_EQ(encodeNoteBody(load.runs), load.bytes) << c.what;
        }
    }
}

TEST_F(NoteFolder, ReadStatuses)
{
    testenv::writeFile(notePath(QStringLiteral("1")), QByteArray());
    testenv::writeFile(notePath(QStringLiteral("2")), encodeNoteBody({styleRun("abc").font("Arial")}).chopped(1));
    EXPECT_EQ(readNoteBodyFile(QStringLiteral("1"), {}).status, NoteBodyStatus::Loaded);
    EXPECT_TRUE(readNoteBodyFile(QStringLiteral("1"), {}).runs.isEmpty());
    const NoteBodyLoad damaged = readNoteBodyFile(QStringLiteral("2"), {});
    EXPECT_EQ(damaged.status, NoteBodyStatus::Damaged);
    EXPECT_TRUE(damaged.runs.isEmpty());
    EXPECT_EQ(readNoteBodyFile(QStringLiteral("3"), {}).status, NoteBodyStatus::Missing);
    // Names from the note index file never reach outside the note folder.
    testenv::writeFile(testenv::prefsPath("outside"), encodeNoteBody({styleRun("secret").font("Arial")}));
    EXPECT_EQ(readNoteBodyFile(QStringLiteral("../outside"), {}).status, NoteBodyStatus::Missing);
    EXPECT_FALSE(writeNoteBodyFile(QStringLiteral("../outside"), {}));
}

TEST_F(NoteFolder, DamagedNoteIsNotOverwrittenUntilTypedIntoAndThenKept)
{
    const QByteArray damagedBytes = encodeNoteBody({styleRun("precious").font("Arial")}).chopped(1);
    testenv::writeFile(notePath(QStringLiteral("4")), damagedBytes);
    NoteBodyGuard guard;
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

// A save whose write failed after the damaged file was kept leaves that copy
// for the next save: it names it, and makes no second copy of the same
// bytes. A file damaged anew meanwhile is kept anew.
TEST_F(NoteFolder, ACopyKeptByASaveThatFailedServesTheNextSave)
{
    const QByteArray damagedBytes = encodeNoteBody({styleRun("precious").font("Arial")}).chopped(1);
    const QByteArray damagedAnew = encodeNoteBody({styleRun("other").font("Arial")}).chopped(2);
    const QString four = notePath(QStringLiteral("4"));
    const StyledText typed = {styleRun("typed").font("Arial")};
    const struct
    {
        const char *what;
        QByteArray before; // what the file holds at the next save
        QString copy;      // the copy that save names
    } cases[] = {{"the same bytes", damagedBytes, four + ".damaged"}, {"damaged anew", damagedAnew, four + ".damaged-2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        testenv::writeFile(four, damagedBytes);
        NoteBodyGuard guard;
        ASSERT_EQ(guard.open(QStringLiteral("4"), {}).status, NoteBodyStatus::Damaged);
        guard.noteEdited();
        const auto save = [&](QString *kept) {
            const NoteBodyGuard::Write allowed = guard.allow(QStringLiteral("4"));
            const NoteBodySave result = NoteBodyGuard::write(allowed, encodeNoteBody(typed), kept);
            guard.written(allowed, result, *kept);
            return result;
        };
        // The copy is put in place, then the note's own write fails at its
        // rename: a folder stands in the file's place by then.
        int renames = 0;
        platform::setBeforeRenameForTesting([&](const QString &) {
            if (++renames == 2) {
                QFile::remove(four);
                QDir().mkpath(four + "/inside");
            }
        });
        QString kept;
        const NoteBodySave failed = save(&kept);
        platform::setBeforeRenameForTesting({});
        EXPECT_EQ(failed, NoteBodySave::Failed);
        EXPECT_EQ(kept, four + ".damaged");
        QDir(four).removeRecursively();
        testenv::writeFile(four, c.before);

        EXPECT_EQ(save(&kept), NoteBodySave::Written);
        EXPECT_EQ(kept, c.copy);
        EXPECT_EQ(testenv::readFile(c.copy), c.before);
        EXPECT_EQ(testenv::readFile(four + ".damaged"), damagedBytes);
        EXPECT_EQ(QDir(noteFolder()).entryList({QStringLiteral("4*")}, QDir::Files).size(), c.copy.endsWith("-2") ? 3 : 2);
        EXPECT_EQ(readNoteBodyFile(QStringLiteral("4"), {}).runs, typed);
    }
}

TEST_F(NoteFolder, ItemsThatAreNoNoteBodyAreDamagedAndKeptAsideOnceTypedInto)
{
    // A note far larger than the limit; the limit is lowered so the file is small.
    const QByteArray oversized = encodeNoteBody({styleRun(QString(200, QLatin1Char('x'))).font("Arial")});
    testenv::writeFile(notePath(QStringLiteral("3")), oversized);
    ASSERT_TRUE(storetest::makeFifo(notePath(QStringLiteral("1"))));
    setStoredFileSizeLimitForTesting(oversized.size() - 1);
    for (const char *name : {"1", "3"}) {
        const QString number = QString::fromLatin1(name);
        NoteBodyGuard guard;
        bool blocked = false;
        const NoteBodyLoad load = storetest::runBlockingAtMostBriefly(
            notePath(QStringLiteral("1")), [&] { return guard.open(number, {}); }, &blocked);
        EXPECT_FALSE(blocked) << name;
        EXPECT_EQ(load.status, NoteBodyStatus::Damaged) << name;
        EXPECT_TRUE(load.runs.isEmpty()) << name;
        guard.noteEdited();
        const NoteBodySave saved = storetest::runBlockingAtMostBriefly(
            notePath(QStringLiteral("1")), [&] { return guard.save(number, {styleRun("typed").font("Arial")}); },
            &blocked);
        EXPECT_FALSE(blocked) << name;
        EXPECT_EQ(saved, NoteBodySave::Written) << name;
        EXPECT_EQ(readNoteBodyFile(number, {}).runs, StyledText{styleRun("typed").font("Arial")}) << name;
    }
    setStoredFileSizeLimitForTesting(0);
    EXPECT_TRUE(storetest::isFifo(notePath(QStringLiteral("1.damaged"))));
    EXPECT_EQ(testenv::readFile(notePath(QStringLiteral("3.damaged"))), oversized);
}

// A link in place of a body file is damage: the note shows no text that is
// not its own, a save after typing replaces the link with a real file, what
// the link points to is never written, and only a note file of the note
// folder is copied aside.
TEST_F(NoteFolder, ALinkInPlaceOfABodyFileIsDamageAndIsNeverWrittenThrough)
{
    const QString outside = testenv::home() + QStringLiteral("/outside");
    QDir(outside).removeRecursively();
    QDir().mkpath(outside);
    const QByteArray first = encodeNoteBody({styleRun("first note").font("Arial")});
    const QByteArray secret = encodeNoteBody({styleRun("not a note").font("Arial")});
    ASSERT_TRUE(writeNoteBodyFile(QStringLiteral("1"), {styleRun("first note").font("Arial")}));
    testenv::writeFile(outside + QStringLiteral("/secret"), secret);
    ASSERT_TRUE(storetest::makeFifo(outside + QStringLiteral("/fifo")));
    struct Case
    {
        const char *what;
        QString target;
        bool keptAside; // its target's bytes as "2.damaged"
    } cases[] = {
        {"another note, named as it is", QStringLiteral("1"), true},
        {"another note, by its whole path", notePath(QStringLiteral("1")), true},
        {"a file outside the note folder", outside + QStringLiteral("/secret"), false},
        {"nothing yet, outside the note folder", outside + QStringLiteral("/made-by-a-save"), false},
        {"a FIFO outside the note folder", outside + QStringLiteral("/fifo"), false},
    };
    const StyledText typed = {styleRun("typed").font("Arial")};
    const QString two = notePath(QStringLiteral("2"));
    for (const Case &c : cases) {
        QFile::remove(two);
        QFile::remove(two + QStringLiteral(".damaged"));
        ASSERT_TRUE(QFile::link(c.target, two)) << c.what;
        NoteBodyGuard guard;
        bool blocked = false;
        const NoteBodyLoad load = storetest::runBlockingAtMostBriefly(
            outside + QStringLiteral("/fifo"), [&] { return guard.open(QStringLiteral("2"), {}); }, &blocked);
        EXPECT_FALSE(blocked) << c.what;
        EXPECT_EQ(load.status, NoteBodyStatus::Damaged) << c.what;
        EXPECT_TRUE(load.runs.isEmpty()) << c.what;
        EXPECT_EQ(guard.save(QStringLiteral("2"), {}), NoteBodySave::Refused) << c.what;
        EXPECT_TRUE(QFileInfo(two).isSymLink()) << c.what;

        guard.noteEdited();
        const NoteBodySave saved = storetest::runBlockingAtMostBriefly(
            outside + QStringLiteral("/fifo"), [&] { return guard.save(QStringLiteral("2"), typed); }, &blocked);
        EXPECT_FALSE(blocked) << c.what;
        EXPECT_EQ(saved, NoteBodySave::Written) << c.what;
        EXPECT_FALSE(QFileInfo(two).isSymLink()) << c.what;
        EXPECT_EQ(readNoteBodyFile(QStringLiteral("2"), {}).runs, typed) << c.what;
        // Looked at without opening it: it might be the FIFO.
        const QFileInfo kept(two + QStringLiteral(".damaged"));
        if (c.keptAside) {
            EXPECT_TRUE(kept.isFile() && !kept.isSymLink()) << c.what;
            EXPECT_EQ(testenv::readFile(kept.filePath()), first) << c.what;
        } else {
            EXPECT_FALSE(kept.exists() || kept.isSymLink()) << c.what;
        }
        EXPECT_FALSE(QFileInfo::exists(two + QStringLiteral(".damaged-2"))) << c.what; // kept once
    }
    EXPECT_EQ(testenv::readFile(notePath(QStringLiteral("1"))), first);
    EXPECT_EQ(testenv::readFile(outside + QStringLiteral("/secret")), secret);
    EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/made-by-a-save")));
    EXPECT_TRUE(storetest::isFifo(outside + QStringLiteral("/fifo")));
    // A device is damage too (only read here: writing through it as root
    // would replace it).
    QFile::remove(two);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), two));
    EXPECT_EQ(readNoteBodyFile(QStringLiteral("2"), {}).status, NoteBodyStatus::Damaged);
}

TEST_F(NoteFolder, ANoteFolderThatIsItselfALinkIsUsedAsItIs)
{
    // The folder lives elsewhere, as a user may keep it in a synced folder.
    const QString real = testenv::home() + QStringLiteral("/synced notes");
    QDir(real).removeRecursively();
    QDir(noteFolder()).removeRecursively();
    QDir().mkpath(real);
    ASSERT_TRUE(QFile::link(real, platform::preferencesFolder() + QStringLiteral("/") + kNoteFolderName));
    const StyledText text = {styleRun("kept in sync").font("Arial")};
    ASSERT_TRUE(writeNoteBodyFile(QStringLiteral("1"), text));
    EXPECT_EQ(testenv::readFile(real + QStringLiteral("/1")), encodeNoteBody(text));
    EXPECT_EQ(readNoteBodyFile(QStringLiteral("1"), {}).runs, text);
    // A link to a note reached by the folder's real path is still one of ours.
    ASSERT_TRUE(QFile::link(real + QStringLiteral("/1"), real + QStringLiteral("/2")));
    NoteBodyGuard guard;
    EXPECT_EQ(guard.open(QStringLiteral("2"), {}).status, NoteBodyStatus::Damaged);
    guard.noteEdited();
    EXPECT_EQ(guard.save(QStringLiteral("2"), {styleRun("two").font("Arial")}), NoteBodySave::Written);
    EXPECT_EQ(testenv::readFile(real + QStringLiteral("/2.damaged")), encodeNoteBody(text));
    EXPECT_EQ(readNoteBodyFile(QStringLiteral("1"), {}).runs, text);
    QFile::remove(platform::preferencesFolder() + QStringLiteral("/") + kNoteFolderName);
    QDir(real).removeRecursively();
}

// On a file system without extended attributes a note's codes go into its
// companion: a link there is replaced too, never written through.
TEST_F(NoteFolder, ALinkInPlaceOfACompanionIsReplacedAndNeverWrittenThrough)
{
    storetest::FolderWithoutXattrs mount(noteFolder());
    if (!mount.mounted())
        GTEST_SKIP() << "no file system without extended attributes could be mounted here (needs root)";
    const QString outside = testenv::home() + QStringLiteral("/outside-companion");
    testenv::writeFile(outside, "someone else's");
    ASSERT_TRUE(writeNoteBodyFile(QStringLiteral("1"), {styleRun("one").font("Arial")}));
    const QByteArray companionOfOne = testenv::readFile(notePath(QStringLiteral("._1")));
    ASSERT_FALSE(companionOfOne.isEmpty());
    ASSERT_TRUE(QFile::link(outside, notePath(QStringLiteral("._2"))));
    ASSERT_TRUE(QFile::link(notePath(QStringLiteral("._1")), notePath(QStringLiteral("._3"))));
    for (const char *name : {"2", "3"}) {
        const QString number = QString::fromLatin1(name);
        ASSERT_TRUE(writeNoteBodyFile(number, {styleRun("n").font("Arial")})) << name;
        const QString companion = platform::appleDoubleCompanion(notePath(number));
        EXPECT_FALSE(QFileInfo(companion).isSymLink()) << name;
        const auto codes = platform::readMacCodes(notePath(number));
        ASSERT_TRUE(codes) << name;
        EXPECT_EQ(codes->type, QByteArrayLiteral("TsND")) << name;
    }
    EXPECT_EQ(testenv::readFile(outside), QByteArray("someone else's"));
    EXPECT_FALSE(QFileInfo::exists(notePath(QStringLiteral("._2.damaged"))));
    EXPECT_EQ(testenv::readFile(notePath(QStringLiteral("._3.damaged"))), companionOfOne);
    EXPECT_EQ(testenv::readFile(notePath(QStringLiteral("._1"))), companionOfOne);
}
