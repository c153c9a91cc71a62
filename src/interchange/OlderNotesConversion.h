// The first start's conversion of the notes older versions left in the note
// folder: the saved-notes file, else the notes file, else the single note
// files. Each note gets its body file under the lowest free note number at
// once, and its row comes back in the legacy layout for the note index. The
// older files are only read.
#pragma once

#include "store/NoteRow.h"

#include <QString>
#include <functional>
#include <vector>

namespace interchange {

// `noteFolder` is the note folder (it may not exist); `todayLongDate` the
// date given to notes that carry none; `message` shows the saved-notes
// file's notice (once, when that file exists). No rows when there is nothing
// to convert, and none when the folder already holds note body files of our
// own (an older version's file named like a note number is none): an
// earlier conversion whose note index could not be written made them, and
// converting again would only add copies.
// Runs that name no font (an RTF text without a font table, a note of the
// notes file) are written in `editorFont`, the font the editor shows them in.
std::vector<store::NoteRow> convertOlderNotes(const QString &noteFolder, const QString &todayLongDate,
                                              const std::function<void(const QString &)> &message,
                                              const QString &editorFont);

// What the user is told once when converted notes could not be entered in
// the note index file: which note went into which body file (`rows` in the
// current layout).
QString convertedWithoutIndexMessage(const std::vector<store::NoteRow> &rows);

} // namespace interchange
