// Readers of the notes older versions kept in the note folder, each note's
// values in "STR " resources: the saved-notes file, the notes file (plain
// text beside classic style data) and single note files (a styled text file
// whose name resource names the note). They only read; the files stay as
// they are.
#pragma once

#include "interchange/ResourceFork.h"
#include "store/NoteLimits.h"
#include "store/StyleRun.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace interchange {

inline const QString kLegacySavedNotesFileName = QStringLiteral("Tessaline Saved Notes");
inline const QString kLegacyNotesFileName = QStringLiteral("Tessaline Notes");
inline const QString kLegacyImportMessage =
    QStringLiteral("Tessaline is importing notes from previous versions. This process may take a few minutes.");
inline const QString kUntitledNoteName = QStringLiteral("Untitled Note");
inline const QString kNoAlarmText = QStringLiteral("No Time");

// One note of an older store, in the fields of its legacy note row.
struct LegacyNote
{
    QString name;
    store::StyledText runs;
    QString dateCreated; // today's long date when the store gives none
    QString alarmTime;   // "No Time" when the store gives none
    QString category;
    QString caretPosition;
    // The limit its text goes beyond; the note then comes without its text.
    store::NoteLimit textBeyond = store::NoteLimit::None;
};

// How many notes a fork of `resourceCount` "STR " resources holds at
// `perNote` resources a note: (count + 1) / perNote, the fraction dropped.
int legacyNoteCount(int resourceCount, int perNote);

// The notes of a saved-notes file (also the user-chosen older files of
// type "pref/tsln"): six resources a note, texts as UTF-8, the note's text
// as RTF.
QList<LegacyNote> readLegacySavedNotes(const platform::ResourceFork &fork, const QString &todayLongDate);
// Note `index` of such a file alone, its text read no further than a note may
// hold.
LegacyNote readLegacySavedNote(const platform::ResourceFork &fork, int index, const QString &todayLongDate);
int legacySavedNoteCount(const platform::ResourceFork &fork);

// The most notes taken from one older saved-notes file; a file of more is
// not imported (its format holds at most 10,922).
inline constexpr int kMaxNotesPerOlderFile = 10000;
QString tooManyOlderNotesMessage(const QString &fileName, int notes);

// The notes of the notes file: seven, six or four resources a note (decided
// by the first note's caret and alarm resources), texts in Mac OS Roman,
// the note's text plain with its classic style data beside it.
int legacyNotesPerNote(const platform::ResourceFork &fork);
QList<LegacyNote> readLegacyNotesFile(const platform::ResourceFork &fork, const QString &todayLongDate);

// The Mac file type of a file as far as it reached Linux: an extended
// attribute or a companion beside it, else the Finder info of a "__MACOSX"
// companion. Empty when none is found.
QByteArray legacyMacType(const QString &path);

// A single older note file: a file of Mac type "text" (case ignored) with a
// resource fork; its data is the note's plain text in Mac OS Roman, styled by
// the "styl" resource 128, and "STR " resource 2000 names it ("Untitled
// Note" when empty). Nothing for any other file.
std::optional<LegacyNote> readLegacyNoteFile(const QString &path, const QString &todayLongDate);

// Every older note file in `folder`, in the order of their names.
QList<LegacyNote> readLegacyNoteFiles(const QString &folder, const QString &todayLongDate);

} // namespace interchange
