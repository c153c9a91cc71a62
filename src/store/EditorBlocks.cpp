#include "store/EditorBlocks.h"

#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace store {

namespace {

const char kObjectName[] = "softBreaks";

// How far back from a piece's end a space is looked for.
constexpr qsizetype kSpaceLookBack = 512;
// How many marks may follow their base before a piece is broken among them.
constexpr qsizetype kMarkLookBack = 32;

} // namespace

SoftBreaks::SoftBreaks(QTextDocument &document)
    : QObject(&document)
    , m_document(document)
{
    setObjectName(QLatin1String(kObjectName));
    // A document reports its changes only once it has a layout.
    document.documentLayout();
    connect(&document, &QTextDocument::contentsChange, this, &SoftBreaks::contentsChange);
}

SoftBreaks *SoftBreaks::of(const QTextDocument &document)
{
    return document.findChild<SoftBreaks *>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly);
}

SoftBreaks &SoftBreaks::attach(QTextDocument &document)
{
    if (SoftBreaks *existing = of(document))
        return *existing;
    return *new SoftBreaks(document);
}

bool SoftBreaks::contains(int position) const
{
    return std::binary_search(m_positions.cbegin(), m_positions.cend(), position);
}

int SoftBreaks::before(int position) const
{
    return int(std::lower_bound(m_positions.cbegin(), m_positions.cend(), position) - m_positions.cbegin());
}

void SoftBreaks::reset(std::vector<int> positions)
{
    m_positions = std::move(positions);
    m_checkFrom = m_checkTo = -1; // the text was laid out whole: nothing to look at
}

void SoftBreaks::contentsChange(int position, int removed, int added)
{
    if (removed == added) {
        // A change of formats reports its stretch as removed and added again:
        // the breaks in it stay where their separators still are.
        const auto first = std::lower_bound(m_positions.begin(), m_positions.end(), position);
        const auto last = std::lower_bound(first, m_positions.end(), position + removed);
        const auto gone = std::remove_if(first, last, [this](int p) {
            return m_document.characterAt(p) != QChar(QChar::ParagraphSeparator);
        });
        m_positions.erase(gone, last);
    } else {
        // Breaks in the removed stretch went with it; those after it move.
        const auto first = std::lower_bound(m_positions.begin(), m_positions.end(), position);
        const auto last = std::lower_bound(first, m_positions.end(), position + removed);
        const auto rest = m_positions.erase(first, last);
        for (auto it = rest; it != m_positions.end(); ++it)
            *it += added - removed;
    }
    if (added <= 0)
        return;
    // Blocks made long are broken once the edit is over (not inside Qt's own
    // handling of it).
    const bool pending = m_checkFrom >= 0;
    m_checkFrom = pending ? std::min(m_checkFrom, position) : position;
    m_checkTo = pending ? std::max(m_checkTo + added - removed, position + added) : position + added;
    if (!pending) {
        QTimer::singleShot(0, this, [this] {
            const int from = std::exchange(m_checkFrom, -1);
            const int to = std::exchange(m_checkTo, -1);
            if (from >= 0)
                breakLongBlocks(from, to);
        });
    }
}

void SoftBreaks::breakLongBlocks(int from, int to)
{
    const int end = m_document.characterCount() - 1;
    from = std::clamp(from, 0, end);
    to = std::clamp(to, from, end);
    QTextBlock block = m_document.findBlock(from);
    while (block.isValid() && block.position() <= to) {
        const QTextBlock next = block.next();
        const QString text = block.text();
        if (text.size() > kLongestBlock) {
            std::vector<qsizetype> cuts;
            for (qsizetype at = pieceEnd(text, 0); at < text.size(); at = pieceEnd(text, at))
                cuts.push_back(at);
            // One edit, so the block is laid out again once, in pieces. The
            // breaks go in from the last to the first; the change is
            // reported once it is over, and the new breaks are taken after it.
            const int base = block.position();
            QTextCursor cursor(&m_document);
            cursor.beginEditBlock();
            for (auto it = cuts.crbegin(); it != cuts.crend(); ++it) {
                cursor.setPosition(base + int(*it));
                cursor.insertText(QString(QChar(QChar::ParagraphSeparator)));
            }
            cursor.endEditBlock();
            std::vector<int> added;
            for (size_t k = 0; k < cuts.size(); ++k)
                added.push_back(base + int(cuts[k]) + int(k));
            const auto at = std::lower_bound(m_positions.begin(), m_positions.end(), added.front());
            m_positions.insert(at, added.cbegin(), added.cend());
            to += int(cuts.size());
        }
        block = next;
    }
}

int notePosition(const QTextDocument &document, int position)
{
    const SoftBreaks *soft = SoftBreaks::of(document);
    return soft ? position - soft->before(position) : position;
}

int documentPosition(const QTextDocument &document, int position)
{
    const SoftBreaks *soft = SoftBreaks::of(document);
    if (!soft)
        return position;
    // Soft break i stands at note position positions[i] - i, which never
    // falls as i grows: the breaks before `position` are those standing
    // before it.
    const std::vector<int> &p = soft->positions();
    qsizetype low = 0, high = qsizetype(p.size());
    while (low < high) {
        const qsizetype mid = (low + high) / 2;
        if (p[size_t(mid)] - mid < position)
            low = mid + 1;
        else
            high = mid;
    }
    return position + int(low);
}

QString noteTextOf(const QTextDocument &document)
{
    QString text = document.toRawText();
    const SoftBreaks *soft = SoftBreaks::of(document);
    const std::vector<int> none;
    const std::vector<int> &breaks = soft ? soft->positions() : none;
    QChar *out = text.data();
    const QChar *in = text.constData();
    const qsizetype size = text.size();
    auto next = breaks.cbegin();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (next != breaks.cend() && *next == i) {
            ++next;
            continue;
        }
        const QChar c = in[i];
        out[kept++] = c == QChar(QChar::LineSeparator) ? QChar(QChar::ParagraphSeparator) : c;
    }
    text.truncate(kept);
    return text;
}

qsizetype pieceEnd(const QString &text, qsizetype from)
{
    const qsizetype size = text.size();
    if (size - from <= 1)
        return size;
    const QChar *c = text.constData();
    const auto space = [c](qsizetype i) { return c[i] == u' ' || c[i] == u'\t'; };
    qsizetype target = std::min(from + kWordlessPiece, size);
    if (std::find_if(c + from, c + target, [](QChar x) { return x == u' ' || x == u'\t'; }) != c + target) {
        target = std::min(from + kPieceLength, size);
        for (qsizetype i = target; i > from + 1 && i > target - kSpaceLookBack; --i)
            if (space(i - 1))
                return i;
    }
    qsizetype at = target;
    while (at > from + 1 && target - at < kMarkLookBack && at < size && (c[at].isLowSurrogate() || c[at].isMark()))
        --at;
    return at;
}

} // namespace store
