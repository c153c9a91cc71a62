// The Statistics window's numbers: characters, words and paragraphs of a
// text, counted in one pass.
#pragma once

#include <QStringView>

class QTextDocument;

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
// The same, the text taken unit by unit where countText() takes sixteen
// units at a time with the processor's vector instructions (where it has
// them): the way a processor without them counts, for tests on any.
TextCounts countTextPortably(QStringView text, QChar paragraphEnd = QChar(u'\r'));

struct NoteCounts
{
    TextCounts note;
    TextCounts selection;
};

// Counts the note's text as `document` holds it (store::noteTextOf: soft
// breaks are no characters, every other paragraph end counts as one) and the
// stretch of it between the document positions `from` and `to`, in one pass.
NoteCounts countNote(const QTextDocument &document, int from, int to);

// The same, for the Statistics window's ticks: the counts are kept with the
// document and counted again only when its text, its soft breaks or the
// stretch changed since it was last asked.
NoteCounts recountNote(QTextDocument &document, int from, int to);

} // namespace editing
