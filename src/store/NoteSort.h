// Sorting the note list by name, category or date created, and the
// keep-sorted mode that decides whether a change re-sorts the list. The keys
// (and the repair of unreadable dates) are worked out once before the rows
// are sorted, so the comparison is a strict weak ordering and equal keys keep
// their order.
#pragma once

#include "store/NoteRow.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace store {

enum class SortKey { Name, Date, Category };

// "Name", "Date" or "Category": the keep-sorted mode text of a key.
QString sortModeText(SortKey key);

// The re-sort rule: the key the mode keeps the list sorted by, testing
// "Category", then "Date", then "Name" (case ignored); nothing for the empty
// text or any other text.
std::optional<SortKey> keepSortedKey(const QString &mode);

// The mode after a one-off sort by `key`: kept when it already is that key's
// mode, else switched off (the empty text).
QString modeAfterSort(const QString &mode, SortKey key);

// A Keep Notes Sorted By command: choosing the current mode switches keeping
// sorted off without sorting; any other choice sets the mode and sorts.
struct KeepSortedChoice
{
    QString mode;
    bool sortNow = false;
};
KeepSortedChoice chooseKeepSorted(const QString &mode, SortKey key);

// Shown (after one beep) when a date sort had to replace unreadable dates.
inline const QString kDateRepairMessage =
    QStringLiteral("Tessaline was unable to recognise the date on some notes. These notes have had their dates set "
                   "to today's date.");

// The moment a date-created text stands for, with `now`'s time of day: the
// system's date forms, else a 10-character text beginning with a positive
// number read as year-month-day; nothing when it is unreadable.
std::optional<QDateTime> dateCreatedMoment(const QString &text, const QDateTime &now);

struct SortOrder
{
    // New row i is old row order[i]: ascending by the key, equal keys in
    // their old order.
    std::vector<int> order;
    // How many unreadable dates a date sort replaced by today's.
    int repaired = 0;
};

// The date sort's keys (seconds since the epoch), read once per distinct
// date created: an unreadable date is replaced for good by `now`'s long date
// (counted in `repaired`) and keyed as `now`; each row's key is also written
// into its date sort key cell.
std::vector<qint64> dateSortKeys(std::vector<NoteRow> &rows, const QDateTime &now, int *repaired);

// Works out the order of a sort by `key` without moving the rows.
// Names and categories compare as text, case ignored (so category "10" comes
// between "1" and "2"). For the date, every row's date created is read once
// first: an unreadable one is replaced for good by `now`'s long date, and
// each row's key (seconds since the epoch) is written into its date sort key
// cell; then the rows are ordered by those keys.
SortOrder sortOrder(std::vector<NoteRow> &rows, SortKey key, const QDateTime &now);

} // namespace store
