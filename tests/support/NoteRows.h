// Note list rows for tests, built by naming the columns they set, and the
// columns of a list of rows read back as text. Store-linking tests only.
#pragma once

#include "store/NoteRow.h"

#include <QStringList>
#include <ostream>
#include <vector>

namespace testenv {

// testenv::noteRow("Shopping").number("3").category("2") is a store::NoteRow
// with those cells; cells left unset are empty, the alarm is "No Time".
class NoteRowBuilder
{
public:
    explicit NoteRowBuilder(const QString &name)
    {
        m_row.name() = name;
        m_row.alarmTime() = store::kNoTime;
    }
    NoteRowBuilder &number(const QString &number)
    {
        m_row.noteNumber() = number;
        return *this;
    }
    NoteRowBuilder &number(int number) { return this->number(QString::number(number)); }
    NoteRowBuilder &category(const QString &category)
    {
        m_row.category() = category;
        return *this;
    }
    NoteRowBuilder &caret(const QString &caret)
    {
        m_row.caret() = caret;
        return *this;
    }
    NoteRowBuilder &date(const QString &dateCreated)
    {
        m_row.dateCreated() = dateCreated;
        return *this;
    }
    NoteRowBuilder &alarm(const QString &alarmTime)
    {
        m_row.alarmTime() = alarmTime;
        return *this;
    }
    operator store::NoteRow() const { return m_row; }

private:
    store::NoteRow m_row;
};

inline NoteRowBuilder noteRow(const QString &name)
{
    return NoteRowBuilder(name);
}

// One column of the rows, top to bottom.
inline QStringList column(const std::vector<store::NoteRow> &rows, int col)
{
    QStringList out;
    for (const store::NoteRow &r : rows)
        out << r.cell[size_t(col)];
    return out;
}

// The rows' names, top to bottom.
inline QStringList names(const std::vector<store::NoteRow> &rows)
{
    return column(rows, store::NoteRow::Name);
}

} // namespace testenv

namespace store {

// A failed comparison of rows shows their six stored cells.
inline void PrintTo(const NoteRow &row, std::ostream *os)
{
    *os << '{';
    for (int c = 0; c < 6; ++c)
        *os << (c ? ", \"" : "\"") << row.cell[size_t(c)].toStdString() << '"';
    *os << '}';
}

} // namespace store
