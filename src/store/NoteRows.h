// The note list's rows with a map from note number to row kept beside them,
// so that finding a note's row (several times per note switch) does not read
// every row. Every change to the rows goes through this class, which keeps
// the map right: an edit of a number cell updates it in place, an append or
// a removal of the last row too; any other change of order (a sort, a drag,
// an insertion or removal in the middle, a new list) marks it for a rebuild,
// done once, from the numbers already read, when look-ups keep coming (the
// first few after such a change read the numbers through instead).
#pragma once

#include "store/NoteRow.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace store {

class NoteRows
{
public:
    // Look-ups after a change of order answered by reading the numbers
    // through; the next one builds the map.
    static constexpr int kLookUpsBeforeMap = 8;

    NoteRows() = default;
    explicit NoteRows(std::vector<NoteRow> rows) { assign(std::move(rows)); }

    const std::vector<NoteRow> &rows() const { return m_rows; }
    size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    const NoteRow &operator[](size_t row) const { return m_rows[row]; }

    // Replaces every row.
    void assign(std::vector<NoteRow> rows);
    // Inserts `r` before row `row` (0..size()).
    void insert(size_t row, NoteRow r);
    // Removes row `row` (< size()).
    void erase(size_t row);
    // Sets one cell of row `row` (< size(); column < 10).
    void setCell(size_t row, int column, QString text);
    // Puts old row order[i] at row i. False, changing nothing, when `order`
    // is not a permutation of the rows.
    bool reorder(const std::vector<int> &order);
    // Moves row `from` to stand before row `to` (0..size(), counted before
    // the move), as a drag does.
    void move(size_t from, size_t to);

    // Exactly store::findNoteRow(rows(), number): the first row whose number
    // cell, read with Val, equals the number (an empty cell is 0), or nothing.
    std::optional<size_t> findNoteRow(NoteNumber number) const;
    // Exactly store::findJustAddedRow(rows(), name). A row just added has an
    // empty number cell, which reads as note 0: while the map is up to date
    // and at most one row reads so, the map names the only candidate, so a
    // long list is not read through at every new note.
    int findJustAddedRow(const QString &name = kUntitledNote) const;

private:
    struct Entry
    {
        size_t first; // the first row holding the number
        size_t count; // how many rows hold it
    };

    void addToMap(double key, size_t row) const;
    void removeFromMap(double key, size_t row) const;
    void rebuildIfNeeded() const;
    void markChanged();

    std::vector<NoteRow> m_rows;
    // Each row's number cell read as findNoteRow compares it; NaN for a cell
    // no note number can equal. Kept as Val reads the cell, not as a
    // NoteNumber: a cell such as "7.5" or "1e300" must match no number rather
    // than be cut to one it does not hold.
    std::vector<double> m_keys;
    mutable std::unordered_map<double, Entry> m_map;
    mutable bool m_dirty = false;
    // Look-ups answered by reading the numbers through since the map went
    // out of date; after a few the map is built.
    mutable int m_scans = 0;
};

} // namespace store
