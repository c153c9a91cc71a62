// The editor's styled text as note body runs, and caret positions counted in
// characters against Qt's UTF-16 units.
#include "store/EditorText.h"

#include "support/StyleRuns.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

using testenv::styleRun;

TEST(EditorText, RunsSurviveTheEditorAndCaretsCountCharacters)
{
    const store::StyledText runs{
        styleRun("Hello ").bold().font("Serif Test"),
        styleRun("world\r\r").size(14).color(store::rgb(255, 0, 0)).font("Serif Test"),
        styleRun(QString::fromUtf8("second \xF0\x9F\x98\x80 line")).italic().underline().size(9).color(store::rgb(0, 0, 255)).font("Mono Test"),
    };
    QTextDocument document;
    store::setStyledText(document, runs);
    EXPECT_EQ(document.blockCount(), 3);
    EXPECT_EQ(store::styledTextOf(document), runs);
    EXPECT_EQ(store::plainTextOf(runs), QString::fromUtf8("Hello world\r\rsecond \xF0\x9F\x98\x80 line"));

    QTextDocument empty;
    EXPECT_TRUE(store::styledTextOf(empty).isEmpty());

    const QString text = QString::fromUtf8("a\xF0\x9F\x98\x80" "b");
    EXPECT_EQ(store::characterPosition(text, 3), 2);
    EXPECT_EQ(store::utf16Position(text, 2), 3);
    EXPECT_EQ(store::utf16Position(text, 99), 4);
}

// A run may begin with any character: U+FEFF and U+FFFE at a run's start
// are no byte order marks to the editor, and come back as they went in.
TEST(EditorText, ARunStartingWithAByteOrderMarkComesBackWhole)
{
    const store::StyleRun bold = styleRun().bold().font("Serif Test");
    const store::StyleRun plain = styleRun().size(9).font("Serif Test");
    auto with = [](store::StyleRun run, const QString &text) {
        run.text = text;
        return run;
    };
    const store::StyledText cases[] = {
        {with(bold, "a"), with(plain, QStringLiteral("\uFEFFb"))},
        {with(plain, QStringLiteral("\uFEFFfirst"))},
        {with(plain, QStringLiteral("\uFFFEswapped?"))},
        {with(bold, "a"), with(plain, QStringLiteral("\uFEFF"))},
        {with(bold, "a\r"), with(plain, QStringLiteral("\uFEFF\uFEFF\rb")), with(bold, QStringLiteral("\uFFFE"))},
    };
    for (const store::StyledText &runs : cases) {
        QTextDocument document;
        store::setStyledText(document, runs);
        EXPECT_EQ(store::styledTextOf(document), runs) << store::plainTextOf(runs).toStdString();
        EXPECT_EQ(store::styledTextAfterSetting(runs, document.defaultFont()), runs);
    }
}

// Every form of paragraph break, at a run's start, middle and end, and a
// style coming back after another: the paragraphs and their styles as typed.
TEST(EditorText, BreaksInEveryFormAndReturningStylesMakeTheSameParagraphs)
{
    struct Case
    {
        QString first;
        QString second;
        QString plain; // the editor's text up to the third run, paragraphs joined by "\n"
    };
    const Case cases[] = {
        {"a\r\nb", "c", "a\nbc"},
        {"a\nb\r", "\nc", "a\nb\n\nc"},
        {"\r\r\n\n", "x", "\n\n\nx"},
        {"ab\r", "\r\n", "ab\n\n"},
        {"", "\n", "\n"},
    };
    for (const Case &c : cases) {
        const store::StyledText runs{styleRun(c.first).bold().font("Serif Test"), styleRun(c.second).size(9),
                                     styleRun(c.first).bold().font("Serif Test")};
        QTextDocument document;
        store::setStyledText(document, runs);
        SCOPED_TRACE(c.first.toStdString() + "|" + c.second.toStdString());
        const QString plain = c.plain + QString(c.first).replace("\r\n", "\n").replace('\r', '\n');
        EXPECT_EQ(document.toPlainText(), plain);
        EXPECT_EQ(document.blockCount(), int(plain.count('\n')) + 1);
        // The third run's text is bold again in its own format.
        const QTextBlock last = document.lastBlock();
        if (!c.first.endsWith('\r') && !c.first.endsWith('\n') && !c.first.isEmpty()) {
            EXPECT_EQ(last.begin().fragment().charFormat().fontWeight(), QFont::Bold);
        }
    }
}

// The runs a document reads back after being given runs, worked out without
// the document, are exactly what the document reads back.
TEST(EditorText, StyledTextAfterSettingMatchesTheDocument)
{
    const store::StyleRun bold = styleRun().bold().font("Serif Test");
    const store::StyleRun small = styleRun().size(9).color(store::rgb(0, 128, 0) & 0xFFFFFF);
    const store::StyleRun odd = styleRun().size(0).font("");
    const store::StyleRun system = styleRun().italic().font("system");
    const store::StyleRun serif = styleRun().size(9).color(store::rgb(0, 0, 255)).font("Serif Test");
    auto with = [](store::StyleRun run, const QString &text) {
        run.text = text;
        return run;
    };
    const store::StyledText cases[] = {
        {},
        {with(bold, "")},
        {with(bold, ""), with(small, "\r"), with(odd, "x")},
        {with(bold, "ab"), with(small, "\r\ncd\n"), with(bold, "\r"), with(system, "e\r")},
        {with(small, "\r\r"), with(bold, "a"), with(bold, "b\r"), with(odd, ""), with(small, "\n\nz")},
        {with(odd, "one\r"), with(system, "two"), with(small, "three\r\n"), with(odd, "four")},
        {with(bold, "tab\there \xF0\x9F\x98\x80"), with(system, "\r")},
        // Runs that come back as they are, and runs that narrowly do not.
        {with(serif, "\rone\r\r"), with(bold, "two"), with(serif, "three\r")},
        {with(serif, "one"), with(bold, "\rtwo")},
        {with(serif, "one"), with(serif, "two")},
        {with(serif, "one"), with(bold, "two\nthree")},
        {with(serif, "one"), with(bold, "two"), with(serif, "")},
        {with(serif, "one\r"), with(odd, "two")},
    };
    for (const store::StyledText &runs : cases) {
        QTextDocument document;
        document.setDefaultFont(QFont(QStringLiteral("Mono Test"), 11));
        store::setStyledText(document, runs);
        const std::optional<store::StyledText> worked = store::styledTextAfterSetting(runs, document.defaultFont());
        ASSERT_TRUE(worked.has_value());
        EXPECT_EQ(*worked, store::styledTextOf(document)) << store::plainTextOf(runs).toStdString();
    }
    // Separators, object and frame markers are the document's to tell,
    // wherever they fall in the text.
    for (const QChar c : {QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator),
                          QChar(QChar::ObjectReplacementCharacter), QChar(0xFDD0), QChar(0xFDD1)})
        for (int at = 0; at < 10; ++at)
            EXPECT_FALSE(store::styledTextAfterSetting({with(bold, QString(at, QLatin1Char('a')) + c + "bc")}, QFont())
                             .has_value())
                << at << " " << int(c.unicode());
}

namespace {

// The document built paragraph by paragraph: each run's text cut at its
// breaks ("\r\n" counting as one), the pieces inserted and every paragraph
// begun with insertBlock() in the run's format.
void buildParagraphByParagraph(QTextDocument &document, const store::StyledText &runs)
{
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    const auto formatOf = [](const store::StyleRun &run) {
        QTextDocument probe;
        store::setStyledText(probe, {run});
        return probe.begin().charFormat();
    };
    if (!runs.isEmpty())
        cursor.setBlockCharFormat(formatOf(runs.first()));
    for (const store::StyleRun &run : runs) {
        const QTextCharFormat format = formatOf(run);
        const QString &text = run.text;
        qsizetype from = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            const bool end = i == text.size();
            const QChar c = end ? QChar() : text.at(i);
            const bool isBreak = !end && (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator
                                          || c == QChar(0xFDD0) || c == QChar(0xFDD1));
            if (!end && !isBreak)
                continue;
            if (i > from)
                cursor.insertText(text.mid(from, i - from), format);
            if (end)
                break;
            cursor.insertBlock(QTextBlockFormat(), format);
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            from = i + 1;
        }
    }
    cursor.endEditBlock();
}

// Every paragraph's text, block format and format, and every fragment's text
// and format, one line each.
QStringList structureOf(const QTextDocument &document)
{
    QStringList out;
    const auto formatText = [](const QTextFormat &format) {
        QStringList properties;
        const auto all = format.properties();
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            properties << QString::number(it.key()) + QLatin1Char('=') + it.value().toString() + QLatin1Char('/')
                              + QString::number(it.value().typeId());
        return properties.join(QLatin1Char(' '));
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        out << QStringLiteral("block [%1] %2 | %3")
                   .arg(block.text(), formatText(block.blockFormat()), formatText(block.charFormat()));
        for (auto it = block.begin(); !it.atEnd(); ++it)
            out << QStringLiteral("  [%1] %2").arg(it.fragment().text(), formatText(it.fragment().charFormat()));
    }
    return out;
}

} // namespace

// Each run goes into the document with one insert, the cursor beginning the
// paragraphs: the document must be the one that inserting paragraph by
// paragraph makes, breaks of every kind at every place included.
TEST(EditorText, OneInsertPerRunBuildsTheSameDocumentAsParagraphByParagraph)
{
    const store::StyleRun bold = styleRun().bold().font("Serif Test");
    const store::StyleRun small = styleRun().size(9).color(store::rgb(0, 128, 0));
    const store::StyleRun odd = styleRun().size(0).font("");
    auto with = [](store::StyleRun run, const QString &text) {
        run.text = text;
        return run;
    };
    const QString separators = QStringLiteral("p") + QChar(QChar::ParagraphSeparator) + "q"
                               + QChar(QChar::LineSeparator) + "r" + QChar(0xFDD0) + "s" + QChar(0xFDD1) + "t";
    const store::StyledText cases[] = {
        {},
        {with(bold, "")},
        {with(bold, "\r")},
        {with(small, "\r\r"), with(bold, "a"), with(bold, "b\r"), with(odd, ""), with(small, "\n\nz")},
        {with(bold, "ab\r"), with(small, "\ncd\r\n"), with(bold, "\r\n\r"), with(odd, "e\n\r")},
        {with(bold, "one\rtwo\r\nthree\nfour"), with(small, "five"), with(bold, "six\r")},
        {with(small, separators), with(bold, "\xF0\x9F\x98\x80\t end")},
    };
    for (const store::StyledText &runs : cases) {
        QTextDocument ours;
        QTextDocument reference;
        ours.setDefaultFont(QFont(QStringLiteral("Mono Test"), 11));
        reference.setDefaultFont(ours.defaultFont());
        store::setStyledText(ours, runs);
        buildParagraphByParagraph(reference, runs);
        EXPECT_EQ(structureOf(ours), structureOf(reference)) << store::plainTextOf(runs).toStdString();
        EXPECT_EQ(store::styledTextOf(ours), store::styledTextOf(reference));
    }
}

// The style read back from a run's format, worked out without the format,
// is the one the format gives: unset font and size, the system font's name,
// a colour with an alpha.
TEST(EditorText, TheShownStyleOfARunIsTheOneItsFormatGivesBack)
{
    const QFont base(QStringLiteral("Mono Test"), 11);
    const store::StyleRun cases[] = {
        styleRun(),
        styleRun().bold().italic().underline().size(30).font("Serif Test").color(store::rgb(1, 2, 3)),
        styleRun().size(0).font(""),
        styleRun().size(-4).font("System"),
        styleRun().font("smallsystem"),
        styleRun().color(0x12345678),
    };
    for (const store::StyleRun &run : cases) {
        const store::StyleRun shown = store::shownStyleOf(run, base);
        EXPECT_EQ(shown, store::styleRunOf(store::charFormatOf(run), base));
        EXPECT_EQ(shown.color, store::styleRunOf(store::charFormatOf(run), base).color);
    }
}
