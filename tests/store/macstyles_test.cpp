// Styles as a Mac keeps them beside a plain text file: the TextEdit style
// scrap over the file's bytes and our font name table, written and read back,
// and scraps from elsewhere, damaged or not.
#include "store/MacStyles.h"

#include "support/StyleRuns.h"
#include "support/StyleScrap.h"

#include <gtest/gtest.h>

#include <QtEndian>

using store::rgb;
using store::StyledText;
using testenv::styleRun;
using testenv::styleScrap;

namespace {

// Builds a font name table: a big-endian 16-bit entry count, then per entry a 16-bit font number,
// a 16-bit name length and the name bytes, with no terminator or padding. For example, {{1024,
// "DejaVu Sans"}} gives 2 + 4 + 11 = 17 bytes.
QByteArray tableOf(const QList<std::pair<qint16, QByteArray>> &names)
{
    // The two zero bytes are the room for the count, which is filled in before any entry is
    // appended.
    QByteArray bytes(2, '\0');
    qToBigEndian(quint16(names.size()), bytes.data());
    for (const auto &[number, name] : names) {
        QByteArray entry(4, '\0');
        qToBigEndian(number, entry.data());
        qToBigEndian(quint16(name.size()), entry.data() + 2);
        bytes += entry + name;
    }
    return bytes;
}

// The elements of a scrap: (start, font number, face, size, red).
QList<std::tuple<qint32, qint16, int, qint16, quint16>> elementsOf(const QByteArray &scrap)
{
    // Reads only five fields of each element and skips the rest, so the comparisons below check
    // these fields alone.
    QList<std::tuple<qint32, qint16, int, qint16, quint16>> out;
    // The count is read as signed, so a count of 0xFFFF comes out as -1.
    const int count = qFromBigEndian<qint16>(scrap.constData());
    for (int i = 0; i < count; ++i) {
        // Elements are 20 bytes each and follow the 2-byte count; element 1 starts at byte 22.
        const char *at = scrap.constData() + 2 + 20 * i;
        out.append({qFromBigEndian<qint32>(at), qFromBigEndian<qint16>(at + 8), int(quint8(at[10])),
                    qFromBigEndian<qint16>(at + 12), qFromBigEndian<quint16>(at + 14)});
    }
    return out;
}

} // namespace

// A note's runs go out as the scrap a Mac reads (byte offsets into the UTF-8
// data, classic numbers where a family has one) and come back the same.
TEST(MacStyles, RunsGoOutAsAScrapOverTheUtf8BytesAndComeBackTheSame)
{
    // Two runs name "Times" and "times", and two name "DejaVu Serif". The expected numbers show
    // how names are matched: exactly for the table, but without regard to case for classic
    // numbers.
    const StyledText runs = {
        styleRun(QString::fromUtf8("Caf\xC3\xA9 \xF0\x9D\x84\x9E\r")).bold().size(24).font("DejaVu Serif"),
        styleRun("plain ").font("Times"),
        styleRun("red").italic().underline().color(rgb(255, 0, 0)).font("times"),
        styleRun(" default font").size(9),
        styleRun("").size(40), // an empty run leaves no element
        styleRun(" again").font("DejaVu Serif").color(rgb(1, 2, 3)),
    };
    // Sizes left unset come out as 12. The face byte is 1 for bold and 6 for italic with
    // underline. The red field is the 8-bit red times 257: 255 gives 0xFFFF and 1 gives 0x0101.
    const store::MacStyles styles = store::macStylesOf(runs);
    // "Café 𝄞\r" is 11 bytes: é takes two, the clef four.
    using E = std::tuple<qint32, qint16, int, qint16, quint16>;
    // Starts are cumulative UTF-8 byte counts: 11, then "plain " adds 6 to give 17, "red" adds 3
    // to give 20, and " default font" adds 13 to give 33. The empty run adds nothing, so " again"
    // also starts at 33.
    EXPECT_EQ(elementsOf(styles.scrap), (QList<E>{{0, 1024, 1, 24, 0},
                                                  {11, 20, 0, 12, 0},
                                                  {17, 1025, 6, 12, 0xFFFF},
                                                  {20, 1, 0, 9, 0},
                                                  {33, 1024, 0, 12, 0x0101}}));
    // Entries follow the order of first use. "DejaVu Serif" has no classic number and takes 1024;
    // "times" differs in case from "Times" and takes 1025. The run with no font gets number 1 with
    // an empty name.
    EXPECT_EQ(styles.fontNames,
              tableOf({{1024, "DejaVu Serif"}, {20, "Times"}, {1025, "times"}, {1, ""}}));

    QString text;
    for (const store::StyleRun &run : runs)
        text += run.text;
    // The empty run leaves no element, so reading back cannot restore it; it is dropped from the
    // expected runs.
    StyledText expected = runs;
    expected.removeAt(4);
    EXPECT_EQ(store::styledTextFromMacStyles(text.toUtf8(), styles.scrap, styles.fontNames), expected);

    // An empty note keeps its style; no runs, no scrap.
    const StyledText empty = {styleRun("").bold().size(30)};
    const store::MacStyles emptyStyles = store::macStylesOf(empty);
    // A note of one empty run still gives a scrap, so its bold and size come back with no text. A
    // note with no runs gives an empty scrap.
    EXPECT_EQ(store::styledTextFromMacStyles("", emptyStyles.scrap, emptyStyles.fontNames), empty);
    EXPECT_TRUE(store::macStylesOf({}).scrap.isEmpty());

    // A font name is any text: one starting with U+FEFF keeps it.
    const StyledText marked = {styleRun("x").font(QString(QChar(0xFEFF)) + "Odd")};
    const store::MacStyles markedStyles = store::macStylesOf(marked);
    EXPECT_EQ(store::styledTextFromMacStyles("x", markedStyles.scrap, markedStyles.fontNames), marked);
}

// Scraps from elsewhere: what makes sense is read, anything damaged leaves
// the text without styles.
TEST(MacStyles, ScrapsFromElsewhereAreReadOrRefusedWhole)
{
    const QByteArray data = "Bold plain";
    // The second element names classic number 22 with size 0 and a 16-bit blue of 0xFFFF. The
    // expected runs show it read as "Courier", blue 255, and the default size.
    const QByteArray good = styleScrap({{0, 1024, 1, 14, 0, 0, 0}, {5, 22, 0, 0, 0, 0, 0xFFFF}});
    const QByteArray table = tableOf({{1024, "DejaVu Sans"}});
    const StyledText read = {styleRun("Bold ").bold().size(14).font("DejaVu Sans"),
                             styleRun("plain").font("Courier").color(rgb(0, 0, 255))};
    // An expected value of std::nullopt means the whole scrap is refused, not just the bad
    // element.
    struct Case
    {
        const char *what;
        QByteArray data, scrap, table;
        std::optional<StyledText> expected;
    };
    // A size of 30000 is read as 1638 and -4 as unset. The "Mac OS Roman" case counts 0x8E as one
    // character, é, so offset 4 falls on "!". In the byte order mark case, offset 3 is the first
    // byte after the mark.
    const Case cases[] = {
        {"with its table", data, good, table, read},
        {"without a table: classic names, an unknown number names no font", data, good, {},
         StyledText{styleRun("Bold ").bold().size(14), read[1]}},
        {"equal neighbours are one run", data, styleScrap({{0, 20, 0, 12, 0, 0, 0}, {5, 20, 0, 12, 0, 0, 0}}), {},
         StyledText{styleRun("Bold plain").font("Times")}},
        {"Mac OS Roman data counts a byte a character", "caf\x8E!", styleScrap({{0, 20, 0, 12, 0, 0, 0}, {4, 20, 1, 12, 0, 0, 0}}),
         {}, StyledText{styleRun(QString::fromUtf8("caf\xC3\xA9")).font("Times"), styleRun("!").bold().font("Times")}},
        {"a byte order mark before the text", "\xEF\xBB\xBFx", styleScrap({{0, 20, 0, 12, 0, 0, 0}, {3, 20, 1, 12, 0, 0, 0}}),
         {}, StyledText{styleRun("x").bold().font("Times")}},
        {"sizes beyond the editor's", data, styleScrap({{0, 20, 0, 30000, 0, 0, 0}, {5, 20, 0, -4, 0, 0, 0}}), {},
         StyledText{styleRun("Bold ").size(1638).font("Times"), styleRun("plain").font("Times")}},
        {"no scrap", data, {}, table, std::nullopt},
        {"one byte", data, "\x01", table, std::nullopt},
        {"no element", data, styleScrap({}), table, std::nullopt},
        {"a count above the elements", data, styleScrap({{0, 20, 0, 12, 0, 0, 0}}, 2), {}, std::nullopt},
        {"a count below the elements", data, styleScrap({{0, 20, 0, 12, 0, 0, 0}, {5, 20, 0, 12, 0, 0, 0}}, 1), {},
         std::nullopt},
        {"a negative count", data, styleScrap({{0, 20, 0, 12, 0, 0, 0}}, -1 & 0xFFFF), {}, std::nullopt},
        {"the first element after the start", data, styleScrap({{1, 20, 0, 12, 0, 0, 0}}), {}, std::nullopt},
        {"elements out of order", data, styleScrap({{0, 20, 0, 12, 0, 0, 0}, {6, 20, 0, 12, 0, 0, 0}, {5, 20, 0, 12, 0, 0, 0}}),
         {}, std::nullopt},
        {"an element past the data", data, styleScrap({{0, 20, 0, 12, 0, 0, 0}, {11, 20, 0, 12, 0, 0, 0}}), {}, std::nullopt},
        {"an element inside a character", QByteArray("caf\xC3\xA9"),
         styleScrap({{0, 20, 0, 12, 0, 0, 0}, {4, 20, 0, 12, 0, 0, 0}}), {}, std::nullopt},
        {"an element inside the byte order mark", "\xEF\xBB\xBFx",
         styleScrap({{0, 20, 0, 12, 0, 0, 0}, {1, 20, 1, 12, 0, 0, 0}}), {}, std::nullopt},
        {"a table cut short", data, good, table.chopped(1), std::nullopt},
        {"a table with bytes after its entries", data, good, table + "x", std::nullopt},
        {"a table claiming more entries", data, good, QByteArray("\x00\x02", 2) + table.mid(2), std::nullopt},
    };
    // Each case names its reason, so a failure shows which rule broke.
    for (const Case &c : cases)
        EXPECT_EQ(store::styledTextFromMacStyles(c.data, c.scrap, c.table), c.expected) << c.what;
}

TEST(MacStyles, ClassicFontNumbersBothWays)
{
    // Lookup by name ignores case. A family without a classic number gives std::nullopt, and a
    // number without a classic name gives an empty string.
    EXPECT_EQ(store::classicFontNumber("helvetica"), 21);
    EXPECT_EQ(store::classicFontNumber("Geneva"), 3) << "Geneva's own number, not the application font";
    EXPECT_EQ(store::classicFontNumber("DejaVu Sans"), std::nullopt);
    EXPECT_EQ(store::classicFontName(1), "Geneva");
    EXPECT_EQ(store::classicFontName(22), "Courier");
    EXPECT_EQ(store::classicFontName(1024), "");
}
