// RTF: our writer's output read back by our reader, the common subset other
// word processors write, damage that must not hurt, and LibreOffice (when
// installed) reading what we write and writing what we read.
#include "interchange/Rtf.h"

#include "support/StyleRuns.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <tuple>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace interchange;
using store::rgb;
using store::StyledText;
using store::StyleRun;
using testenv::styleRun;

namespace {


// Renders each run as [flags size #colour 'font' "text"]. The flags are b, i and u for the styles
// set, the colour is its low 24 bits in hex without leading zeros, and each \r shows as \r, so a
// failed comparison prints readably.
std::string describe(const StyledText &runs)
{
    std::string out;
    for (const StyleRun &r : runs)
        out += "[" + std::string(r.bold ? "b" : "") + (r.italic ? "i" : "") + (r.underline ? "u" : "") + " "
               + std::to_string(r.size) + " #" + QString::number(r.color & 0xFFFFFF, 16).toStdString() + " '"
               + r.font.toStdString() + "' \"" + QString(r.text).replace(QLatin1Char('\r'), QLatin1String("\\r")).toStdString()
               + "\"]";
    return out;
}

// Joins the runs' text and drops all style, for checks where only the characters count.
QString textOf(const StyledText &runs)
{
    QString text;
    for (const StyleRun &r : runs)
        text += r.text;
    return text;
}

} // namespace

TEST(Rtf, OwnOutputReadsBackRunForRun)
{
    // The cases aim at what RTF syntax itself uses: font names holding ';', braces and
    // backslashes, and text holding braces, backslashes and a literal "\par". Others cover
    // characters beyond Latin-1 including a surrogate pair and U+FFFF, breaks at either end,
    // control characters, and size 1638, the largest size the reader keeps.
    const QList<StyledText> cases = {
        {},
        {styleRun(QStringLiteral("plain"))},
        {styleRun(QStringLiteral("Bold ")).bold(), styleRun(QStringLiteral("italic ")).italic(),
         styleRun(QStringLiteral("under")).underline(), styleRun(QStringLiteral(" all")).bold().italic().underline()},
        {styleRun(QStringLiteral("big red")).size(36).color(rgb(200, 10, 20)).font(QStringLiteral("Liberation Serif")),
         styleRun(QStringLiteral(" small")).size(7).font(QStringLiteral("DejaVu Sans")),
         styleRun(QStringLiteral(" default font"))},
        {styleRun(QStringLiteral("odd;font{name}\\")).color(rgb(1, 2, 3)).font(QStringLiteral("A;B {C} \\ \u00C9"))},
        {styleRun(QStringLiteral("braces {x} back\\slash \\par not a word"))},
        {styleRun(QStringLiteral("\u00E9t\u00E9 \u20AC \u65E5\u672C \U0001F600 \uFFFF"))},
        {styleRun(QStringLiteral("para one\r\tindented\r\rafter an empty one"))},
        {styleRun(QStringLiteral("\rstarts and ends with breaks\r\r"))},
        {styleRun(QStringLiteral("ends bold\r")).bold()},
        {styleRun(QStringLiteral("control \x01\x1F chars"))},
        {styleRun(QStringLiteral("huge")).size(1638)},
    };
    for (const StyledText &runs : cases) {
        const QByteArray rtf = rtfFromStyledText(runs);
        EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
        // Every run must come back equal, with nothing lost, split or merged.
        const StyledText back = styledTextFromRtf(rtf);
        EXPECT_EQ(back, runs) << describe(runs) << "\n  came back as\n" << describe(back) << "\n" << rtf.toStdString();
    }
}

TEST(Rtf, EmptyRunsVanishAndEqualStylesMerge)
{
    // The bold and italic runs have no text; the check expects them gone and the two plain runs
    // merged into "ab".
    const StyledText runs = {styleRun().bold(), styleRun(QStringLiteral("a")), styleRun().italic(),
                             styleRun(QStringLiteral("b"))};
    EXPECT_EQ(styledTextFromRtf(rtfFromStyledText(runs)), StyledText{styleRun(QStringLiteral("ab"))});
}

TEST(Rtf, ReadsTheCommonSubsetOfOtherWriters)
{
    struct Case
    {
        const char *name;
        QByteArray rtf;
        StyledText expected;
    };
    // The nested panose group inside the first font entry must not reach the font name, which ends
    // at its ';'. Colour table entry 0 is empty, so \cf1 is red and \cf2 blue.
    const QByteArray tables = "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Liberation Serif{\\*\\panose 02020603050405020304};}"
                              "{\\f1\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
    const Case cases[] = {
        {"hand-written minimal", "{\\rtf1 Hello}", {styleRun(QStringLiteral("Hello"))}},
        {"paragraphs, final mark dropped", "{\\rtf1\\ansi a\\par b\\line c\\tab d\\par}",
         {styleRun(QStringLiteral("a\rb\rc\td"))}},
        {"raw line ends ignored", "{\\rtf1 one\r\ntwo\\\nthree}", {styleRun(QStringLiteral("onetwo\rthree"))}},
        {"toggles with parameters", "{\\rtf1 \\b bold\\b0  \\i it\\i0  \\ul u\\ulnone  \\uldb dbl\\ul0 .}",
         {styleRun(QStringLiteral("bold")).bold(), styleRun(QStringLiteral(" ")), styleRun(QStringLiteral("it")).italic(),
          styleRun(QStringLiteral(" ")), styleRun(QStringLiteral("u")).underline(), styleRun(QStringLiteral(" ")),
          styleRun(QStringLiteral("dbl")).underline(), styleRun(QStringLiteral("."))}},
        {"underline colour is no underline", "{\\rtf1 \\ulc1 x}", {styleRun(QStringLiteral("x"))}},
        {"groups restore the style", "{\\rtf1 a{\\b b{\\i c}d}e}",
         {styleRun(QStringLiteral("a")), styleRun(QStringLiteral("b")).bold(), styleRun(QStringLiteral("c")).bold().italic(),
          styleRun(QStringLiteral("d")).bold(), styleRun(QStringLiteral("e"))}},
        {"fonts, sizes, colours", "{\\rtf1\\deff1" + tables + "\\f0\\fs21\\cf1 red serif\\plain  plain\\cf2\\fs40 blue}",
         {styleRun(QStringLiteral("red serif")).size(11).color(rgb(255, 0, 0)).font(QStringLiteral("Liberation Serif")),
          styleRun(QStringLiteral(" plain")).font(QStringLiteral("Arial")),
          styleRun(QStringLiteral("blue")).size(20).color(rgb(0, 0, 255)).font(QStringLiteral("Arial"))}},
        {"automatic and unknown colours are black", "{\\rtf1" + tables + "\\cf0 a\\cf9 b\\f7 c}",
         {styleRun(QStringLiteral("abc"))}},
        {"code page bytes", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80 \\'93q\\'94}",
         {styleRun(QStringLiteral("caf\u00E9 \u20AC \u201Cq\u201D"))}},
        {"Mac character set", "{\\rtf1\\mac caf\\'8e \\'a5}", {styleRun(QStringLiteral("caf\u00E9 \u2022"))}},
        {"unicode with fallbacks", "{\\rtf1\\uc1 \\u233\\'e9 \\u8364? \\uc2\\u26085\\'93\\'fa \\uc0\\u-10179\\u-8704  end}",
         {styleRun(QStringLiteral("\u00E9 \u20AC \u65E5 \U0001F600 end"))}},
        {"unicode skip stops at a group end", "{\\rtf1\\uc3 {\\u233}x}", {styleRun(QStringLiteral("\u00E9x"))}},
        {"lone surrogate replaced", "{\\rtf1\\uc0\\u-10179 x}", {styleRun(QStringLiteral("\uFFFDx"))}},
        {"ignorable and skipped destinations",
         "{\\rtf1{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 Normal;}}{\\*\\generator X;}"
         "{\\*\\unknownthing {nested} text}{\\header H}{\\*\\bkmkstart m}shown"
         "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}",
         {styleRun(QStringLiteral("shownlink"))}},
        {"special characters", "{\\rtf1 \\{\\}\\\\ a\\~b\\-c\\_d\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}",
         {styleRun(QStringLiteral("{}\\ a\u00A0bc\u2011d\u2014\u2013\u2022\u2018\u2019\u201C\u201D"))}},
        {"binary data stepped over", "{\\rtf1 a{\\pict\\bin5 }{\\}b}c}", {styleRun(QStringLiteral("ac"))}},
        {"binary length past the end", "{\\rtf1 a\\bin999999 xyz}", {styleRun(QStringLiteral("a"))}},
        {"huge numbers held", "{\\rtf1\\fs99999999999999 big\\fs-4  neg\\uc999999\\u65 x}",
         {styleRun(QStringLiteral("big")).size(1638), styleRun(QStringLiteral(" negA"))}},
        {"unbalanced: missing end", "{\\rtf1 open {\\b bold",
         {styleRun(QStringLiteral("open ")), styleRun(QStringLiteral("bold")).bold()}},
        {"text after the document ignored", "{\\rtf1 in}out", {styleRun(QStringLiteral("in"))}},
        {"not RTF: the text", "just text\r\nline two", {styleRun(QStringLiteral("just text\rline two"))}},
        {"not RTF: NUL left out", QByteArray("a\0b\n", 4), {styleRun(QStringLiteral("ab\r"))}},
        {"line feed and NUL characters", "{\\rtf1\\uc0 a\\u10 b\\u0 c}", {styleRun(QStringLiteral("a\rbc"))}},
        {"empty", "", {}},
        {"stray backslash at the end", "{\\rtf1 a\\", {styleRun(QStringLiteral("a"))}},
        {"bad hex", "{\\rtf1 a\\'zz b\\'4}", {styleRun(QStringLiteral("azz b4"))}},
    };
    // In "\b0  \i" the first space ends the control word and the second is text. \'zz and a
    // one-digit \'4 keep the characters after the broken escape. Input without an RTF header is
    // taken as text, with CRLF and LF each becoming \r and NUL dropped.
    for (const Case &c : cases) {
        const StyledText got = styledTextFromRtf(c.rtf);
        EXPECT_EQ(got, c.expected) << c.name << ": " << describe(got);
    }
}

TEST(Rtf, LibreOfficeStyleDocument)
{
    // The shape Writer saves: tables, a style sheet, info, page descriptions,
    // one group per paragraph and \par closing every paragraph.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff4\\adeflang1025\n"
        "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f4\\froman\\fprq2\\fcharset0 Liberation Serif{\\*\\falt Times New Roman};}"
        "{\\f5\\fswiss\\fprq2\\fcharset0 Liberation Sans{\\*\\falt Arial};}}\n"
        "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}\n"
        "{\\stylesheet{\\s0\\snext0\\hich\\af4\\loch\\f4\\fs24 Normal;}\n}"
        "{\\*\\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}"
        "{\\info{\\creatim\\yr2026\\mo3\\dy14\\hr10\\min30}{\\revtim\\yr2026\\mo3\\dy14\\hr10\\min30}}"
        "{\\*\\userprops}\\deftab709\n\\hyphauto1\\viewscale100\n"
        "{\\*\\pgdsctbl\n{\\pgdsc0\\pgdscuse451\\pgwsxn11906\\pghsxn16838 Default Page Style;}}\n"
        "\\formshade{\\*\\pgdscno0}\\paperh16838\\paperw11906\\sectd\\sbknone\\pgndec\n"
        "{\\*\\ftnsep\\chftnsep}\\pgndec\\pard\\plain \\s0\\hich\\af4\\loch\\f4\\fs24\\ql"
        "{\\rtlch \\ltrch\\loch\\b\\fs28\\cf3 Bold red}{\\rtlch \\ltrch\\loch  and }"
        "{\\i\\ul\\ulc0\\cf2\\loch\\f5 blue Sans \\u8364\\'80}\n"
        "\\par \\pard\\plain \\s0\\hich\\af4\\loch\\f4\\fs24\\ql{\\loch second line}\n"
        "\\par }";
    const StyledText expected = {
        styleRun(QStringLiteral("Bold red")).bold().size(14).color(rgb(255, 0, 0)).font(QStringLiteral("Liberation Serif")),
        styleRun(QStringLiteral(" and ")).font(QStringLiteral("Liberation Serif")),
        styleRun(QStringLiteral("blue Sans \u20AC")).italic().underline().color(rgb(0, 0, 255)).font(QStringLiteral("Liberation Sans")),
        styleRun(QStringLiteral("\rsecond line")).font(QStringLiteral("Liberation Serif")),
    };
    const StyledText got = styledTextFromRtf(rtf);
    EXPECT_EQ(got, expected) << describe(got);
}

// Of the 200000 nested groups, the x inside does not come out, only the y after the matching
// closers, and the reader must still finish.
TEST(Rtf, DamageNeverReadsOutOfBounds)
{
    // Deep nesting, every prefix of a real document, and long control words.
    EXPECT_EQ(textOf(styledTextFromRtf("{\\rtf1 " + QByteArray(200000, '{') + "x" + QByteArray(200000, '}') + "y}")),
              QStringLiteral("y"));
    // A font name with ';', a non-ASCII letter and a trailing \r give the prefixes table entries,
    // escapes and breaks to cut through.
    const QByteArray doc = rtfFromStyledText(
        {styleRun(QStringLiteral("ab\u00E9\r")).bold().size(14).color(rgb(9, 8, 7)).font(QStringLiteral("F;1"))});
    // The result is ignored: each prefix only has to be read without failing.
    for (qsizetype n = 0; n <= doc.size(); ++n)
        (void)styledTextFromRtf(doc.left(n));
    // A 100000-letter control word is consumed whole, and the text after its delimiting space
    // survives.
    EXPECT_EQ(textOf(styledTextFromRtf("{\\rtf1 \\" + QByteArray(100000, 'a') + " x}")), QStringLiteral("x"));
}

TEST(Rtf, LibreOfficeReadsAndWritesTheSameStyles)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: RTF interop with Writer not checked. "
                        "Install it with: sudo apt-get install libreoffice-writer-nogui";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const StyledText runs = {
        styleRun(QStringLiteral("Bold ")).bold().font(QStringLiteral("Liberation Serif")),
        styleRun(QStringLiteral("italic ")).italic().size(14).color(rgb(255, 0, 0)).font(QStringLiteral("Liberation Serif")),
        styleRun(QStringLiteral("under")).underline().size(18).color(rgb(0, 0, 255)).font(QStringLiteral("Liberation Sans")),
        styleRun(QStringLiteral("\rcaf\u00E9 \u20AC")).color(rgb(0, 128, 0)).font(QStringLiteral("Liberation Sans")),
    };
    testenv::writeFile(dir.filePath(QStringLiteral("in/note.rtf")), rtfFromStyledText(runs));
    QProcess lo;
    // A UserInstallation under the temporary folder gives LibreOffice a fresh profile of its own.
    // --convert-to rtf writes out/note.rtf from in/note.rtf.
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("rtf"),
                       QStringLiteral("--outdir"), dir.filePath(QStringLiteral("out")),
                       dir.filePath(QStringLiteral("in/note.rtf"))});
    // waitForFinished counts milliseconds, so the run may take up to 110 seconds.
    ASSERT_TRUE(lo.waitForFinished(110000)) << "LibreOffice did not finish";
    const QByteArray saved = testenv::readFile(dir.filePath(QStringLiteral("out/note.rtf")));
    // An empty read means the converted file is missing or empty, so LibreOffice's stderr is
    // printed to show why.
    ASSERT_FALSE(saved.isEmpty()) << lo.readAllStandardError().toStdString();
    // Writer may name the fonts its own way, and gives a paragraph break the
    // paragraph's style rather than the text's: the text must match, and so
    // must the style of every character that is not a paragraph break.
    const StyledText back = styledTextFromRtf(saved);
    // Each character becomes a tuple of itself, bold, italic, underline, size and low-24-bit
    // colour, with all style zeroed for \r. Font names are left out entirely.
    const auto styleOfEachCharacter = [](const StyledText &text) {
        QList<std::tuple<QChar, bool, bool, bool, int, store::Rgb>> out;
        for (const StyleRun &r : text)
            for (const QChar c : r.text)
                out.append({c, c != u'\r' && r.bold, c != u'\r' && r.italic, c != u'\r' && r.underline,
                            c == u'\r' ? 0 : r.size, c == u'\r' ? 0u : (r.color & 0xFFFFFFu)});
        return out;
    };
    EXPECT_EQ(styleOfEachCharacter(back), styleOfEachCharacter(runs)) << describe(back) << "\n" << saved.toStdString();
}

// Reading within what a note may hold stops at the first limit passed and
// gives no runs; a document within the limits reads as the plain reader has it.
TEST(Rtf, ReadingWithinLimitsStopsAtTheFirstLimitPassed)
{
    // kMaxStyleRuns + 1 pieces alternate a plain "y" with a bold "x", so no neighbours merge and
    // the run count is one past kMaxStyleRuns.
    QByteArray runs = "{\\rtf1 ";
    for (int i = 0; i <= store::kMaxStyleRuns; ++i)
        runs += i % 2 ? "{\\b x}" : "y";
    // One letter followed by kMaxParagraphs paragraph marks is expected to pass the paragraph
    // limit.
    QByteArray paragraphs = "{\\rtf1 a";
    for (int i = 0; i < store::kMaxParagraphs; ++i)
        paragraphs += "\\par ";
    const struct
    {
        QByteArray rtf;
        store::NoteLimit limit;
    } cases[] = {
        {runs + "}", store::NoteLimit::StyleRuns},
        {paragraphs + "}", store::NoteLimit::Paragraphs},
        {"{\\rtf1 {\\b bold}\\par plain}", store::NoteLimit::None},
        {QByteArray(100, 'x'), store::NoteLimit::None},
    };
    for (const auto &c : cases) {
        const RtfText got = styledTextFromRtfWithinLimits(c.rtf);
        EXPECT_EQ(got.exceeded, c.limit);
        // Once a limit is passed the runs are empty; within the limits the result must equal that
        // of the unlimited reader.
        EXPECT_EQ(got.runs, c.limit == store::NoteLimit::None ? styledTextFromRtf(c.rtf) : StyledText());
    }
}
