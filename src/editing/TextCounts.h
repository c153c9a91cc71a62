// The Statistics window's numbers: characters, words and paragraphs of a
// text, counted in one pass.
#pragma once

#include <QStringView>

namespace editing {

struct TextCounts
{
    qint64 characters = 0; // code points; a paragraph end counts as one
    qint64 words = 0;      // maximal runs of characters other than space, tab and the paragraph end
    qint64 paragraphs = 0; // lines holding a character other than space and tab
};

// Counts `text`, whose paragraphs end with `paragraphEnd` (a carriage return
// in a note's text; the editor's plain text uses a line feed).
TextCounts countText(QStringView text, QChar paragraphEnd = QChar(u'\r'));

} // namespace editing
