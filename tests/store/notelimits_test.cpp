// What a note may hold: the limits told from a text, from styled runs, and
// from a note body file's records before they are decoded.
#include "store/NoteBody.h"
#include "store/NoteLimits.h"

#include "support/StyleRuns.h"

#include <gtest/gtest.h>

using store::NoteLimit;
using testenv::styleRun;

TEST(NoteLimits, EachLimitIsToldFromTextRunsAndBodyBytes)
{
    const QString paragraphs(store::kMaxParagraphs - 1, QLatin1Char('\r')); // the most a note may hold
    // Characters of one to four bytes (one or two units), falling at every
    // place of the body's words of eight bytes, as long as a note may be.
    const QString widths = QString::fromUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80x"); // 5 units, 10 bytes
    const QString mixed = widths.repeated(store::kMaxNoteLength / 5) + QString(store::kMaxNoteLength % 5, QLatin1Char('y'));
    struct Case
    {
        const char *what;
        store::StyledText runs;
        NoteLimit limit;
    };
    const Case cases[] = {
        {"nothing", {}, NoteLimit::None},
        {"the most paragraphs", {styleRun(paragraphs)}, NoteLimit::None},
        {"one paragraph more", {styleRun(paragraphs + "x\n")}, NoteLimit::Paragraphs},
        {"\"\\r\\n\" is one break", {styleRun(QString(paragraphs).replace("\r", "\r\n"))}, NoteLimit::None},
        {"separators break paragraphs too", {styleRun(paragraphs), styleRun(QString(QChar(0x2029)))}, NoteLimit::Paragraphs},
        {"the most runs", store::StyledText(store::kMaxStyleRuns, styleRun("a")), NoteLimit::None},
        {"one run more", store::StyledText(store::kMaxStyleRuns + 1, styleRun("a")), NoteLimit::StyleRuns},
        {"the longest text", {styleRun(QString(store::kMaxNoteLength, QLatin1Char('x')))}, NoteLimit::None},
        {"the longest text in characters of every width", {styleRun(mixed)}, NoteLimit::None},
        {"one unit more of them", {styleRun(mixed + "z")}, NoteLimit::Length},
        {"one unit more",
         {styleRun(QString(store::kMaxNoteLength - 1, QLatin1Char('x'))), styleRun(QString::fromUtf8("\xF0\x9F\x98\x80"))},
         NoteLimit::Length},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(store::limitExceeded(c.runs), c.limit);
        EXPECT_EQ(store::noteBodyLimitExceeded(store::encodeNoteBody(c.runs)), c.limit);
        if (c.runs.size() == 1) {
            EXPECT_EQ(store::limitExceeded(c.runs.front().text), c.limit);
        }
    }
    EXPECT_EQ(store::limitReason(NoteLimit::StyleRuns),
              QStringLiteral("it holds more than 100,000 style runs, the most a note can hold."));
    // Bytes that are no note body are the reader's to call damaged.
    EXPECT_EQ(store::noteBodyLimitExceeded(QByteArray(5, '\x01')), NoteLimit::None);
}
