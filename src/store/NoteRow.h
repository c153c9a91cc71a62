// One note of the note list, every field held as text the way the list keeps
// it: cells 0 to 9, of which 0-5 and 9 are in use (6-8 only while older
// versions' notes are converted).
#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <memory>

namespace store {

// The ten cells of a note row. Cells 6 to 8 are empty except while older
// versions' notes are converted, so they are kept apart, made only when one
// of them is written: a long list then takes about a quarter less memory.
class NoteCells
{
public:
    NoteCells() = default;
    NoteCells(const NoteCells &other)
        : m_cells(other.m_cells)
        , m_legacy(other.m_legacy ? std::make_unique<Legacy>(*other.m_legacy) : nullptr)
    {
    }
    NoteCells(NoteCells &&) noexcept = default;
    NoteCells &operator=(const NoteCells &other)
    {
        if (this != &other)
            *this = NoteCells(other);
        return *this;
    }
    NoteCells &operator=(NoteCells &&) noexcept = default;

    static constexpr std::size_t size() { return 10; }

    const QString &operator[](std::size_t column) const
    {
        if (column < kLegacyFirst)
            return m_cells[column];
        if (column >= kLegacyFirst + kLegacyCount)
            return m_cells[column - kLegacyCount];
        return m_legacy ? (*m_legacy)[column - kLegacyFirst] : emptyCell();
    }
    QString &operator[](std::size_t column)
    {
        if (column < kLegacyFirst)
            return m_cells[column];
        if (column >= kLegacyFirst + kLegacyCount)
            return m_cells[column - kLegacyCount];
        if (!m_legacy)
            m_legacy = std::make_unique<Legacy>();
        return (*m_legacy)[column - kLegacyFirst];
    }

    friend bool operator==(const NoteCells &a, const NoteCells &b)
    {
        if (a.m_cells != b.m_cells)
            return false;
        for (std::size_t c = kLegacyFirst; c < kLegacyFirst + kLegacyCount; ++c)
            if (a[c] != b[c])
                return false;
        return true;
    }

private:
    static constexpr std::size_t kLegacyFirst = 6;
    static constexpr std::size_t kLegacyCount = 3;
    using Legacy = std::array<QString, kLegacyCount>;
    static const QString &emptyCell()
    {
        static const QString empty;
        return empty;
    }

    std::array<QString, 10 - kLegacyCount> m_cells; // cells 0-5 and 9
    std::unique_ptr<Legacy> m_legacy;                // cells 6-8, once one is written
};

// A note's number, which names its body file in the note folder. A usable one
// (isUsableNoteNumber) is 1 to 999999999, written in plain decimal; 0 or less
// stands for no note.
using NoteNumber = qint64;

// The name of note `number`'s body file in the note folder: the number in
// plain decimal, as a usable number's row cell holds it.
inline QString noteFileName(NoteNumber number) { return QString::number(number); }

inline const QString kUntitledNote = QStringLiteral("Untitled Note");
inline const QString kNoTime = QStringLiteral("No Time");

struct NoteRow
{
    enum Column { Name = 0, NoteNumber = 1, Category = 2, Caret = 3, DateCreated = 4, AlarmTime = 5, DateSortKey = 9 };
    // The legacy layout used while converting older versions' notes.
    enum LegacyColumn { LegacyName = 1, LegacyRtf = 2, LegacyCategory = 6, LegacyCaret = 7, LegacyNoteNumber = 8 };

    NoteCells cell;

    QString &name() { return cell[Name]; }
    const QString &name() const { return cell[Name]; }
    QString &noteNumber() { return cell[NoteNumber]; }
    const QString &noteNumber() const { return cell[NoteNumber]; }
    QString &category() { return cell[Category]; }
    const QString &category() const { return cell[Category]; }
    QString &caret() { return cell[Caret]; }
    const QString &caret() const { return cell[Caret]; }
    QString &dateCreated() { return cell[DateCreated]; }
    const QString &dateCreated() const { return cell[DateCreated]; }
    QString &alarmTime() { return cell[AlarmTime]; }
    const QString &alarmTime() const { return cell[AlarmTime]; }
    QString &dateSortKey() { return cell[DateSortKey]; }
    const QString &dateSortKey() const { return cell[DateSortKey]; }

    friend bool operator==(const NoteRow &a, const NoteRow &b) { return a.cell == b.cell; }
};

} // namespace store
