#include "store/NoteList.h"

#include "platform/Text.h"

#include <algorithm>
#include <cmath>

namespace store {

NoteNumber noteNumberOf(const NoteRow &row)
{
    const double v = platform::Val(row.noteNumber());
    if (!std::isfinite(v) || std::fabs(v) >= 9.0e18)
        return 0;
    return NoteNumber(v);
}

namespace {

// Plain decimal as the program writes numbers: digits only, no leading zero,
// short enough to be exact. Such a cell holds `number` only if it is its text.
bool isPlainDecimal(const QString &s)
{
    if (s.isEmpty() || s.size() > 15 || s.front() == u'0')
        return false;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

std::optional<size_t> findNoteRow(const std::vector<NoteRow> &rows, NoteNumber number)
{
    // Compared as Val of the cell, so "007" is note 7 and an empty cell note
    // 0; the cells the program wrote itself are compared as text, which is
    // the same and keeps the look-up quick on long lists.
    const QString text = noteFileName(number);
    const double wanted = double(number);
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString &cell = rows[i].noteNumber();
        if (cell.size() == text.size() && std::equal(cell.cbegin(), cell.cend(), text.cbegin()))
            return i;
        if (!isPlainDecimal(cell) && platform::Val(cell) == wanted)
            return i;
    }
    return std::nullopt;
}

int findJustAddedRow(const std::vector<NoteRow> &rows, const QString &name)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].noteNumber().isEmpty() && platform::textEquals(rows[i].name(), name))
            return int(i);
    }
    return int(rows.size()) - 1;
}

QString abbreviatedNoteName(const QString &text)
{
    // Walk whole code points (a surrogate pair is one) and stop before the
    // one that would pass the byte limit.
    int bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const char16_t c = text.at(end).unicode();
        qsizetype units = 1;
        int length;
        if (QChar::isHighSurrogate(c) && end + 1 < text.size() && QChar::isLowSurrogate(text.at(end + 1).unicode())) {
            units = 2;
            length = 4;
        } else if (c < 0x80) {
            length = 1;
        } else if (c < 0x800) {
            length = 2;
        } else {
            length = 3; // also a lone surrogate, which UTF-8 writes as U+FFFD
        }
        if (bytes + length > kAbbreviatedNameBytes)
            break;
        bytes += length;
        end += units;
    }
    if (end == 0)
        return kUntitledNote;
    return text.left(end);
}

QString xmlSafeNoteName(const QString &name)
{
    QString safe;
    safe.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            safe.append(c);
            safe.append(name.at(++i));
            continue;
        }
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        safe.append(c);
    }
    return safe;
}

} // namespace store
