/*
 * Converts the notes of older versions on first start. convertOlderNotes stops at once if the
 * folder already holds body files of our own. Otherwise it reads the legacy notes from the first
 * source that yields any and writes each note's body file under a fresh number. It returns the
 * rows for the note index, which convertedWithoutIndexMessage lists for the user when the index
 * cannot be saved.
 */
#include "interchange/OlderNotesConversion.h"

#include "interchange/LegacyNotes.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace interchange {

namespace {

// Returns the first non-empty result in turn; a missing folder gives none. The notice is shown
// whenever the saved-notes file exists, even when a later source supplies the notes.
QList<LegacyNote> readOlderNotes(const QString &folder, const QString &today,
                                 const std::function<void(const QString &)> &message)
{
    if (!QFileInfo(folder).isDir())
        return {};
    const QDir dir(folder);
    const QString saved = dir.filePath(kLegacySavedNotesFileName);
    if (QFileInfo::exists(saved)) {
        if (message)
            message(kLegacyImportMessage);
        if (const auto fork = openResourceFork(saved)) {
            QList<LegacyNote> notes = readLegacySavedNotes(*fork, today);
            if (!notes.isEmpty())
                return notes;
        }
    }
    if (const auto fork = openResourceFork(dir.filePath(kLegacyNotesFileName))) {
        QList<LegacyNote> notes = readLegacyNotesFile(*fork, today);
        if (!notes.isEmpty())
            return notes;
    }
    return readLegacyNoteFiles(folder, today);
}

} // namespace

std::vector<store::NoteRow> convertOlderNotes(const QString &noteFolder, const QString &todayLongDate,
                                              const std::function<void(const QString &)> &message,
                                              const QString &editorFont)
{
    std::vector<store::NoteRow> rows;
    const QStringList names =
        QDir(noteFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // One readable body file under a usable number means an earlier run converted already, and
    // returning no rows keeps the notes from being written twice.
    for (const QString &name : names)
        if (store::isUsableNoteNumber(name) && store::readOwnNoteBodyFile(QDir(noteFolder).filePath(name)))
            return rows; // converted before
    const QList<LegacyNote> notes = readOlderNotes(noteFolder, todayLongDate, message);
    if (notes.isEmpty())
        return rows;

    // The lowest free numbers in turn.
    QSet<QString> taken(names.cbegin(), names.cend());
    store::NoteNumber next = 1;
    rows.reserve(size_t(notes.size()));
    for (const LegacyNote &note : notes) {
        while (taken.contains(store::noteFileName(next)))
            ++next;
        const QString number = store::noteFileName(next);
        taken.insert(number);
        store::StyledText runs = note.runs;
        // Runs without a font get the editor font before the body file is written.
        for (store::StyleRun &run : runs)
            if (run.font.isEmpty())
                run.font = editorFont;
        store::writeNoteBodyFile(number, runs);

        store::NoteRow row;
        // The note number cell ties the row to the body file just written.
        row.cell[store::NoteRow::LegacyName] = note.name;
        row.cell[store::NoteRow::DateCreated] = note.dateCreated;
        row.cell[store::NoteRow::AlarmTime] = note.alarmTime;
        row.cell[store::NoteRow::LegacyCategory] = note.category;
        row.cell[store::NoteRow::LegacyCaret] = note.caretPosition;
        row.cell[store::NoteRow::LegacyNoteNumber] = number;
        rows.push_back(std::move(row));
    }
    return rows;
}

QString convertedWithoutIndexMessage(const std::vector<store::NoteRow> &rows)
{
    QString text = QStringLiteral("The notes of an older version were converted, but the note list could not be "
                                  "saved; they will not be converted again. Their texts are kept in these files "
                                  "of the note folder:");
    // One line per row, "number: name", after the opening sentence.
    for (const store::NoteRow &row : rows)
        text += QLatin1Char('\n') + row.noteNumber() + QStringLiteral(": ") + row.name();
    return text;
}

} // namespace interchange
