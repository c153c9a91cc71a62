// One note of the note list, every field held as text the way the list keeps
// it: cells 0 to 9, of which 0-5 and 9 are in use (6-8 only while older
// versions' notes are converted).
#pragma once

#include <QString>
#include <array>

namespace store {

inline const QString kUntitledNote = QStringLiteral("Untitled Note");
inline const QString kNoTime = QStringLiteral("No Time");

struct NoteRow
{
    enum Column { Name = 0, NoteNumber = 1, Category = 2, Caret = 3, DateCreated = 4, AlarmTime = 5, DateSortKey = 9 };
    // The legacy layout used while converting older versions' notes.
    enum LegacyColumn { LegacyName = 1, LegacyRtf = 2, LegacyCategory = 6, LegacyCaret = 7, LegacyNoteNumber = 8 };

    std::array<QString, 10> cell;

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
