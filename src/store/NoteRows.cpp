#include "store/NoteRows.h"

#include "platform/Text.h"
#include "store/NoteList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace store {

namespace {

// A number cell as findNoteRow compares it: Val of the cell, so "007", "7.0",
// "7e0" and " 7" are all 7 and an empty cell 0. The plain decimals the
// program writes itself are read directly, which gives the same, exactly.
// NaN for a cell that equals no note number (an overflowing exponent).
double numberKey(const QString &cell)
{
    if (!cell.isEmpty() && cell.size() <= 15 && cell.front() != u'0') {
        qint64 v = 0;
        bool plain = true;
        for (QChar c : cell) {
            if (c < u'0' || c > u'9') {
                plain = false;
                break;
            }
            v = v * 10 + (c.unicode() - u'0');
        }
        if (plain)
            return double(v);
    }
    const double v = platform::Val(cell);
    if (!std::isfinite(v))
        return std::numeric_limits<double>::quiet_NaN();
    return v == 0 ? 0.0 : v; // -0 and 0 are one number
}

bool sameKey(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

void NoteRows::assign(std::vector<NoteRow> rows)
{
    m_rows = std::move(rows);
    m_keys.resize(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_keys[i] = numberKey(m_rows[i].noteNumber());
    markChanged();
}

void NoteRows::insert(size_t row, NoteRow r)
{
    row = std::min(row, m_rows.size());
    const double key = numberKey(r.noteNumber());
    m_rows.insert(m_rows.begin() + std::ptrdiff_t(row), std::move(r));
    m_keys.insert(m_keys.begin() + std::ptrdiff_t(row), key);
    if (row + 1 == m_rows.size())
        addToMap(key, row); // an append moves no other row
    else
        markChanged();
}

void NoteRows::erase(size_t row)
{
    if (row >= m_rows.size())
        return;
    if (row + 1 == m_rows.size())
        removeFromMap(m_keys[row], row); // the last row: no other row moves
    else
        markChanged();
    m_rows.erase(m_rows.begin() + std::ptrdiff_t(row));
    m_keys.erase(m_keys.begin() + std::ptrdiff_t(row));
}

void NoteRows::setCell(size_t row, int column, QString text)
{
    if (row >= m_rows.size() || column < 0 || column >= int(m_rows[row].cell.size()))
        return;
    m_rows[row].cell[size_t(column)] = std::move(text);
    if (column != NoteRow::NoteNumber)
        return;
    const double key = numberKey(m_rows[row].noteNumber());
    if (sameKey(key, m_keys[row]))
        return;
    removeFromMap(m_keys[row], row);
    m_keys[row] = key;
    addToMap(key, row);
}

bool NoteRows::reorder(const std::vector<int> &order)
{
    const size_t n = m_rows.size();
    if (order.size() != n)
        return false;
    std::vector<char> seen(n, 0);
    for (int old : order) {
        if (old < 0 || size_t(old) >= n || seen[size_t(old)])
            return false;
        seen[size_t(old)] = 1;
    }
    std::vector<NoteRow> rows(n);
    std::vector<double> keys(n);
    for (size_t i = 0; i < n; ++i) {
        rows[i] = std::move(m_rows[size_t(order[i])]);
        keys[i] = m_keys[size_t(order[i])];
    }
    m_rows = std::move(rows);
    m_keys = std::move(keys);
    markChanged();
    return true;
}

void NoteRows::move(size_t from, size_t to)
{
    const size_t n = m_rows.size();
    if (from >= n || to > n || to == from || to == from + 1)
        return;
    auto shift = [&](auto &v) {
        if (to > from)
            std::rotate(v.begin() + std::ptrdiff_t(from), v.begin() + std::ptrdiff_t(from + 1),
                        v.begin() + std::ptrdiff_t(to));
        else
            std::rotate(v.begin() + std::ptrdiff_t(to), v.begin() + std::ptrdiff_t(from),
                        v.begin() + std::ptrdiff_t(from + 1));
    };
    shift(m_rows);
    shift(m_keys);
    markChanged();
}

void NoteRows::markChanged()
{
    m_dirty = true;
    m_scans = 0;
}

std::optional<size_t> NoteRows::findNoteRow(NoteNumber number) const
{
    if (m_dirty && m_scans < kLookUpsBeforeMap) {
        // The few look-ups after a change (opening the note at start-up,
        // after a sort) read the numbers through rather than building the
        // map for them: a read costs a small part of building it.
        ++m_scans;
        const double key = double(number);
        const auto it = std::find(m_keys.cbegin(), m_keys.cend(), key);
        if (it == m_keys.cend())
            return std::nullopt;
        return size_t(it - m_keys.cbegin());
    }
    rebuildIfNeeded();
    const auto it = m_map.find(double(number));
    if (it == m_map.end())
        return std::nullopt;
    return it->second.first;
}

int NoteRows::findJustAddedRow(const QString &name) const
{
    if (m_dirty)
        return store::findJustAddedRow(m_rows, name);
    const auto it = m_map.find(0.0);
    if (it == m_map.end())
        return int(m_rows.size()) - 1; // no row has an empty number cell
    if (it->second.count > 1)
        return store::findJustAddedRow(m_rows, name);
    const NoteRow &row = m_rows[it->second.first];
    return row.noteNumber().isEmpty() && platform::textEquals(row.name(), name) ? int(it->second.first)
                                                                                 : int(m_rows.size()) - 1;
}

void NoteRows::addToMap(double key, size_t row) const
{
    if (m_dirty || std::isnan(key))
        return;
    const auto [it, added] = m_map.try_emplace(key, Entry{row, 1});
    if (!added) {
        it->second.first = std::min(it->second.first, row);
        ++it->second.count;
    }
}

void NoteRows::removeFromMap(double key, size_t row) const
{
    if (m_dirty || std::isnan(key))
        return;
    const auto it = m_map.find(key);
    if (it == m_map.end())
        return;
    if (--it->second.count == 0) {
        m_map.erase(it);
        return;
    }
    if (it->second.first != row)
        return;
    // The first of several rows holding the number goes: the next one holding
    // it takes its place (only lists with repeated numbers come here).
    for (size_t i = row + 1; i < m_keys.size(); ++i) {
        if (m_keys[i] == key) {
            it->second.first = i;
            return;
        }
    }
}

void NoteRows::rebuildIfNeeded() const
{
    if (!m_dirty)
        return;
    m_map.clear();
    m_map.reserve(m_keys.size());
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (std::isnan(m_keys[i]))
            continue;
        const auto [it, added] = m_map.try_emplace(m_keys[i], Entry{i, 1});
        if (!added)
            ++it->second.count;
    }
    m_dirty = false;
}

} // namespace store
