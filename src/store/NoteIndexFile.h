// The note index file: every note row's name, number, category, caret,
// date created and alarm time, in list order, as a property list in the
// Preferences folder, through the settings store. The notes' texts are in
// their note body files.
#pragma once

#include "store/NoteRow.h"
#include "store/StoredFile.h"
#include "store/XMLPreferences.h"

#include <functional>
#include <optional>
#include <vector>

namespace store {

inline const QString kNoteIndexFileName = QStringLiteral("com.varnholt.tessaline-note-data.plist");

bool noteIndexFileExists();

// Writes the rows, in the current layout or (while converting older versions'
// notes) in the legacy one. Keys the file already holds and the rows do not
// set, such as those of a longer earlier list, stay. False when the file
// could not be saved.
//
// Other programs (sync and backup tools) write the file too. With `known`,
// the version of the file this run last read or wrote: a version another
// program put there is kept beside it (store::write; where, into
// `otherVersionKept`), whether it came before the write began or while the
// rows were built and written; one found before the write began is not
// merged either: the rows then go over what `known` holds, none of the other
// program's keys with them. A version that could not be kept is not written
// over (false, the failed save told). `known` is then what the file holds:
// the rows written, or, when the write failed, what it held before.
bool writeNoteIndexFile(XMLPreferences &prefs, const std::vector<NoteRow> &rows, bool legacyLayout,
                        std::optional<KnownVersion> *known = nullptr, QString *otherVersionKept = nullptr);

// What a note index file holds: the rows of notes 1 to "NumberOfNotes", as
// the list reads them, and what tells whether that count can be trusted.
struct NoteIndexRead
{
    // Notes 1 to the count, each missing key given its default. A
    // "NoteFileName" stored as an integer reads as its decimal text.
    std::vector<NoteRow> rows;
    // Those of `rows` (by index) of which the file holds no key at all: a
    // count above the notes the file holds.
    std::vector<size_t> keyless;
    // The notes the file holds above the count, by note number, each
    // missing key given its default. Mostly what a longer list left behind.
    std::vector<NoteRow> above;
    // The count is of another type, negative or stored twice.
    bool countDamaged = false;

    friend bool operator==(const NoteIndexRead &, const NoteIndexRead &) = default;
};

// The rows of the note index file, each missing key given its default.
std::vector<NoteRow> readNoteIndexFile(XMLPreferences &prefs);
// The same, with the notes above the count and the state of the count;
// `file`, when given, gets the version of the file read (nothing there:
// none was).
NoteIndexRead readNoteIndex(XMLPreferences &prefs, KnownVersion *file = nullptr);

// What a note index text holds, read in one pass without building its
// dictionary, when the text has the plain shape our writer gives it; null
// when the whole dictionary is needed to tell (readNoteIndexFile then reads
// it through the settings store). `today` is the date a row without one gets.
std::optional<NoteIndexRead> readNoteIndexText(QByteArrayView text, const QString &today);

// The same read in up to `pieces` pieces at once, each on a thread of its
// own, as readNoteIndexText reads a large text. In our writer's layout (the
// count first), once the count is read, the pieces start at notes' names,
// each given the notes up to the next one's first; in any other order (the
// keys sorted, the count last) the pieces start at keys, each holding what
// it reads until all are joined in the file's order. Null when any piece
// gives up (in our layout also at a note's key outside its piece); what it
// answers is always what readNoteIndexText answers.
std::optional<NoteIndexRead> readNoteIndexTextInPieces(QByteArrayView text, const QString &today, int pieces);

// What the values of a loaded note index hold, as readNoteIndex reads them
// (a value of another type reads as the key's default), without the store's
// messages. A count stored twice shows only in the text.
NoteIndexRead noteRowsOf(const PlistDict &values, const QString &today);

// Converts older versions' notes when there is no note index file. It returns
// their rows in the legacy layout, each note's body file already written
// under the number in its legacy number cell, or no rows when there is
// nothing to convert.
using OlderNotesConversion = std::function<std::vector<NoteRow>()>;

// Shown once at start-up when some rows' note numbers had to be replaced.
inline const QString kNoteNumbersRepairedMessage =
    QStringLiteral("Some notes in the note list had damaged file numbers and were given new ones. "
                   "Their text was kept where it could be found.");

// A note number the program can keep using as it stands: plain decimal
// digits without a leading zero, at most nine of them, so it fits an int
// with room to spare and names one file, the same for reading and writing.
bool isUsableNoteNumber(const QString &number);

// Makes every row's note number usable and its own. A row whose number is
// not usable, or names the same file as an earlier row, gets a fresh number
// from assignNewFileName (passing over the numbers rows hold); its new body
// file holds a copy of the old file when that is a regular file lying in the
// note folder, else it is empty. The old file stays as it was, and no file
// another row names is ever written. True when any row was changed.
bool repairNoteNumbers(std::vector<NoteRow> &rows);

// The note numbers of the regular files in the note folder `folder`,
// ascending, each in 32 bits (a usable number fits). Links, folders, FIFOs and devices are left out, and so are
// companions, kept damaged copies and temporaries, whose names are no note
// numbers. One pass over the folder's entries, with no look-up per file
// where the file system gives the entries' types.
std::vector<quint32> noteFilesInFolder(const QString &folder);

// Shown once at start-up when notes on disk were missing from the note list
// and were listed again.
QString notesFoundAgainMessage(int count);

struct NoteListLoad
{
    std::vector<NoteRow> rows;
    // The list was empty and got one new "Untitled Note" row: the caller
    // applies the default style and opens row 0 without saving.
    bool blankNoteAdded = false;
    // Some rows got new note numbers (repairNoteNumbers) and the note index
    // file was rewritten with them: the caller shows
    // kNoteNumbersRepairedMessage once.
    bool numbersRepaired = false;
    // Older versions' notes were converted but the note index file could not
    // be written: the rows are used as they are, and the caller tells the
    // user once which notes were converted into which files.
    bool convertedWithoutIndex = false;
    // Notes on disk that no row of the note index listed and that were
    // listed again: the caller shows notesFoundAgainMessage once.
    int notesFoundAgain = 0;
    // The note index file does not hold the rows (a mended list could not
    // be written): the next change of the list writes it.
    bool indexOutOfDate = false;
    // The version of the note index file last read or written here (none
    // there: there was no file).
    KnownVersion index;
};

// Fills the note list at start-up: from the note index file when there is
// one; else from older versions' notes (written to a new note index file and
// read back); else one blank note. Rows whose numbers are not usable are
// repaired.
//
// No note on disk is left out. A count that is of another type, negative,
// stored twice or above the notes the file holds is damage: the store
// reports it and keeps a ".damaged" copy of the file (keepDamagedFile), and
// the notes the file holds are read, those above the count too when they
// name a note body file that no counted row names. Keys above a sound count
// are no damage: the writer leaves those of a longer list, and the reader
// passes over them. Note body files that no row names at all (NoteBody.h,
// readOwnNoteBodyFile), such as a deleted note's restored from the Trash,
// follow the rows, in note-number order, named after the start of their
// text and dated by the file. Older versions' notes are not converted while the folder holds note
// body files, and no blank note is made then. A list so mended is written to
// the note index at once.
NoteListLoad loadNoteList(XMLPreferences &prefs, const OlderNotesConversion &convertOlderNotes = {});

// A new row numbered with the lowest free note number, dated today.
NoteRow newBlankNoteRow();

} // namespace store
