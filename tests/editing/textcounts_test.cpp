// The Statistics window's counts: characters, words (runs between space,
// carriage return and tab; a line feed is a word character) and paragraphs
// (lines holding something other than spaces and tabs).
#include "editing/TextCounts.h"

#include <gtest/gtest.h>

#include "store/EditorBlocks.h"

#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace {

struct Case
{
    const char16_t *text;
    qint64 characters, words, paragraphs;
};

TEST(TextCounts, CharactersWordsAndParagraphs)
{
    const Case cases[] = {
        {u"", 0, 0, 0},
        {u"one", 3, 1, 1},
        {u"  two words  ", 13, 2, 1},
        {u"a\tb\rc", 5, 3, 2},
        {u"line\nfeed", 9, 1, 1},           // a line feed joins, it does not separate
        {u"first\r\r  \t\rlast\r", 16, 2, 2}, // empty and blank lines and the final remainder are no paragraphs
        {u"\r\r", 2, 0, 0},
        {u"\n", 1, 1, 1},                   // a line feed alone is a word and a paragraph
        {u"caf\u00e9 \U0001F600", 6, 2, 1},   // a character beyond the basic plane counts once
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const editing::TextCounts n = editing::countText(text);
        EXPECT_EQ(n.characters, c.characters) << text.toStdString();
        EXPECT_EQ(n.words, c.words) << text.toStdString();
        EXPECT_EQ(n.paragraphs, c.paragraphs) << text.toStdString();
    }
}

TEST(TextCounts, TheParagraphEndCanBeAnotherCharacter)
{
    const QString text = QStringLiteral("one two") + QChar(QChar::ParagraphSeparator) + QStringLiteral("\r three");
    const editing::TextCounts n = editing::countText(text, QChar(QChar::ParagraphSeparator));
    EXPECT_EQ(n.words, 4); // "one", "two", "\r", "three"
    EXPECT_EQ(n.paragraphs, 2);
    // The carriage return is then a plain word character.
    EXPECT_EQ(editing::countText(QStringLiteral("a\rb"), QChar(QChar::ParagraphSeparator)).words, 1);
}

// The counts of the note's text as the editor's document holds it, and of the
// stretch between two document positions, counted the long way: the whole
// text gathered, then counted twice.
editing::NoteCounts countedTheLongWay(const QTextDocument &document, int from, int to)
{
    const QChar end(QChar::ParagraphSeparator);
    const QString text = store::noteTextOf(document);
    const qsizetype a = qBound(qsizetype(0), qsizetype(store::notePosition(document, from)), text.size());
    const qsizetype b = qBound(a, qsizetype(store::notePosition(document, to)), text.size());
    return {editing::countText(text, end), editing::countText(QStringView(text).sliced(a, b - a), end)};
}

void expectSame(const editing::TextCounts &got, const editing::TextCounts &want, const QString &what)
{
    EXPECT_EQ(got.characters, want.characters) << what.toStdString();
    EXPECT_EQ(got.words, want.words) << what.toStdString();
    EXPECT_EQ(got.paragraphs, want.paragraphs) << what.toStdString();
}

// The counts by their definitions, one character at a time.
editing::TextCounts countedOneByOne(const QString &text, QChar end)
{
    editing::TextCounts n;
    bool inWord = false;
    bool lineContent = false;
    for (const QChar c : text) {
        n.characters += !c.isLowSurrogate();
        const bool separator = c == end || c == u' ' || c == u'\t';
        n.words += !separator && !inWord;
        inWord = !separator;
        if (c == end) {
            n.paragraphs += lineContent;
            lineContent = false;
        } else {
            lineContent = lineContent || !separator;
        }
    }
    n.paragraphs += lineContent;
    return n;
}

TEST(TextCounts, LongTextsCountAsCharacterByCharacter)
{
    // Texts long enough to be counted many characters at a time, every kind
    // of character falling on every place of a stretch and across its ends:
    // long words and lines, long runs of blanks, empty lines, pairs.
    const QString pieces[] = {
        QStringLiteral("w"), QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("\r"),
        QStringLiteral("\n"), QString(QChar(QChar::ParagraphSeparator)), QStringLiteral("\U0001F600"),
        QString(130, u'x'), QString(70, u' '), QString(65, u'\r'),
    };
    const QChar ends[] = {QChar(u'\r'), QChar(QChar::ParagraphSeparator)};
    quint32 seed = 7;
    for (int round = 0; round < 200; ++round) {
        QString text;
        const int length = round < 140 ? round : 200 + round * 7;
        while (text.size() < length) {
            seed = seed * 1103515245u + 12345u;
            const quint32 pick = (seed >> 16) % 40;
            text += pieces[pick < 30 ? pick % 7 : 7 + pick % 3];
        }
        for (const QChar end : ends) {
            const QString what = QStringLiteral("round %1").arg(round);
            const editing::TextCounts expected = countedOneByOne(text, end);
            expectSame(editing::countText(text, end), expected, what);
            expectSame(editing::countTextPortably(text, end), expected, what + QStringLiteral(", unit by unit"));
        }
    }
}

TEST(TextCounts, ADocumentIsCountedAsItsNoteTextForEverySelection)
{
    // Soft breaks (no characters of the note) inside a word, beside spaces,
    // after an empty piece; line separators (paragraph ends of the note);
    // blank and empty paragraphs; a character beyond the basic plane.
    struct DocumentCase
    {
        const char16_t *text; // paragraphs end in "\n"
        std::vector<int> softBreaks;
    };
    const DocumentCase cases[] = {
        {u"", {}},
        {u"one two\n\nthree", {}},
        {u"wo\nrd and\n more", {2}},
        {u"ab \ncd\n\t\nef", {3, 6}},
        {u"x\n\ny", {1}},
        {u"line\u2028sep \u2028 \u2028end\n", {}},
        {u"a\U0001F600b \t\nc\u2028\nd", {6}},
        {u"  \n\t\n  ", {2}},
    };
    for (const DocumentCase &c : cases) {
        QTextDocument document;
        document.setPlainText(QString::fromUtf16(c.text));
        if (!c.softBreaks.empty())
            store::SoftBreaks::attach(document).reset(c.softBreaks);
        const int end = document.characterCount() - 1;
        for (int from = 0; from <= end; ++from) {
            for (int to = from; to <= end; ++to) {
                const editing::NoteCounts got = editing::countNote(document, from, to);
                const editing::NoteCounts want = countedTheLongWay(document, from, to);
                const QString what = QString::fromUtf16(c.text) + QStringLiteral(" [%1, %2)").arg(from).arg(to);
                expectSame(got.note, want.note, what);
                expectSame(got.selection, want.selection, what);
            }
        }
    }
}

TEST(TextCounts, TheKeptCountsFollowEditsSelectionsAndSoftBreaks)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("one two\nthree"));
    EXPECT_EQ(editing::recountNote(document, 0, 3).note.words, 3);

    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" four"));
    editing::NoteCounts n = editing::recountNote(document, 0, 3);
    EXPECT_EQ(n.note.words, 4);
    EXPECT_EQ(n.selection.words, 1);

    n = editing::recountNote(document, 0, 7);
    EXPECT_EQ(n.selection.words, 2);

    // The paragraph break after "two" shown as a soft break: one paragraph,
    // and "twothree" one word.
    store::SoftBreaks::attach(document).reset({7});
    n = editing::recountNote(document, 0, 7);
    EXPECT_EQ(n.note.paragraphs, 1);
    EXPECT_EQ(n.note.words, 3);
    EXPECT_EQ(n.note.characters, 17);
}

} // namespace
