// A paste into the editor worked out before anything of it goes in: the
// runs it inserts, each character in the style the document will give it
// back, and what the note holds with them in place of the selection. A paste
// that would take the note beyond a limit is refused whole, so the note
// never holds what it could not be opened with. GUI library (QTextDocument).
#pragma once

#include "store/NoteLimits.h"
#include "store/StyleRun.h"

class QTextDocument;

namespace store {

struct PastePlan
{
    StyledText runs;                      // what goes in, by insertStyledText()
    NoteSize after;                       // what the note holds then
    NoteLimit exceeded = NoteLimit::None; // the first limit it goes beyond
};

// The paste of `pasted` in place of the document positions [from, to). Each
// form of paragraph break the editor knows becomes "\r" and object markers
// go, as the note keeps them; a paragraph break takes the style of the
// character before it, or at a paragraph's start of the paragraph, as the
// document reads it back. The note's runs are worked out afresh: a paste
// costs a reading of the note besides its own length.
PastePlan planPaste(const QTextDocument &document, int from, int to, const StyledText &pasted);

} // namespace store
