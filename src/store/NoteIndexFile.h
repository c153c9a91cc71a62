// The note index file: every note row's name, number, category, caret,
// date created and alarm time, in list order, as a property list in the
// Preferences folder, through the settings store. The notes' texts are in
// their note body files.
#pragma once

#include "store/NoteRow.h"
#include "store/XMLPreferences.h"

#include <functional>
#include <vector>

namespace store {

inline const QString kNoteIndexFileName = QStringLiteral("com.varnholt.tessaline-note-data.plist");

bool noteIndexFileExists();

// Writes the rows, in the current layout or (while converting older versions'
// notes) in the legacy one. Keys the file already holds and the rows do not
// set, such as those of a longer earlier list, stay. False when the file
// could not be saved.
bool writeNoteIndexFile(XMLPreferences &prefs, const std::vector<NoteRow> &rows, bool legacyLayout);

// The rows of the note index file, each missing key given its default.
std::vector<NoteRow> readNoteIndexFile(XMLPreferences &prefs);

// Converts older versions' notes when there is no note index file. It returns
// their rows in the legacy layout, each note's body file already written
// under the number in its legacy number cell, or no rows when there is
// nothing to convert.
using OlderNotesConversion = std::function<std::vector<NoteRow>()>;

struct NoteListLoad
{
    std::vector<NoteRow> rows;
    // The list was empty and got one new "Untitled Note" row: the caller
    // applies the default style and opens row 0 without saving.
    bool blankNoteAdded = false;
};

// Fills the note list at start-up: from the note index file when there is
// one; else from older versions' notes (written to a new note index file and
// read back); else one blank note.
NoteListLoad loadNoteList(XMLPreferences &prefs, const OlderNotesConversion &convertOlderNotes = {});

// A new row numbered with the lowest free note number, dated today.
NoteRow newBlankNoteRow();

} // namespace store
