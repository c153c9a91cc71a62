#include "editing/TextCounts.h"

#include "store/EditorBlocks.h"

#include <QObject>
#include <QTextDocument>

#include <QtAlgorithms>

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace editing {

namespace {

// The counts of a stretch of text, with what joining it to the stretches
// around it needs: a word may run on over the join, and the line at the join
// holds something when either side's part of it does.
struct Tally
{
    qint64 units = 0;         // UTF-16 units
    qint64 lowSurrogates = 0; // second halves of characters beyond the basic plane
    qint64 wordStarts = 0;    // a word character after a separator, or first
    qint64 closedLines = 0;   // lines with content ended by a paragraph end, not counting the first line
    bool startsInWord = false;
    bool endsInWord = false;
    bool hasEnd = false;      // holds a paragraph end
    bool headContent = false; // the first line (up to the first paragraph end) holds content
    bool tailContent = false; // the last line (after the last paragraph end) holds content

    TextCounts counts() const
    {
        TextCounts n;
        n.characters = units - lowSurrogates;
        n.words = wordStarts;
        n.paragraphs = hasEnd ? closedLines + headContent + tailContent : qint64(headContent);
        return n;
    }
};

// `a` followed by `b`.
Tally join(const Tally &a, const Tally &b)
{
    if (a.units == 0)
        return b;
    if (b.units == 0)
        return a;
    Tally t;
    t.units = a.units + b.units;
    t.lowSurrogates = a.lowSurrogates + b.lowSurrogates;
    t.wordStarts = a.wordStarts + b.wordStarts - (a.endsInWord && b.startsInWord);
    t.startsInWord = a.startsInWord;
    t.endsInWord = b.endsInWord;
    t.hasEnd = a.hasEnd || b.hasEnd;
    if (a.hasEnd && b.hasEnd) {
        t.headContent = a.headContent;
        t.closedLines = a.closedLines + b.closedLines + (a.tailContent || b.headContent);
        t.tailContent = b.tailContent;
    } else if (a.hasEnd) {
        t.headContent = a.headContent;
        t.closedLines = a.closedLines;
        t.tailContent = a.tailContent || b.headContent;
    } else if (b.hasEnd) {
        t.headContent = a.headContent || b.headContent;
        t.closedLines = b.closedLines;
        t.tailContent = b.tailContent;
    } else {
        t.headContent = t.tailContent = a.headContent || b.headContent;
    }
    return t;
}

// 64 units of text as bit masks, bit i for unit i: separators (space, tab
// and the two paragraph ends), paragraph ends, and second halves of
// surrogate pairs.
struct Masks
{
    quint64 separators = 0;
    quint64 ends = 0;
    quint64 lowSurrogates = 0;
};

// The masks of the 64 units at `c`, unit by unit: on any processor.
Masks portableMasksOf(const char16_t *c, char16_t end, char16_t otherEnd)
{
    Masks m;
    for (int i = 0; i < 64; ++i) {
        const char16_t u = c[i];
        const bool paragraphEnd = (u == end) | (u == otherEnd);
        m.separators |= quint64(paragraphEnd | (u == u' ') | (u == u'\t')) << i;
        m.ends |= quint64(paragraphEnd) << i;
        m.lowSurrogates |= quint64(char16_t(u - 0xDC00) <= 0x3FF) << i;
    }
    return m;
}

#if defined(__SSE2__)
// The same, sixteen units at a time with SSE2 (every x86-64 processor).
Masks vectorMasksOf(const char16_t *c, char16_t end, char16_t otherEnd)
{
    Masks m;
    const __m128i space = _mm_set1_epi16(short(u' '));
    const __m128i tab = _mm_set1_epi16(short(u'\t'));
    const __m128i endV = _mm_set1_epi16(short(end));
    const __m128i otherEndV = _mm_set1_epi16(short(otherEnd));
    const __m128i surrogateBits = _mm_set1_epi16(short(0xFC00));
    const __m128i lowSurrogate = _mm_set1_epi16(short(0xDC00));
    for (int i = 0; i < 64; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + i + 8));
        const __m128i endA = _mm_or_si128(_mm_cmpeq_epi16(a, endV), _mm_cmpeq_epi16(a, otherEndV));
        const __m128i endB = _mm_or_si128(_mm_cmpeq_epi16(b, endV), _mm_cmpeq_epi16(b, otherEndV));
        const __m128i sepA = _mm_or_si128(endA, _mm_or_si128(_mm_cmpeq_epi16(a, space), _mm_cmpeq_epi16(a, tab)));
        const __m128i sepB = _mm_or_si128(endB, _mm_or_si128(_mm_cmpeq_epi16(b, space), _mm_cmpeq_epi16(b, tab)));
        const __m128i lowA = _mm_cmpeq_epi16(_mm_and_si128(a, surrogateBits), lowSurrogate);
        const __m128i lowB = _mm_cmpeq_epi16(_mm_and_si128(b, surrogateBits), lowSurrogate);
        // Each 16-bit lane is all ones or all zeros: packing keeps one byte of
        // it, and the byte's top bit is the unit's bit.
        m.separators |= quint64(quint16(_mm_movemask_epi8(_mm_packs_epi16(sepA, sepB)))) << i;
        m.ends |= quint64(quint16(_mm_movemask_epi8(_mm_packs_epi16(endA, endB)))) << i;
        m.lowSurrogates |= quint64(quint16(_mm_movemask_epi8(_mm_packs_epi16(lowA, lowB)))) << i;
    }
    return m;
}
#endif

using MaskBuilder = Masks (*)(const char16_t *, char16_t, char16_t);

#if defined(__SSE2__)
constexpr MaskBuilder kMasksOf = vectorMasksOf;
#else
constexpr MaskBuilder kMasksOf = portableMasksOf;
#endif

// Tallies `text`, whose paragraphs end with `end` or `otherEnd`.
template <MaskBuilder masksOf = kMasksOf>
Tally tally(QStringView text, char16_t end, char16_t otherEnd)
{
    Tally t;
    t.units = text.size();
    if (text.isEmpty())
        return t;
    const char16_t *c = reinterpret_cast<const char16_t *>(text.data());
    const qsizetype size = text.size();
    bool afterSeparator = true;
    bool lineContent = false; // a word character since the last paragraph end
    qint64 wordStarts = 0;
    qint64 lowSurrogates = 0;
    qint64 ends = 0;
    const auto lineEnded = [&](bool content) {
        if (ends++ == 0)
            t.headContent = content;
        else
            t.closedLines += content;
    };
    // Sixty-four units at a time, as bit masks: a word starts wherever a
    // separator (or the text's start) is followed by anything else, and a
    // line holds content when a word character comes before its end.
    qsizetype i = 0;
    for (; size - i >= 64; i += 64) {
        const Masks m = masksOf(c + i, end, otherEnd);
        const quint64 word = ~m.separators;
        wordStarts += qPopulationCount(word & ((m.separators << 1) | quint64(afterSeparator)));
        afterSeparator = m.separators >> 63;
        if (m.lowSurrogates) [[unlikely]]
            lowSurrogates += qPopulationCount(m.lowSurrogates);
        quint64 pending = word; // word characters of the line not yet ended
        for (quint64 e = m.ends; e; e &= e - 1) {
            const quint64 before = (quint64(1) << qCountTrailingZeroBits(e)) - 1;
            lineEnded(lineContent || (pending & before));
            lineContent = false;
            pending &= ~before;
        }
        lineContent = lineContent || pending;
    }
    for (; i < size; ++i) {
        const char16_t u = c[i];
        const bool paragraphEnd = (u == end) | (u == otherEnd);
        const bool separator = paragraphEnd | (u == u' ') | (u == u'\t');
        wordStarts += !separator & afterSeparator;
        afterSeparator = separator;
        lowSurrogates += char16_t(u - 0xDC00) <= 0x3FF;
        if (paragraphEnd) {
            lineEnded(lineContent);
            lineContent = false;
        } else {
            lineContent = lineContent || !separator;
        }
    }
    t.wordStarts = wordStarts;
    t.lowSurrogates = lowSurrogates;
    const char16_t first = c[0];
    t.startsInWord = !((first == end) | (first == otherEnd) | (first == u' ') | (first == u'\t'));
    t.endsInWord = !afterSeparator;
    t.hasEnd = ends > 0;
    if (t.hasEnd)
        t.tailContent = lineContent;
    else
        t.headContent = t.tailContent = lineContent;
    return t;
}

// What the Statistics window showed last, kept with the document.
class KeptCounts : public QObject
{
public:
    explicit KeptCounts(QTextDocument &document)
        : QObject(&document)
    {
        setObjectName(QLatin1String(kName));
        // A document reports its changes only once it has a layout.
        document.documentLayout();
        connect(&document, &QTextDocument::contentsChange, this, [this] { m_valid = false; });
    }

    static KeptCounts &of(QTextDocument &document)
    {
        if (auto *kept = document.findChild<KeptCounts *>(QLatin1String(kName), Qt::FindDirectChildrenOnly))
            return *kept;
        return *new KeptCounts(document);
    }

    static constexpr char kName[] = "keptCounts";
    bool m_valid = false;
    int m_from = 0;
    int m_to = 0;
    std::vector<int> m_softBreaks;
    NoteCounts m_counts;
};

} // namespace

TextCounts countText(QStringView text, QChar paragraphEnd)
{
    return tally(text, paragraphEnd.unicode(), paragraphEnd.unicode()).counts();
}

TextCounts countTextPortably(QStringView text, QChar paragraphEnd)
{
    return tally<portableMasksOf>(text, paragraphEnd.unicode(), paragraphEnd.unicode()).counts();
}

NoteCounts countNote(const QTextDocument &document, int from, int to)
{
    // The document's text in one copy: a block's text one by one costs more
    // than that. A line separator ends a paragraph of the note too, and a
    // soft break is no character of it, so the text is counted in the
    // stretches between soft breaks and joined; the selection's ends cut it
    // too, so that one pass counts both.
    const QString text = document.toRawText();
    const QStringView view(text);
    const qsizetype size = view.size();
    const char16_t end = QChar::ParagraphSeparator;
    const char16_t lineEnd = QChar::LineSeparator;
    const store::SoftBreaks *soft = store::SoftBreaks::of(document);
    const std::vector<int> none;
    const std::vector<int> &breaks = soft ? soft->positions() : none;
    const qsizetype selectionStart = std::clamp<qsizetype>(from, 0, size);
    const qsizetype selectionEnd = std::clamp<qsizetype>(to, selectionStart, size);
    Tally parts[3]; // before the selection, in it, after it
    const auto count = [&](qsizetype a, qsizetype b) {
        // [a, b) holds no soft break; cut where the selection begins and ends.
        const qsizetype cuts[4] = {a, std::clamp(selectionStart, a, b), std::clamp(selectionEnd, a, b), b};
        for (int i = 0; i < 3; ++i) {
            if (cuts[i + 1] > cuts[i])
                parts[i] = join(parts[i], tally(view.sliced(cuts[i], cuts[i + 1] - cuts[i]), end, lineEnd));
        }
    };
    qsizetype at = 0;
    for (const int softBreak : breaks) {
        if (softBreak < at || softBreak >= size)
            continue;
        count(at, softBreak);
        at = softBreak + 1;
    }
    count(at, size);
    NoteCounts counts;
    counts.note = join(join(parts[0], parts[1]), parts[2]).counts();
    counts.selection = parts[1].counts();
    return counts;
}

NoteCounts recountNote(QTextDocument &document, int from, int to)
{
    KeptCounts &kept = KeptCounts::of(document);
    const store::SoftBreaks *soft = store::SoftBreaks::of(document);
    const std::vector<int> none;
    const std::vector<int> &breaks = soft ? soft->positions() : none;
    if (kept.m_valid && kept.m_from == from && kept.m_to == to && kept.m_softBreaks == breaks)
        return kept.m_counts;
    kept.m_counts = countNote(document, from, to);
    kept.m_from = from;
    kept.m_to = to;
    kept.m_softBreaks = breaks;
    kept.m_valid = true;
    return kept.m_counts;
}

} // namespace editing
