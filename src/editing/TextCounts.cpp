#include "editing/TextCounts.h"

namespace editing {

TextCounts countText(QStringView text, QChar paragraphEnd)
{
    TextCounts n;
    const char16_t end = paragraphEnd.unicode();
    // Spaces come every few characters, so the loop counts without branching
    // on them: a word starts wherever a separator is followed by anything else.
    bool inWord = false;
    bool lineHasContent = false;
    qint64 lowSurrogates = 0;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        const bool separator = c == end || c == u' ' || c == u'\t';
        n.words += !separator && !inWord;
        inWord = !separator;
        lineHasContent = lineHasContent || !separator;
        lowSurrogates += char16_t(c - 0xDC00) <= 0x3FF;
        if (c == end) {
            n.paragraphs += lineHasContent;
            lineHasContent = false;
        }
    }
    if (lineHasContent)
        ++n.paragraphs;
    // A character outside the basic plane is two UTF-16 units; count it once.
    n.characters = text.size() - lowSurrogates;
    return n;
}

} // namespace editing
