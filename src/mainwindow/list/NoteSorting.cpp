/*
 * Orders the rows of the note list box by a store::SortKey and keeps them in that order when the
 * keep-sorted mode asks for it. Each sort builds a permutation and applies it through sortRows()
 * in one step. The date sort first computes a key per row into m_dateKeys, writes any repaired
 * rows back, and compares rows through compareRows() and dateKey() while those keys are set.
 * Selection changes call for a re-sort, which waits on a zero-delay timer while a note is loading
 * and is gathered into one re-sort while holdResorts() handles are alive.
 */
#include "mainwindow/list/NoteSorting.h"

#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/note/OpenNote.h"
#include "platform/Dates.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "store/SettingsFile.h"

#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <numeric>

using mainwindow::note::OpenNote;

namespace mainwindow::list {

using store::NoteRow;

NoteSorting::NoteSorting(NoteListBox &list, store::SavedSettings &settings, const OpenNote &openNote,
                         QObject *context)
    : m_list(list)
    , m_settings(settings)
    , m_openNote(openNote)
    , m_context(context)
{
}

void NoteSorting::sortBy(store::SortKey key)
{
    m_settings.pKeepNotesSorted = store::modeAfterSort(m_settings.pKeepNotesSorted, key);
    sortList(key);
}

void NoteSorting::sortList(store::SortKey key)
{
    if (key != store::SortKey::Date) {
        // The order is worked out on a copy first; the rows then move in one step.
        std::vector<NoteRow> rows = m_list.rows();
        m_list.sortRows(store::sortOrder(rows, key, platform::currentDateTime()).order);
        return;
    }
    std::vector<NoteRow> rows = m_list.rows();
    int repaired = 0;
    // The rollback puts the date keys in place for this call only and restores the previous vector
    // on return, after which dateKey() reads the cells again.
    const QScopedValueRollback keys(m_dateKeys, store::dateSortKeys(rows, platform::currentDateTime(), &repaired));
    // dateSortKeys may repair rows in its copy. Only rows that differ are written back, and this
    // happens before the reorder so that the key indexes still match the row numbers.
    for (int r = 0; r < int(rows.size()); ++r)
        if (!(rows[size_t(r)] == m_list.rows()[size_t(r)]))
            m_list.setRow(r, rows[size_t(r)]);
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    // The indexes are row numbers from before the sort, matching m_dateKeys, and stable_sort keeps
    // rows with equal dates in their current order.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        int result = 0;
        compareRows(a, b, NoteRow::DateCreated, result);
        return result < 0;
    });
    m_list.sortRows(order);
    // Repairs lead to one beep and one message per sort, after the rows have moved, however many
    // dates were fixed.
    if (repaired > 0) {
        platform::services().beep();
        platform::services().msgBox(store::kDateRepairMessage);
    }
}

qint64 NoteSorting::dateKey(int row) const
{
    // Outside a date sort, or for a row past the keys, the key is parsed from the row's date sort
    // key cell.
    if (row >= 0 && size_t(row) < m_dateKeys.size())
        return m_dateKeys[size_t(row)];
    return qint64(platform::Val(m_list.Cell(row, NoteRow::DateSortKey)));
}

bool NoteSorting::compareRows(int row1, int row2, int column, int &result) const
{
    if (column != NoteRow::DateCreated)
        return false;
    const qint64 k1 = dateKey(row1);
    const qint64 k2 = dateKey(row2);
    // With k1 = 5 and k2 = 9 the result is -1, so row1 sorts first.
    result = k2 < k1 ? 1 : (k1 < k2 ? -1 : 0);
    return true;
}

void NoteSorting::resortByKeepSortedMode()
{
    // While held, the request is only recorded; the last handle to go runs it once.
    if (m_resortsHeld > 0) {
        m_heldResort = true;
        return;
    }
    if (const std::optional<store::SortKey> key = store::keepSortedKey(m_settings.pKeepNotesSorted))
        sortBy(*key);
}

void NoteSorting::keepSortedBy(store::SortKey key)
{
    // Choosing another mode sets it first (the sort keeps only its own mode).
    const store::KeepSortedChoice choice = store::chooseKeepSorted(m_settings.pKeepNotesSorted, key);
    m_settings.pKeepNotesSorted = choice.mode;
    if (choice.sortNow)
        sortBy(key);
}

void NoteSorting::selectionChanged()
{
    // A note being loaded selects its row: re-sorting then would move rows
    // under LoadNote's feet, so the re-sort waits until the load is done.
    if (m_openNote.loading()) {
        // However many selections come during one load, only one timer is queued.
        if (!m_resortPending) {
            m_resortPending = true;
            QTimer::singleShot(0, m_context, [this] { runPendingResort(); });
        }
        return;
    }
    m_resortPending = false;
    resortByKeepSortedMode();
}

void NoteSorting::runPendingResort()
{
    // A stale timer does nothing; when the load is over, selectionChanged() clears the flag and
    // re-sorts.
    if (m_resortPending && !m_openNote.loading())
        selectionChanged();
}

std::shared_ptr<void> NoteSorting::holdResorts()
{
    ++m_resortsHeld;
    // The shared_ptr owns nothing, but its deleter still runs when the last copy goes, and that is
    // what releases the hold.
    return std::shared_ptr<void>(nullptr, [this](void *) {
        // The re-sort runs only when this is the last handle and a re-sort was asked for;
        // std::exchange also clears that request.
        if (--m_resortsHeld > 0 || !std::exchange(m_heldResort, false))
            return;
        resortByKeepSortedMode();
        // The rows moved in one step: the selected one (the open note's) is
        // shown where it went.
        if (const int selected = m_list.ListIndex(); selected >= 0)
            m_list.scrollTo(m_list.noteModel()->index(selected, 0));
    });
}

} // namespace mainwindow::list
