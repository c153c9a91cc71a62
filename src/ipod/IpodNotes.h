// The Notes folder of an iPod: which files it lists, copying a note to it
// (whole, with its styles, or as a folder of plain part files), reading a
// note file back, and deleting one with the folders it leaves empty. The
// volume takes no extended attributes, so a file's type code and its
// resource fork, which holds its styles, live in its "._name" companion: the
// listing skips companions and a delete removes them with their file.
// Every path handed in from outside is checked to lie inside the Notes folder.
#pragma once

#include "store/NoteLimits.h"

#include "store/StyleRun.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ipod {

inline const QString kNotesFolderName = QStringLiteral("Notes");
// The type and creator the copies carry: plain text, as a Mac's text editor writes it.
inline const QByteArray kNoteFileType = QByteArrayLiteral("TEXT");
inline const QByteArray kNoteFileCreator = QByteArrayLiteral("ttxt");

struct IpodNoteFile
{
    QString name; // the file's name
    QString path; // its absolute path
};

// The Notes folder of the volume at `volumeRoot`, created when missing.
// Empty when there is none to be had (an item that is no folder, or a link,
// stands in its place, or it cannot be created).
QString notesFolder(const QString &volumeRoot);

// The files of Mac type "text" (case ignored) directly in `notes`, then those
// directly in each of its subfolders, subfolder by subfolder. Companions,
// links and anything deeper are not listed. The type comes from the file's
// extended attribute, else from its companion, which is read only when it
// is a regular file within platform::kMaxAppleDoubleSize.
QList<IpodNoteFile> listNoteFiles(const QString &notes);

// True when `path` names a file (not a link, not a companion) directly in
// `notes` or directly in one of its subfolders.
bool isNoteFilePath(const QString &path, const QString &notes);

// The text of a note file on the iPod (UTF-8, else Mac OS Roman), or nothing when
// it cannot be read (not a regular file, far too large, unreadable).
std::optional<QString> readNoteFile(const QString &path);

struct NoteFileContent
{
    QString text;
    // Its styles (store/MacStyles.h), the runs' texts joining into `text`;
    // none when the file carries none, or damaged ones.
    store::StyledText runs;
};
// A note file's text and styles, refusing a file beyond what a note may hold
// (store/NoteLimits.h) before reading it whole where its size tells: nothing
// then, and `exceeded` says which limit.
std::optional<NoteFileContent> readStyledNoteFile(const QString &path, store::NoteLimit &exceeded);

// The text of a note's styled text, its runs joined.
QString textOfRuns(const store::StyledText &runs);

struct CopyResult
{
    bool ok = false;
    QString name;          // the file (or part folder) name used
    QStringList written;   // the files written, in order
    // Of a failed copy: what it wrote that could not be removed again (the
    // volume went read-only or away), files, companions and the part folder.
    QStringList leftBehind;
};

// Copies a note into `notes` under its sanitised, unique name: one file with
// the note's styles, or for a text over kPartLength characters a folder of
// that name holding its part files, plain text. Never writes over an item; on
// a failure what was written of it is removed again, as far as the volume
// lets it.
CopyResult copyNoteToFolder(const QString &notes, const QString &noteName, const store::StyledText &runs);

// Writes a new note file (never over an existing item, nor where an item
// stands in its companion's place) with its type code and no styles. False
// when either could not be written; what was written is then removed again,
// and what could not be is added to `leftBehind` when given.
bool writeNoteFile(const QString &path, const QString &text, QStringList *leftBehind = nullptr);
// The same for a note's styled text: its text, with its styles in the resource fork.
bool writeStyledNoteFile(const QString &path, const store::StyledText &runs, QStringList *leftBehind = nullptr);

// Deletes a listed note file and its companion. False when the file stays.
bool deleteNoteFile(const QString &path, const QString &notes);

// Removes the direct subfolders of `notes` that hold nothing, or nothing but
// companions whose files are gone (those go with them).
void removeEmptySubfolders(const QString &notes);

} // namespace ipod
