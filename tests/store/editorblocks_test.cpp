// A note's text laid into the editor's blocks: a long paragraph in pieces
// whose breaks are no characters of the note, very many paragraphs grouped,
// and the pieces kept through edits.
#include "store/EditorBlocks.h"
#include "store/EditorText.h"

#include "support/StyleRuns.h"

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

#include <functional>

using testenv::styleRun;

namespace {

int longestBlock(const QTextDocument &document)
{
    int longest = 0;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        longest = std::max(longest, b.length() - 1);
    return longest;
}

// The document as the editor made it with one block per paragraph: each
// run inserted whole in its own format.
void buildInOneBlockPerParagraph(QTextDocument &document, const store::StyledText &runs)
{
    const auto formatOf = [](const store::StyleRun &run) {
        QTextDocument probe;
        store::setStyledText(probe, {run});
        return probe.begin().charFormat();
    };
    QTextCursor cursor(&document);
    if (!runs.isEmpty())
        cursor.setBlockCharFormat(formatOf(runs.first()));
    for (const store::StyleRun &run : runs)
        cursor.insertText(run.text, formatOf(run));
}

// The note's text as the stored runs hold it, paragraph ends as U+2029.
QString noteText(const store::StyledText &runs)
{
    return store::plainTextOf(runs).replace(QLatin1Char('\r'), QChar(QChar::ParagraphSeparator));
}

} // namespace

// Long paragraphs (one word, words, a surrogate pair and marks at every
// place a piece could end) and very many short ones read back as one block
// per paragraph would (grouped ones exactly as stored), in blocks no longer
// than a piece, and every position of the note maps to
// a document position and back.
TEST(EditorBlocks, LongAndManyParagraphsComeBackInBoundedBlocks)
{
    QString word(40000, QLatin1Char('x'));
    for (int i = 1000; i < word.size(); i += 997)
        word[i] = QChar(0x301); // a combining mark
    QString emoji;
    for (int i = 0; i < 20000; ++i)
        emoji += QString::fromUtf8("\xF0\x9F\x98\x80");
    QString prose;
    while (prose.size() < 50000)
        prose += QStringLiteral("lorem ipsum dolor ");
    QString many;
    for (int i = 0; i < 30000; ++i)
        many += QStringLiteral("line %1\r").arg(i);
    const auto run = [](const QString &text) { return styleRun(text).font("Serif Test"); };
    const store::StyledText cases[] = {
        {run(word)},
        {run("head\r"), run(emoji).bold(), run("\rtail").italic()},
        {run(prose.left(20000)), run(prose.mid(20000)).size(14), run("\r\r")},
        {run(many), run(word.left(20000)).bold(), run("\rend")},
    };
    for (const store::StyledText &runs : cases) {
        QTextDocument document;
        store::setStyledText(document, runs);
        SCOPED_TRACE(store::plainTextOf(runs).left(20).toStdString());
        EXPECT_LE(longestBlock(document), store::kLongestBlock);
        EXPECT_LT(document.blockCount(), 10000);
        // Read back as the same paragraphs in one block each would be; a
        // break between grouped paragraphs keeps its own style, as stored.
        QTextDocument reference;
        buildInOneBlockPerParagraph(reference, runs);
        const bool grouped = document.blockCount() < store::plainTextOf(runs).count('\r');
        EXPECT_EQ(store::styledTextOf(document), grouped ? runs : store::styledTextOf(reference));
        const QString text = store::noteTextOf(document);
        EXPECT_EQ(text, noteText(runs));
        EXPECT_FALSE(store::styledTextAfterSetting(runs, document.defaultFont()).has_value());
        const store::SoftBreaks *soft = store::SoftBreaks::of(document);
        ASSERT_NE(soft, nullptr);
        for (int p : soft->positions()) {
            EXPECT_EQ(document.characterAt(p), QChar(QChar::ParagraphSeparator));
            // Both sides of a soft break are one place of the note.
            EXPECT_EQ(store::notePosition(document, p), store::notePosition(document, p + 1));
            EXPECT_EQ(store::documentPosition(document, store::notePosition(document, p)), p);
            // No surrogate pair or mark is parted from what it belongs to.
            EXPECT_FALSE(document.characterAt(p + 1).isLowSurrogate());
            EXPECT_FALSE(document.characterAt(p + 1).isMark());
        }
        for (int n = 0; n <= text.size(); n += 997)
            EXPECT_EQ(store::notePosition(document, store::documentPosition(document, n)), n);
    }
    // Pieces of a paragraph with words end after a space.
    QTextDocument document;
    store::setStyledText(document, {run(prose)});
    for (int p : store::SoftBreaks::of(document)->positions())
        EXPECT_EQ(document.characterAt(p - 1), QLatin1Char(' '));
}

// Edits around a soft break: typing on either side, a paragraph break typed
// at it, a style given across it, and a selection across it deleted.
TEST(EditorBlocks, SoftBreaksFollowEdits)
{
    QString text;
    for (int i = 0; i < 30000; ++i)
        text += QChar(u'a' + i % 26);
    struct Case
    {
        const char *what;
        std::function<void(QTextDocument &, int)> edit; // given a soft break's position
        std::function<QString(int)> expected;           // given its note position
    };
    const Case cases[] = {
        {"type before it", [](QTextDocument &d, int p) { QTextCursor c(&d); c.setPosition(p); c.insertText("X"); },
         [&](int n) { return QString(text).insert(n, "X"); }},
        {"type after it", [](QTextDocument &d, int p) { QTextCursor c(&d); c.setPosition(p + 1); c.insertText("Y"); },
         [&](int n) { return QString(text).insert(n, "Y"); }},
        {"paragraph break after it",
         [](QTextDocument &d, int p) { QTextCursor c(&d); c.setPosition(p + 1); c.insertBlock(); },
         [&](int n) { return QString(text).insert(n, "\r"); }},
        {"paragraph break before it",
         [](QTextDocument &d, int p) { QTextCursor c(&d); c.setPosition(p); c.insertBlock(); },
         [&](int n) { return QString(text).insert(n, "\r"); }},
        // Qt reports an insertion at a block's start as the whole block
        // changed: the break after it stays.
        {"text put in at the start",
         [](QTextDocument &d, int) {
             QTextCursor c(&d);
             c.insertFragment(QTextDocumentFragment::fromPlainText(QStringLiteral("start ")));
         },
         [&](int) { return "start " + text; }},
        {"bold across it",
         [](QTextDocument &d, int p) {
             QTextCursor c(&d);
             c.setPosition(p - 10);
             c.setPosition(p + 10, QTextCursor::KeepAnchor);
             QTextCharFormat bold;
             bold.setFontWeight(QFont::Bold);
             c.mergeCharFormat(bold);
         },
         [&](int) { return text; }},
        {"selection across it deleted",
         [](QTextDocument &d, int p) {
             QTextCursor c(&d);
             c.setPosition(p - 10);
             c.setPosition(p + 11, QTextCursor::KeepAnchor);
             c.removeSelectedText();
         },
         [&](int n) { return QString(text).remove(n - 10, 20); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument document;
        store::setStyledText(document, {styleRun(text)});
        const store::SoftBreaks *soft = store::SoftBreaks::of(document);
        ASSERT_GE(soft->positions().size(), 2u);
        const int p = soft->positions()[1];
        const int n = store::notePosition(document, p);
        c.edit(document, p);
        EXPECT_EQ(store::plainTextOf(store::styledTextOf(document)), c.expected(n));
        EXPECT_EQ(store::noteTextOf(document), QString(c.expected(n)).replace('\r', QChar(QChar::ParagraphSeparator)));
    }
}

// Text put into a block that makes it far too long is broken into pieces
// once the edit is over, and the note's text stays what was put in.
TEST(EditorBlocks, ABlockMadeLongIsBrokenOnceTheEditIsOver)
{
    QTextDocument document;
    store::SoftBreaks::attach(document);
    store::setStyledText(document, {styleRun("start\rend")});
    QTextCursor c(&document);
    c.setPosition(3);
    const QString pasted(100000, QLatin1Char('z'));
    c.insertText(pasted);
    EXPECT_GT(longestBlock(document), store::kLongestBlock);
    QCoreApplication::processEvents();
    EXPECT_LE(longestBlock(document), store::kLongestBlock);
    EXPECT_EQ(store::plainTextOf(store::styledTextOf(document)), "sta" + pasted + "rt\rend");
}
