#include "store/EditorBlocks.h"

#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstring>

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

const std::vector<int> &SoftBreaks::positions() const
{
    if (m_stale) {
        // A break whose separator went is gone: its cursors met.
        std::vector<Held> &held = m_held;
        const auto gone = std::remove_if(held.begin(), held.end(), [this](const Held &h) {
            return h.after.position() - h.before.position() != 1
                   || m_document.characterAt(h.before.position()) != QChar(QChar::ParagraphSeparator);
        });
        held.erase(gone, held.end());
        m_positions.clear();
        m_positions.reserve(held.size());
        for (const Held &h : held)
            m_positions.push_back(h.before.position());
        m_stale = false;
    }
    return m_positions;
}

bool SoftBreaks::contains(int position) const
{
    const std::vector<int> &p = positions();
    return std::binary_search(p.cbegin(), p.cend(), position);
}

int SoftBreaks::before(int position) const
{
    const std::vector<int> &p = positions();
    return int(std::lower_bound(p.cbegin(), p.cend(), position) - p.cbegin());
}

void SoftBreaks::reset(const std::vector<int> &positions)
{
    m_held.clear();
    m_positions.clear();
    m_stale = false;
    ++m_revision;
    hold(positions);
    m_checkFrom = m_checkTo = -1; // the text was laid out whole: nothing to look at
}

void SoftBreaks::hold(const std::vector<int> &positions)
{
    if (positions.empty())
        return;
    // Cursors placed inside an edit block lay nothing out (outside one each
    // placing would lay the document out up to it); the block changes nothing.
    QTextCursor edit(&m_document);
    edit.beginEditBlock();
    std::vector<Held> added;
    added.reserve(positions.size());
    for (int p : positions) {
        Held h{QTextCursor(&m_document), QTextCursor(&m_document)};
        h.before.setPosition(p);
        h.after.setPosition(p + 1);
        h.after.setKeepPositionOnInsert(true);
        added.push_back(std::move(h));
    }
    edit.endEditBlock();
    const std::vector<int> &now = this->positions();
    const auto at = m_held.begin() + (std::lower_bound(now.cbegin(), now.cend(), positions.front()) - now.cbegin());
    m_held.insert(at, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    m_stale = true;
    ++m_revision;
}

void SoftBreaks::contentsChange(int position, int removed, int added)
{
    m_stale = true;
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
            hold(added);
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
    if (const SoftBreaks *soft = SoftBreaks::of(document)) {
        // The text between two soft breaks moves down over the breaks before it.
        QChar *out = text.data();
        const qsizetype size = text.size();
        qsizetype kept = 0;
        qsizetype from = 0;
        for (const int at : soft->positions()) {
            if (at < from || at >= size)
                continue;
            std::memmove(out + kept, out + from, size_t(at - from) * sizeof(QChar));
            kept += at - from;
            from = at + 1;
        }
        std::memmove(out + kept, out + from, size_t(size - from) * sizeof(QChar));
        text.truncate(kept + size - from);
    }
    text.replace(QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator));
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
