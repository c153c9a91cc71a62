// Rules over the note rows that need no window: finding a note's row by its
// number, finding a just-added row again after a re-sort, and the name a note
// takes from the start of its text.
#pragma once

#include "store/NoteRow.h"

#include <QString>
#include <optional>
#include <vector>

namespace store {

// The note number a row holds: its number cell read as a number, made an
// integer (0 for an empty cell, or one beyond what a NoteNumber holds). Rows
// as loadNoteList gives them hold only usable numbers (isUsableNoteNumber),
// whose cell is exactly noteFileName() of the number.
NoteNumber noteNumberOf(const NoteRow &row);

// The first row whose note number equals `number`, or nothing.
std::optional<size_t> findNoteRow(const std::vector<NoteRow> &rows, NoteNumber number);

// After a re-sort, the row that was just added under `name`: the first row so
// named (case ignored) whose note number cell is still empty, else the last
// row. -1 for an empty list.
int findJustAddedRow(const std::vector<NoteRow> &rows, const QString &name = kUntitledNote);

// The longest a name taken from a note's text may be, in UTF-8 bytes.
inline constexpr int kAbbreviatedNameBytes = 40;

// The name a note takes from its text when abbreviated names are on: the
// first 40 bytes of the text in UTF-8, cut back to the last whole character
// so the name stays valid UTF-8; "Untitled Note" when that is empty. Blanks,
// tabs and carriage returns stay as they are.
QString abbreviatedNoteName(const QString &text);

// The name with what the note index (XML) cannot hold left out: control
// characters other than tab, line feed and carriage return, lone surrogates
// and U+FFFE, U+FFFF.
QString xmlSafeNoteName(const QString &name);

} // namespace store
