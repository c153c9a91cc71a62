// A paste worked out before it goes in: what the plan says the note holds
// afterwards is what the document holds once the planned runs are in, so a
// paste at a limit's edge is told exactly.
#include "store/EditorBlocks.h"
#include "store/EditorPaste.h"
#include "store/EditorText.h"

#include "support/StyleRuns.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <vector>

using store::StyledText;
using testenv::styleRun;

namespace {

// Each character of the runs with its style.
std::vector<store::StyleRun> characters(const StyledText &runs)
{
    std::vector<store::StyleRun> out;
    for (const store::StyleRun &run : runs) {
        for (const QChar c : run.text) {
            store::StyleRun one = run;
            one.text = QString(c);
            out.push_back(one);
        }
    }
    return out;
}

std::vector<store::StyleRun> slice(const std::vector<store::StyleRun> &all, size_t from, size_t to)
{
    return {all.begin() + qsizetype(std::min(from, all.size())), all.begin() + qsizetype(std::min(to, all.size()))};
}

// A paragraph of `length` letters with a space now and then (shown in pieces).
QString longParagraph(int length)
{
    QString text;
    for (int i = 0; text.size() < length; ++i)
        text += i % 7 == 6 ? QLatin1Char(' ') : QChar(u'a' + i % 26);
    return text;
}

} // namespace

// Cases around every place where the document reads a paragraph break in a
// style of its own: the paste's first break (after text, at a paragraph's
// start, after a line separator of a note of many paragraphs), the note's
// break right after the paste, breaks in a row, every form of break and an
// object marker in the pasted text, soft breaks of a paragraph shown in
// pieces, runs merging with their neighbours.
TEST(EditorPaste, ThePlanTellsWhatTheDocumentHoldsAfterThePaste)
{
    const store::StyleRun plain = styleRun();
    const store::StyleRun bold = styleRun().bold();
    const store::StyleRun red = styleRun().color(store::rgb(255, 0, 0));
    const store::StyleRun big = styleRun().size(20).font("Serif Test");
    const auto with = [](store::StyleRun run, const QString &text) {
        run.text = text;
        return run;
    };
    StyledText manyParagraphs;
    for (int i = 0; i <= store::kManyParagraphs; ++i) {
        manyParagraphs << with(plain, "p");
        manyParagraphs << with(i % 2 ? bold : big, "\r");
    }
    const QString line = longParagraph(40000);
    struct Case
    {
        const char *what;
        StyledText note;
        int from; // note positions; -1: at the note's first soft break
        int to;
        StyledText pasted;
        bool afterSoftBreak = false; // the caret on the far side of the soft break there
    };
    const Case cases[] = {
        {"into the middle of a run", {with(plain, "abcdef")}, 3, 3, {with(red, "XY")}},
        {"the neighbours' styles merge", {with(plain, "ab"), with(bold, "cd")}, 2, 2, {with(plain, "x"), with(bold, "y")}},
        {"breaks after text take its style", {with(bold, "ab\r"), with(plain, "cd")}, 2, 2, {with(red, "\r\rxy")}},
        {"breaks at a paragraph's start take the paragraph's own",
         {with(bold, "ab"), with(red, "\r"), with(plain, "cd")}, 3, 3, {with(big, "\r\rxy\r")}},
        {"the note's break after the paste takes the paste's end", {with(plain, "ab\r"), with(bold, "cd")}, 1, 2,
         {with(red, "x")}},
        {"a selection across paragraphs, the paste ending in a break",
         {with(plain, "ab\r"), with(bold, "cd\r"), with(plain, "ef")}, 1, 5, {with(red, "x\r")}},
        {"nothing pasted over a selection", {with(plain, "ab"), with(bold, "cd"), with(plain, "ef")}, 1, 5, {}},
        {"nothing pasted before an empty paragraph", {with(bold, "ab"), with(red, "\r\r"), with(plain, "c")}, 3, 3, {}},
        {"runs of breaks only", {with(bold, "ab"), with(plain, "cd")}, 2, 2,
         {with(red, "\r"), with(big, "\r\r"), with(plain, "z")}},
        {"every form of break, and an object marker", {with(plain, "ab")}, 1, 1,
         {with(red, QStringLiteral("1\n2\r\n3\u20284\u20295\uFDD06\uFFFC7\r"))}},
        {"into an empty note", {}, 0, 0, {with(bold, "\rx"), with(red, "\r")}},
        {"after the empty last paragraph", {with(plain, "ab"), with(bold, "\r")}, 3, 3, {with(red, "\r\rx")}},
        {"over the whole note", {with(plain, "ab\r"), with(bold, "cd")}, 0, 5, {with(red, "\r")}},
        {"at a soft break", {with(plain, line)}, -1, -1, {with(red, "\rx\r")}},
        {"at a soft break, on its far side", {with(plain, line)}, -1, -1, {with(red, "\rx\r")}, true},
        {"across a soft break", {with(plain, line), with(bold, "\rend")}, 8000, 20000, {with(red, "\r")}},
        {"after a line separator of a note of many paragraphs", manyParagraphs, 2, 2, {with(red, "\r\rx")}},
        {"before a line separator of a note of many paragraphs", manyParagraphs, 3, 3, {with(red, "x\r")}},
        {"over paragraphs of a note of many paragraphs", manyParagraphs, 1, 7, {with(red, "x")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument document;
        store::setStyledText(document, c.note);
        const StyledText before = store::styledTextOf(document);
        int from = store::documentPosition(document, c.from);
        int to = store::documentPosition(document, c.to);
        const store::SoftBreaks *soft = store::SoftBreaks::of(document);
        if (c.from < 0) {
            ASSERT_TRUE(soft && !soft->positions().empty());
            from = to = soft->positions().front() + (c.afterSoftBreak ? 1 : 0);
        }
        const size_t a = size_t(store::notePosition(document, from));
        const size_t b = size_t(store::notePosition(document, to));
        const store::PastePlan plan = store::planPaste(document, from, to, c.pasted);

        QTextCursor cursor(&document);
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        store::insertStyledText(cursor, plan.runs);
        const StyledText after = store::styledTextOf(document);
        const QString text = store::plainTextOf(after);
        EXPECT_EQ(plan.after.runs, after.size());
        EXPECT_EQ(plan.after.length, text.size());
        EXPECT_EQ(plan.after.paragraphs, text.count(QLatin1Char('\r')) + 1);
        EXPECT_EQ(plan.exceeded, store::NoteLimit::None);
        EXPECT_FALSE(store::plainTextOf(plan.runs).contains(QRegularExpression("[\n\u2028\u2029\uFDD0\uFFFC]")));

        // Character by character: the note's own before the paste, the
        // planned runs, the note's own after (the first in a style that
        // may have changed).
        const auto was = characters(before);
        const auto now = characters(after);
        const auto pasted = characters(plan.runs);
        const size_t p = pasted.size();
        EXPECT_EQ(slice(now, 0, a), slice(was, 0, a));
        EXPECT_EQ(slice(now, a, a + p), pasted);
        if (b < was.size()) {
            ASSERT_GT(now.size(), a + p);
            EXPECT_EQ(now[a + p].text, was[b].text);
        }
        EXPECT_EQ(slice(now, a + p + 1, now.size()), slice(was, b + 1, was.size()));
    }
}

// The note at a limit's edge takes the paste; one more run, one more
// paragraph or one more unit of text is refused, and the plan names the limit.
TEST(EditorPaste, APasteIsRefusedOnlyBeyondALimit)
{
    const store::StyleRun plain = styleRun();
    const store::StyleRun bold = styleRun().bold();
    StyledText alternating;
    for (int i = 0; i < store::kMaxStyleRuns - 2; ++i)
        alternating << store::StyleRun(i % 2 ? bold : plain);
    for (int i = 0; i < alternating.size(); ++i)
        alternating[i].text = QStringLiteral("ww");
    QTextDocument runs;
    store::setStyledText(runs, alternating); // ends in bold
    const int end = runs.characterCount() - 1;
    store::StyleRun plainX = plain;
    plainX.text = "x";
    store::StyleRun boldX = bold;
    boldX.text = "x";
    store::StyleRun italicX = plain;
    italicX.italic = true;
    italicX.text = "x";

    QTextDocument paragraphs;
    store::StyleRun breaks = plain;
    breaks.text = QString(store::kMaxParagraphs - 2, QLatin1Char('\r'));
    store::setStyledText(paragraphs, {breaks});
    store::StyleRun oneBreak = plain;
    oneBreak.text = "\r";
    store::StyleRun twoBreaks = plain;
    twoBreaks.text = "\r\n\n";

    QTextDocument longText;
    store::StyleRun letters = plain;
    letters.text = QString(store::kMaxNoteLength - 2, QLatin1Char('y'));
    store::setStyledText(longText, {letters});
    store::StyleRun two = plain;
    two.text = "zz";
    store::StyleRun three = plain;
    three.text = "zzz";

    struct Case
    {
        const char *what;
        QTextDocument &document;
        int from;
        int to;
        StyledText pasted;
        store::NoteLimit limit;
    };
    const Case cases[] = {
        {"the last two runs", runs, end, end, {plainX, boldX}, store::NoteLimit::None},
        {"three runs more", runs, end, end, {plainX, boldX, plainX}, store::NoteLimit::StyleRuns},
        {"three runs in place of one", runs, end - 2, end, {plainX, boldX, plainX}, store::NoteLimit::None},
        {"a run splitting one", runs, 1, 1, {boldX}, store::NoteLimit::None},
        {"a run splitting one, beside another", runs, 1, 1, {boldX, italicX}, store::NoteLimit::StyleRuns},
        {"the last paragraph", paragraphs, 0, 0, {oneBreak}, store::NoteLimit::None},
        {"two paragraphs more", paragraphs, 0, 0, {twoBreaks}, store::NoteLimit::Paragraphs},
        {"the last units", longText, 0, 0, {two}, store::NoteLimit::None},
        {"a unit more", longText, 0, 0, {three}, store::NoteLimit::Length},
        {"a unit more in place of one", longText, 0, 1, {three}, store::NoteLimit::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(store::planPaste(c.document, c.from, c.to, c.pasted).exceeded, c.limit);
    }
}
