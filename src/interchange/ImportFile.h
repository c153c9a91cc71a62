// Any file handed to the program as a new note: what kind of content it
// holds and that content, read from a regular file of sane size only (a FIFO
// or a device would block the reader).
#pragma once

#include "platform/AtomicFile.h"
#include "store/NoteLimits.h"
#include "store/StyleRun.h"

#include <QString>
#include <optional>

namespace interchange {

enum class ImportKind {
    LegacySavedNotes, // an older version's saved-notes file ("pref/tsln"): all its notes
    NoteBodyFile,     // one of our own note body files ("TSLN/NOTEDATA")
    VNote,            // a name ending in ".vnt"
    Rtf,              // Mac type "R*ch" or a name ending in ".rtf"
    Text,             // anything else, read as text
};

// The largest file taken as a new note; a notes user never meets it.
inline constexpr qint64 kMaxImportSize = qint64(16) * 1024 * 1024;

// The first kind that matches, in the order above (names compared without
// regard to case).
ImportKind importKindOf(const QString &path);

// The imported content: styled runs for note body files and RTF (fonts as
// stored, not mapped), plain text for vNote (decoded) and text files. Nothing
// when the file cannot be read (no regular file, larger than kMaxImportSize,
// or unreadable), and `why` then tells which; a damaged note body file gives
// no runs. A content beyond what a note may hold is read no further than
// needed to tell (`exceeded` says which limit) and gives neither runs nor text.
struct ImportedContent
{
    bool styled = false;
    store::StyledText runs; // when styled
    QString text;           // when not styled
    store::NoteLimit exceeded = store::NoteLimit::None;
};
std::optional<ImportedContent> readImportedContent(const QString &path, ImportKind kind,
                                                   platform::ReadStatus *why = nullptr);

// What the user is told of a file not imported because its content goes
// beyond `limit`.
QString importTooLargeMessage(const QString &fileName, store::NoteLimit limit);

// A note name as the note index can hold it: characters XML 1.0 cannot
// carry (control characters other than tab, line feed and carriage return,
// lone surrogates, U+FFFE and U+FFFF) are left out.
QString xmlSafeNoteName(const QString &name);

} // namespace interchange

namespace interchange {

// The name an export proposes: the note's name and the extension, the name
// unchanged but for a "/" (which would point into another folder), written
// as "-", NUL, left out, and other control characters (carriage returns, line
// feeds, tabs), written as spaces.
QString exportFileName(const QString &noteName, const QString &extension);

} // namespace interchange
