// The document's runs kept block by block through edits of every kind must
// always be what reading the whole document gives.
#include "store/EditorBlocks.h"
#include "store/EditorRuns.h"
#include "store/EditorText.h"

#include "support/StyleRuns.h"

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <random>

using testenv::styleRun;

namespace {

QString describe(const store::StyledText &runs)
{
    QString out;
    for (const store::StyleRun &r : runs)
        out += QStringLiteral("[%1%2%3 %4 %5 %6|%7]")
                   .arg(r.bold ? "b" : "")
                   .arg(r.italic ? "i" : "")
                   .arg(r.underline ? "u" : "")
                   .arg(r.size)
                   .arg(r.color, 0, 16)
                   .arg(r.font, QString(r.text).replace(QLatin1Char('\r'), QLatin1Char('/')));
    return out;
}

// Random edits as a user and the program make them: typing, Enter,
// deleting across paragraphs, styling a stretch, pasting a long paragraph
// (which the soft breaks cut into pieces), line separators, characters
// outside the BMP.
void editAtRandom(QTextDocument &document, std::mt19937 &random)
{
    const int end = document.characterCount() - 1;
    auto at = [&](int upTo) { return int(random() % unsigned(upTo + 1)); };
    QTextCursor cursor(&document);
    cursor.setPosition(at(end));
    switch (random() % 8) {
    case 7:
        cursor.insertText(QString::fromUtf8("\xF0\x9F\x98\x80 ok"));
        break;
    case 0:
        cursor.insertText(QStringLiteral("typed"));
        break;
    case 1:
        cursor.insertText(QStringLiteral("\n"));
        break;
    case 2:
        cursor.setPosition(at(end), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        break;
    case 3: {
        cursor.setPosition(at(end), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setFontWeight(random() % 2 ? QFont::Bold : QFont::Normal);
        format.setFontPointSize(10 + random() % 3);
        cursor.mergeCharFormat(format);
        break;
    }
    case 4:
        cursor.insertText(QString(store::kLongestBlock + 500, QLatin1Char('w')).replace(37, 1, QStringLiteral(" ")));
        break;
    case 5:
        cursor.insertText(QString(QChar::LineSeparator));
        break;
    default:
        cursor.deletePreviousChar();
        break;
    }
    QCoreApplication::processEvents(); // long blocks are broken once the edit is over
}

// A few paragraphs, one of them long enough to be cut into pieces; and a
// hundred and fifty short ones, so that the blocks span several of the
// groups the moments share.
std::vector<store::StyledText> startingTexts()
{
    const QString longParagraph = QString(3 * store::kLongestBlock, QLatin1Char('x'));
    store::StyledText many;
    for (int i = 0; i < 150; ++i)
        many.append(styleRun(QStringLiteral("paragraph %1\r").arg(i)).bold(i % 3 == 0));
    return {{styleRun("first paragraph\r").bold(), styleRun("second\r").size(14), styleRun(longParagraph + "\r"),
             styleRun("last").font("Serif")},
            many};
}

// The caret's character position too.
TEST(EditorRuns, StayWhatReadingTheWholeDocumentGivesThroughEdits)
{
    for (const store::StyledText &start : startingTexts())
        for (unsigned seed = 1; seed <= 6; ++seed) {
            QTextDocument document;
            store::SoftBreaks::attach(document);
            store::setStyledText(document, start);
            store::EditorRuns runs(document);
            std::mt19937 random(seed);
            for (int step = 0; step < 60; ++step) {
                ASSERT_EQ(describe(runs.pieces().join()), describe(store::styledTextOf(document)))
                    << "seed " << seed << ", step " << step;
                const QString text = store::noteTextOf(document);
                for (int k = 0; k < 3; ++k) {
                    const int position = int(random() % unsigned(document.characterCount()));
                    ASSERT_EQ(runs.characterPosition(position),
                              store::characterPosition(text, store::notePosition(document, position)))
                        << "seed " << seed << ", step " << step << ", position " << position;
                }
                editAtRandom(document, random);
            }
        }
}

TEST(EditorRuns, FollowADocumentReplacedWholeAndEmptied)
{
    QTextDocument document;
    store::EditorRuns runs(document);
    EXPECT_TRUE(runs.pieces().join().isEmpty());
    store::setStyledText(document, {styleRun("one\rtwo").italic(), styleRun("\rthree")});
    EXPECT_EQ(describe(runs.pieces().join()), describe(store::styledTextOf(document)));
    store::setStyledText(document, {styleRun("other")});
    EXPECT_EQ(describe(runs.pieces().join()), describe(store::styledTextOf(document)));
    document.clear();
    EXPECT_TRUE(runs.pieces().join().isEmpty());
}

// Pieces taken before an edit keep the text of their moment.
TEST(EditorRuns, PiecesTakenEarlierAreNotChangedByLaterEdits)
{
    QTextDocument document;
    store::setStyledText(document, {styleRun("alpha\rbeta")});
    store::EditorRuns runs(document);
    const store::RunPieces before = runs.pieces();
    QTextCursor(&document).insertText(QStringLiteral("new "));
    EXPECT_EQ(store::plainTextOf(before.join()), QStringLiteral("alpha\rbeta"));
    EXPECT_EQ(store::plainTextOf(runs.pieces().join()), QStringLiteral("new alpha\rbeta"));
}

} // namespace
