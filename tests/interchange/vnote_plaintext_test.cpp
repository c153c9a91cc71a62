// vNote export bytes and import decoding, plain text files and the
// single-byte character sets of older files.
#include "interchange/PlainText.h"
#include "interchange/VNote.h"
#include "platform/TextEncodings.h"

#include <gtest/gtest.h>

using namespace interchange;
using platform::fromMacRoman;
using platform::textOfFile;
using platform::windows1252Char;

namespace {

// Wraps an expected quoted-printable body in the fixed header and footer that every export writes,
// so each case lists only its body. The blank line after END:VNOTE belongs to every expected
// export too.
QByteArray vnote(const QByteArray &body)
{
    return "BEGIN:VNOTE\nBODY;ENCODING=QUOTED-PRINTABLE:" + body + "\nEND:VNOTE\n\n";
}

} // namespace

TEST(VNoteExport, BodyLineEscapesOnlyLineEndsTabsAndPound)
{
    struct Case
    {
        QString text;
        QByteArray body;
    };
    // Worked case: "first\r\tsecond" gives "first=0A second", where the carriage return becomes
    // =0A and the tab becomes a space. "a\r\nb" also gives one =0A for the pair. Equals signs are
    // not escaped, so a typed "=3D" stays as it is. The pound sign goes out as =A3, and accented
    // letters lose their accents. A character with no single-byte form becomes one "?", even the
    // emoji, which is two UTF-16 units. Marker words in the text are written unchanged.
    const Case cases[] = {
        {QString(), ""},
        {QStringLiteral("first\r\tsecond"), "first=0A second"},
        {QStringLiteral("a\r\nb\nc"), "a=0A=0Ab=0Ac"},
        {QStringLiteral("x = 3D =0A"), "x = 3D =0A"},
        {QStringLiteral("Price \u00A35"), "Price =A35"},
        {QStringLiteral("caf\u00E9 na\u00EFve \u00C5"), "cafe naive A"},
        {QStringLiteral("\u65E5\u672C \U0001F600!"), "?? ?!"},
        {QStringLiteral("BODY: END:VNOTE"), "BODY: END:VNOTE"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vnoteFileBytes(c.text), vnote(c.body)) << c.text.toStdString();
}

TEST(VNoteImport, DecodesOnlyWhatTheExportWrites)
{
    struct Case
    {
        QString in;
        QString out;
    };
    // Only =0A (to a carriage return) and =A3 (to a pound sign) are decoded. Every other escape is
    // kept as typed, and so is a trailing "=". The marker words are removed wherever they stand,
    // so "...xBODY:yEND:VNOTE" gives "xy".
    const Case cases[] = {
        {QStringLiteral("a=0Ab"), QStringLiteral("a\rb")},
        {QStringLiteral("two lines=0Ajam =A32.50"), QStringLiteral("two lines\rjam \u00A32.50")},
        {QStringLiteral("=3D =0D =E9 end="), QStringLiteral("=3D =0D =E9 end=")},
        {QStringLiteral("BEGIN:VNOTEBODY;ENCODING=QUOTED-PRINTABLE:xBODY:yEND:VNOTE"), QStringLiteral("xy")},
        // Case matters: ordinary words that end in "body:" stay whole.
        {QStringLiteral("Somebody: hi, =0a"), QStringLiteral("Somebody: hi, =0a")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(convertVNTtoText(c.in), c.out) << c.in.toStdString();
}

TEST(VNoteImport, OwnExportComesBackWithTheLineEndsAroundTheBody)
{
    const QString text = QStringLiteral("Shopping\r\tmilk = 2\rcheese \u00A34");
    // The export's own newlines survive the import. The leading "\n" is the one after BEGIN:VNOTE,
    // and the three at the end follow the body, END:VNOTE and the blank line. The tab, written as
    // a space, does not come back.
    const QString back = convertVNTtoText(QString::fromLatin1(vnoteFileBytes(text)));
    EXPECT_EQ(back, QStringLiteral("\nShopping\r milk = 2\rcheese \u00A34\n\n\n"));
    // The marker words in a note are lost on the way, as the format has it.
    EXPECT_EQ(convertVNTtoText(QString::fromLatin1(vnoteFileBytes(QStringLiteral("a BODY: b END:VNOTE c")))),
              QStringLiteral("\na  b  c\n\n\n"));
}

TEST(PlainText, ExportWritesUtf8WithLineFeeds)
{
    // Every carriage return, alone or before a line feed, becomes a single line feed, and é is
    // written as its two UTF-8 bytes.
    EXPECT_EQ(plainTextFileBytes(QStringLiteral("a\rb\r\nc\nd\u00E9")), QByteArray("a\nb\nc\nd\xC3\xA9"));
    EXPECT_EQ(plainTextFileBytes(QString()), QByteArray());
}

TEST(PlainText, ImportGuessesTheEncoding)
{
    struct Case
    {
        QByteArray bytes;
        QString text;
    };
    // Empty bytes give a null QString. A UTF-8 byte-order mark is dropped, and UTF-16 in either
    // byte order is known by its mark. Bytes that are not valid UTF-8 are read as Mac OS Roman.
    // This includes a lead byte cut off at the end, so a lone 0xC3 reads as U+221A.
    const Case cases[] = {
        {"", QString()},
        {"plain\r\nlines\n", QStringLiteral("plain\r\nlines\n")},
        {"caf\xC3\xA9", QStringLiteral("caf\u00E9")},
        {"\xEF\xBB\xBF" "bom", QStringLiteral("bom")},
        {QByteArray("\xFF\xFEh\0i\0", 6), QStringLiteral("hi")},
        {QByteArray("\xFE\xFF\0h\0i", 6), QStringLiteral("hi")},
        {"caf\x8E \xA5 \xDB", QStringLiteral("caf\u00E9 \u2022 \u20AC")}, // not UTF-8: Mac OS Roman
        {"cut \xC3", QStringLiteral("cut \u221A")},                         // a UTF-8 sequence cut short
    };
    for (const Case &c : cases)
        EXPECT_EQ(textOfFile(c.bytes), c.text) << c.bytes.toHex().toStdString();
}

TEST(TextEncodings, MacRomanAndWindows1252Tables)
{
    // The table maps 0xF0 into the private-use area. For windows1252Char, a byte with no assigned
    // character, such as 0x81, comes back as the same code point.
    EXPECT_EQ(fromMacRoman("A\x80\x8E\xA3\xCA\xD2\xDB\xF0\xFF"),
              QStringLiteral("A\u00C4\u00E9\u00A3\u00A0\u201C\u20AC\uF8FF\u02C7"));
    EXPECT_EQ(windows1252Char(0x80), QChar(0x20AC));
    EXPECT_EQ(windows1252Char(0x81), QChar(0x81));
    EXPECT_EQ(windows1252Char(0x9F), QChar(0x0178));
    EXPECT_EQ(windows1252Char(0xE9), QChar(0x00E9));
    EXPECT_EQ(windows1252Char(0x41), QChar('A'));
}
