#include "mainwindow/NoteSorting.h"

#include "mainwindow/NoteListBox.h"
#include "mainwindow/doc.h"
#include "platform/Dates.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <numeric>

using store::NoteRow;

NoteSorting::NoteSorting(doc &window)
    : w(window)
{
}

void NoteSorting::sortBy(store::SortKey key)
{
    w.settings.pKeepNotesSorted = store::modeAfterSort(w.settings.pKeepNotesSorted, key);
    sortList(key);
}

void NoteSorting::sortList(store::SortKey key)
{
    if (key != store::SortKey::Date) {
        // The order is worked out on a copy first; the rows then move in one step.
        std::vector<NoteRow> rows = w.ListBox1->rows();
        w.ListBox1->sortRows(store::sortOrder(rows, key, platform::currentDateTime()).order);
        return;
    }
    std::vector<NoteRow> rows = w.ListBox1->rows();
    int repaired = 0;
    const QScopedValueRollback keys(m_dateKeys, store::dateSortKeys(rows, platform::currentDateTime(), &repaired));
    for (int r = 0; r < int(rows.size()); ++r)
        if (!(rows[size_t(r)] == w.ListBox1->rows()[size_t(r)]))
            w.ListBox1->setRow(r, rows[size_t(r)]);
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        int result = 0;
        w.ListBox1_CompareRows(a, b, NoteRow::DateCreated, result);
        return result < 0;
    });
    w.ListBox1->sortRows(order);
    if (repaired > 0) {
        platform::services().beep();
        platform::services().msgBox(store::kDateRepairMessage);
    }
}

qint64 NoteSorting::dateKey(int row) const
{
    if (row >= 0 && size_t(row) < m_dateKeys.size())
        return m_dateKeys[size_t(row)];
    return qint64(platform::Val(w.ListBox1->Cell(row, NoteRow::DateSortKey)));
}

void NoteSorting::resortByKeepSortedMode()
{
    if (const std::optional<store::SortKey> key = store::keepSortedKey(w.settings.pKeepNotesSorted))
        sortBy(*key);
}

void NoteSorting::keepSortedBy(store::SortKey key)
{
    // Choosing another mode sets it first (the sort keeps only its own mode).
    const store::KeepSortedChoice choice = store::chooseKeepSorted(w.settings.pKeepNotesSorted, key);
    w.settings.pKeepNotesSorted = choice.mode;
    if (choice.sortNow)
        sortBy(key);
}

void NoteSorting::selectionChanged()
{
    // A note being loaded selects its row: re-sorting then would move rows
    // under LoadNote's feet, so the re-sort waits until the load is done.
    if (w.loadingnote()) {
        if (!m_resortPending) {
            m_resortPending = true;
            QTimer::singleShot(0, &w, [this] { runPendingResort(); });
        }
        return;
    }
    m_resortPending = false;
    resortByKeepSortedMode();
}

void NoteSorting::runPendingResort()
{
    if (m_resortPending && !w.loadingnote())
        selectionChanged();
}
