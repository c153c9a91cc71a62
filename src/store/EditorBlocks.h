// How a note's text is laid into the paragraphs (blocks) of an editor's
// document. Qt lays a block out whole whenever any of it changes, and wraps
// a word longer than a line by measuring the rest of that word again for
// every line: a block of megabytes costs seconds per keystroke, and one long
// word minutes. A document of hundreds of thousands of blocks costs as much
// per keystroke, as every block after an edit is visited. So no block of an
// editor grows far past kLongestBlock: a longer paragraph is shown in pieces,
// each piece break a "soft" break that is no character of the note; and a
// note of very many paragraphs shows runs of short ones in one block, each
// paragraph break a line separator (which the stored text reads as the
// paragraph break it is). Notes of ordinary size are laid out one paragraph
// per block, as before. GUI library (QTextDocument).
#pragma once

#include <QObject>
#include <QString>
#include <QTextCursor>

#include <vector>

class QTextDocument;

namespace store {

// A paragraph longer than this is shown in pieces of about kPieceLength,
// or of kWordlessPiece where no space comes (Qt measures such a stretch again
// for every line it wraps).
inline constexpr int kLongestBlock = 16 * 1024;
inline constexpr int kPieceLength = 8 * 1024;
inline constexpr int kWordlessPiece = 2 * 1024;
// A note of more paragraphs than this shows short ones together, in blocks
// of about kGroupLength.
inline constexpr int kManyParagraphs = 20000;
inline constexpr int kGroupLength = 4 * 1024;

// The soft breaks of a document: the positions of its block separators that
// are no paragraph breaks of the note. They follow the document's edits
// (each is held by a pair of cursors around its separator, which Qt moves
// with every insertion and removal): one deleted is gone, the others move
// with the text. An edit that leaves a block far longer than kLongestBlock
// (text pasted or typed into it, two paragraphs joined) has it broken into
// pieces once the edit is done.
class SoftBreaks : public QObject
{
    Q_OBJECT
public:
    // The document's soft breaks; nullptr when it was never given any.
    static SoftBreaks *of(const QTextDocument &document);
    // The same, made on first use (an editor makes it at once, so that the
    // blocks its user makes long are broken too).
    static SoftBreaks &attach(QTextDocument &document);

    // Ascending.
    const std::vector<int> &positions() const;
    bool contains(int position) const;
    // The soft breaks before the document position `position`.
    int before(int position) const;
    // Takes `positions` (ascending, each a block separator) as the document's
    // soft breaks.
    void reset(const std::vector<int> &positions);
    // Grows whenever breaks are set or added (not when one goes with its
    // separator: that is an edit of the text).
    quint64 revision() const { return m_revision; }
    // Breaks every block that starts or ends in [from, to] and is longer than
    // kLongestBlock into pieces; the breaks are soft ones.
    void breakLongBlocks(int from, int to);

private:
    explicit SoftBreaks(QTextDocument &document);
    void contentsChange(int position, int removed, int added);
    // Adds breaks at `positions` (ascending) to those held.
    void hold(const std::vector<int> &positions);

    struct Held
    {
        QTextCursor before; // at the separator
        QTextCursor after;  // right after it, staying there when text comes in at it
    };
    QTextDocument &m_document;
    // In the document's order; those whose separator went are let go when
    // the positions are next asked for.
    mutable std::vector<Held> m_held;
    mutable std::vector<int> m_positions;
    mutable bool m_stale = false;
    quint64 m_revision = 0;
    // The stretch of the document edits have touched since the last look for
    // long blocks; none when `m_checkFrom` is -1.
    int m_checkFrom = -1;
    int m_checkTo = -1;
};

// The position in the note's text of the document position `position` (soft
// breaks take no room in the note's text).
int notePosition(const QTextDocument &document, int position);
// The first document position at the note position `position`.
int documentPosition(const QTextDocument &document, int position);
// The note's text as the document holds it, UTF-16 units as in the document
// but without soft breaks; every paragraph ends in U+2029 (line separators,
// which the stored text reads as paragraph breaks, included).
QString noteTextOf(const QTextDocument &document);

// Where the piece of a long text that begins at `from` is best broken: after
// a space or tab shortly before kPieceLength, else at kWordlessPiece when
// none comes before it, moved back so that neither a surrogate pair nor a
// mark and its base are parted. The answer lies in (from, text size].
qsizetype pieceEnd(const QString &text, qsizetype from);

} // namespace store
