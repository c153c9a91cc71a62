/*
 * Sorts the note list by name, category or creation date, and handles the keep-sorted mode text.
 * sortOrder does not move the rows: it returns an order in which order[i] is the old row that
 * stands at i, with ties kept in their old order, for the caller to apply. A date sort first
 * writes each row's sort key cell and repairs creation dates it cannot read.
 */
#include "store/NoteSort.h"

#include "platform/Dates.h"
#include "platform/Text.h"

#include <QHash>
#include <algorithm>
#include <numeric>

namespace store {

QString sortModeText(SortKey key)
{
    switch (key) {
    case SortKey::Name:
        return QStringLiteral("Name");
    case SortKey::Date:
        return QStringLiteral("Date");
    case SortKey::Category:
        return QStringLiteral("Category");
    }
    // Reached only for a value outside the enum, which has no mode text.
    return {};
}

std::optional<SortKey> keepSortedKey(const QString &mode)
{
    for (SortKey key : {SortKey::Category, SortKey::Date, SortKey::Name}) {
        if (platform::textEquals(mode, sortModeText(key)))
            return key;
    }
    return std::nullopt;
}

QString modeAfterSort(const QString &mode, SortKey key)
{
    // Sorting by a key other than the kept one ends keeping sorted: mode "Date" with a sort by
    // Name gives an empty mode.
    return platform::textEquals(mode, sortModeText(key)) ? mode : QString();
}

KeepSortedChoice chooseKeepSorted(const QString &mode, SortKey key)
{
    // Choosing the kept key again turns keeping sorted off; any other key becomes the kept one,
    // and true says it is on.
    if (platform::textEquals(mode, sortModeText(key)))
        return {QString(), false};
    return {sortModeText(key), true};
}

namespace {

template <typename Key>
std::vector<int> stableOrder(const std::vector<Key> &keys)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Rows with equal keys keep their old order, so sorting twice by the same key changes nothing.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    return order;
}

std::vector<int> textOrder(const std::vector<NoteRow> &rows, int column)
{
    // Case-folded once per row, so the comparison is a plain, consistent one.
    std::vector<QString> keys;
    keys.reserve(rows.size());
    for (const NoteRow &row : rows)
        keys.push_back(row.cell[size_t(column)].toCaseFolded());
    return stableOrder(keys);
}

} // namespace

// `repaired` must point to a counter; it is added to, never reset.
std::vector<qint64> dateSortKeys(std::vector<NoteRow> &rows, const QDateTime &now, int *repaired)
{
    const QString today = platform::longDate(now.date());
    const qint64 nowKey = now.toSecsSinceEpoch();
    // Many notes share a creation day: read each distinct text once.
    QHash<QString, std::optional<qint64>> known;
    std::vector<qint64> keys;
    keys.reserve(rows.size());
    for (NoteRow &row : rows) {
        auto it = known.constFind(row.dateCreated());
        if (it == known.cend()) {
            const std::optional<QDateTime> moment = dateCreatedMoment(row.dateCreated(), now);
            // Texts that fail are stored too (nullopt), so a repeated bad text is parsed only
            // once.
            it = known.insert(row.dateCreated(),
                              moment ? std::optional<qint64>(moment->toSecsSinceEpoch()) : std::nullopt);
        }
        qint64 key = nowKey;
        if (it.value()) {
            key = *it.value();
        } else {
            // An unreadable date sorts as now and is rewritten to today's long date, so it reads
            // the next time.
            row.dateCreated() = today;
            ++*repaired;
        }
        row.dateSortKey() = QString::number(key);
        keys.push_back(key);
    }
    return keys;
}

std::optional<QDateTime> dateCreatedMoment(const QString &text, const QDateTime &now)
{
    // The time of day comes from `now`; only the date is read.
    if (const std::optional<QDate> date = platform::parseDate(text))
        return QDateTime(*date, now.time());
    // A year-month-day text the parser did not take: its pieces set the date,
    // a value out of range carrying into the next unit (month 13 is January
    // of the next year, day 32 the first of the next month).
    if (text.size() == 10 && platform::Val(text) > 0) {
        const int year = int(platform::ValInteger(platform::Mid(text, 1, 4)));
        const int month = int(platform::ValInteger(platform::Mid(text, 6, 2)));
        const int day = int(platform::ValInteger(platform::Mid(text, 9, 2)));
        // A year of 0 or less is taken as 1. Month 0 gives addMonths(-1): December of the year
        // before.
        const QDate date = QDate(year > 0 ? year : 1, 1, 1).addMonths(month - 1).addDays(day - 1);
        if (date.isValid())
            return QDateTime(date, now.time());
    }
    return std::nullopt;
}

SortOrder sortOrder(std::vector<NoteRow> &rows, SortKey key, const QDateTime &now)
{
    SortOrder result;
    switch (key) {
    case SortKey::Name:
        result.order = textOrder(rows, NoteRow::Name);
        break;
    case SortKey::Category:
        result.order = textOrder(rows, NoteRow::Category);
        break;
    case SortKey::Date:
        // Only the date sort changes the rows' cells; the text sorts only read them.
        result.order = stableOrder(dateSortKeys(rows, now, &result.repaired));
        break;
    }
    return result;
}

} // namespace store
