// What one note may hold. No note a person writes comes near these limits;
// a file of another kind, or one made to harm, would otherwise keep the
// window busy for minutes or exhaust memory. The paragraph limit is also
// the editor's own: Qt lays out no document much taller than 16 million
// pixels, which a few hundred thousand short paragraphs reach.
#pragma once

#include "store/StyleRun.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace store {

inline constexpr qsizetype kMaxNoteLength = 16 * 1024 * 1024; // UTF-16 units of text
inline constexpr qsizetype kMaxStyleRuns = 100000;
inline constexpr qsizetype kMaxParagraphs = 200000;

enum class NoteLimit { None, Length, StyleRuns, Paragraphs };

// How much a note holds, counted as its limits count it.
struct NoteSize
{
    qsizetype length = 0;     // UTF-16 units of text
    qsizetype paragraphs = 1; // paragraph breaks and one
    qsizetype runs = 0;       // style runs
};

// The paragraph breaks of a text as the editor takes them: "\r", "\n" and
// "\r\n" (one break), and the Unicode paragraph and line separators.
qsizetype paragraphBreaks(QStringView text);
// The first limit a text or styled text goes beyond.
NoteLimit limitExceeded(QStringView text);
NoteLimit limitExceeded(const StyledText &runs);
NoteLimit limitExceeded(const NoteSize &size);
// The same for the bytes of a note body file, worked out from its records
// without decoding them (a file that is no note body is within the limits
// here: its reader tells it is damaged).
NoteLimit noteBodyLimitExceeded(QByteArrayView bytes);

// How a note beyond `limit` is described: "more than 100,000 style runs".
QString beyondLimitText(NoteLimit limit);
// "...: it holds more than 100,000 style runs, the most a note can hold."
QString limitReason(NoteLimit limit);

} // namespace store
