// RTF for styled runs: a writer whose output word processors open with the
// same text, fonts, sizes, colours and bold, italic and underline runs, and a
// reader for the common subset that word processors write (font and colour
// tables, character formatting, paragraph and line breaks, tabs, \'hh and
// \uN characters, groups, ignorable destinations). The reader is fed bytes
// from outside: every count and nesting level is bounded by the input.
#pragma once

#include "store/NoteLimits.h"
#include "store/StyleRun.h"

#include <QByteArray>
#include <QByteArrayView>

namespace interchange {

// An RTF document of the runs. Carriage returns (and line feeds) end
// paragraphs; runs with no text are left out.
QByteArray rtfFromStyledText(const store::StyledText &runs);

// The styled runs of an RTF document: adjacent runs of the same style merged,
// none empty, paragraphs separated by carriage returns (the mark that closes
// the last paragraph is not part of the text). Bytes that are not RTF give
// their text in one run of the default style.
store::StyledText styledTextFromRtf(QByteArrayView rtf);

// The same, read no further than a note may hold (store/NoteLimits.h): a
// document beyond a limit gives no runs and says which limit, the reading
// stopped as soon as it went past it.
struct RtfText
{
    store::StyledText runs;
    store::NoteLimit exceeded = store::NoteLimit::None;
};
RtfText styledTextFromRtfWithinLimits(QByteArrayView rtf);

} // namespace interchange
