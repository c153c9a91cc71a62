// The order of the note list: the one-off sorts by name, category and date
// created (the date sort computes its keys and repairs unreadable dates
// first), the keep-sorted mode with its re-sort after every selection, and
// the Keep Notes Sorted By choices.
#pragma once

#include "store/NoteSort.h"

#include <QtGlobal>

#include <memory>
#include <vector>

namespace mainwindow::note { class OpenNote; }

namespace mainwindow::note {
}

class QObject;
namespace store {
struct SavedSettings;
}

namespace mainwindow::list {

class NoteListBox;

class NoteSorting
{
public:
    // Sorts the rows of `list`; `settings` holds the keep-sorted mode. A
    // re-sort put off during a load runs on `context`'s thread.
    NoteSorting(NoteListBox &list, store::SavedSettings &settings, const mainwindow::note::OpenNote &openNote, QObject *context);

    // A one-off sort by `key`: the keep-sorted mode stays only when it is
    // that key's, then the list is sorted.
    void sortBy(store::SortKey key);
    // Sorts the list ascending by `key`. For the date the keys are computed
    // and unreadable dates repaired once before sorting (one beep and
    // message when any was), and the rows are ordered by compareRows().
    void sortList(store::SortKey key);
    // The date sort's key of `row` while a date sort runs, else the one its
    // date sort key cell holds.
    qint64 dateKey(int row) const;
    // The date sort's comparison of two rows over those keys: false for any
    // column but the date created.
    bool compareRows(int row1, int row2, int column, int &result) const;
    // Re-sorts by the keep-sorted mode ("Category", "Date", "Name"; else none).
    void resortByKeepSortedMode();
    // A Keep Notes Sorted By choice: the current mode's switches keeping
    // sorted off; another sets its mode and sorts.
    void keepSortedBy(store::SortKey key);
    // The list's selection changed: re-sorts by the keep-sorted mode, after
    // the load when a note is being loaded (its rows must stay put until then).
    void selectionChanged();
    // The re-sort a load put off, run now when one is pending.
    void runPendingResort();
    // While the handle lives, the re-sorts by the keep-sorted mode wait: an
    // import of many notes sorts the list once, when the last handle goes,
    // instead of at every note. That sort brings the selected row into view.
    std::shared_ptr<void> holdResorts();

private:
    NoteListBox &m_list;
    store::SavedSettings &m_settings;
    const mainwindow::note::OpenNote &m_openNote;
    QObject *m_context;
    std::vector<qint64> m_dateKeys;
    bool m_resortPending = false;
    int m_resortsHeld = 0;        // handles of holdResorts() alive
    bool m_heldResort = false;    // a re-sort was asked for while held
};

} // namespace mainwindow::list
