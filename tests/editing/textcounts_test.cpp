// The Statistics window's counts: characters, words (runs between space,
// carriage return and tab; a line feed is a word character) and paragraphs
// (lines holding something other than spaces and tabs).
#include "editing/TextCounts.h"

#include <gtest/gtest.h>

#include <QString>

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

} // namespace
