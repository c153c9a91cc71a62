#include "editing/TextCounts.h"

namespace editing {

TextCounts countText(QStringView text, QChar paragraphEnd)
{
    TextCounts n;
    const char16_t end = paragraphEnd.unicode();
    bool inWord = false;
    bool lineHasContent = false;
    qint64 lowSurrogates = 0;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == end) {
            inWord = false;
            if (lineHasContent)
                ++n.paragraphs;
            lineHasContent = false;
        } else if (c == u' ' || c == u'\t') {
            inWord = false;
        } else {
            if (!inWord)
                ++n.words;
            inWord = true;
            lineHasContent = true;
            if (c >= 0xDC00 && c <= 0xDFFF)
                ++lowSurrogates;
        }
    }
    if (lineHasContent)
        ++n.paragraphs;
    // A character outside the basic plane is two UTF-16 units; count it once.
    n.characters = text.size() - lowSurrogates;
    return n;
}

} // namespace editing
