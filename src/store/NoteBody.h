// Note body files: one binary file per note in the note folder, named by the
// note's number and holding its style runs back to back (no header). The same
// records make up the undo level files, so the codec works on plain bytes and
// needs no application object.
#pragma once

#include "store/NoteLimits.h"
#include "store/NoteRow.h"
#include "store/StyleRun.h"
#include "store/StoredFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace store {

inline const QString kNoteFolderName = QStringLiteral("Tessaline Files");

// Record layout (offsets from the record start, integers big-endian):
//   0 bold, 1 italic, 2 underline (1 or 0), 3 size (int16),
//   5 colour (4 bytes: 0, red, green, blue), 9 font name length F (int32),
//   13 font name (UTF-8), 13+F NUL, 14+F run text (UTF-8), then a NUL.
inline constexpr int kRecordOverhead = 15;

// The bytes of a note body file. A NUL inside a run's text cannot be stored
// (it ends the text), so it is left out.
QByteArray encodeNoteBody(const StyledText &runs);

// The text of a run's (or a font name's) UTF-8 bytes, every character as it
// stands: unlike QString::fromUtf8, a byte order mark at the start is kept.
// Bytes that are no UTF-8 read as U+FFFD.
QString textFromUtf8(QByteArrayView utf8);

// The runs of a note body file, or nothing when the data is damaged: a field,
// the font name or the text's terminating NUL beyond the end of the data, or a
// negative font name length. Font names come back as stored (not mapped).
// `encodesBack`, when given, tells whether encodeNoteBody() of the runs gives
// exactly `bytes` again (it may say no where it would).
std::optional<StyledText> decodeNoteBody(QByteArrayView bytes, bool *encodesBack = nullptr);
// The same runs, each text converted by textFromUtf8 on its own: the plain
// decoder that decodeNoteBody() must always agree with.
std::optional<StyledText> decodeNoteBodyRunByRun(QByteArrayView bytes);

// "Tessaline Files" in the Preferences folder, created when missing.
QString noteFolder();
// The path of the note body file `name` in the note folder; empty when `name`
// is not a plain file name (the name may come from the note index file).
QString noteBodyPath(const QString &name);
// `name` is a plain file name, one noteBodyPath() gives a path for; nothing
// on disk is looked at.
bool isNoteBodyName(const QString &name);

// The lowest note number (as decimal text) whose name no item in the note
// folder carries. It reserves nothing: a number counts as taken once its file
// exists.
QString assignNewFileName();
// The same, also passing over the numbers that `rows` hold, whose files may
// not exist yet: a new note never shares a file with a listed one.
QString assignNewFileName(const std::vector<NoteRow> &rows);
QString assignNewFileName(const QSet<QString> &numbersInUse);

// Hands out the lowest free note numbers one after another, for work that
// makes many notes at once: the note folder is listed once, not for every
// number. Meanwhile only the numbers it hands out may become taken.
class NoteNumbers
{
public:
    explicit NoteNumbers(const std::vector<NoteRow> &rows);
    QString take();

private:
    QSet<NoteNumber> m_taken;
    NoteNumber m_next = 1;
};

// Writes the runs as the note body file `name`, replacing it whole and
// atomically, and gives it the note body file's Mac codes. A symbolic link in
// its place (or its companion's) is replaced, never written through. False
// when the file could not be written; the old file is then untouched.
bool writeNoteBodyFile(const QString &name, const StyledText &runs, QString *error = nullptr);
// The same with the bytes encodeNoteBody() made of the runs.
// `keptAs` gets where the note-folder file that a link in the note's place
// pointed to was kept, when it was; when it names a copy already, what lies
// in the note's place was kept there, and is not kept again.
bool writeNoteBodyBytes(const QString &name, const QByteArray &encoded, QString *error = nullptr,
                        QString *keptAs = nullptr);
// The same, keeping another program's version of the file (store::write):
// `known` is the version of it this run last read or wrote.
StoredWrite writeNoteBody(const QString &name, const QByteArray &encoded, const std::optional<KnownVersion> &known,
                          QString *error = nullptr, QString *keptAs = nullptr);

// Hands the written file its Mac type "TsND" and creator "TSLN".
bool applyNoteBodyMacCodes(const QString &path);

enum class NoteBodyStatus {
    Loaded,     // read (an empty file gives no runs)
    Missing,    // no item of that name: the editor is emptied silently
    Damaged,    // not a note body (bad records, not a regular file, a symbolic
                // link, far too large): the editor is emptied and the
                // user told the file is kept as it is
    Unreadable, // a folder, or a file that could not be read
    TooLarge,   // more than a note may hold (NoteLimits.h): not decoded, the
                // editor emptied and the user told; the file stays as it is
};

struct NoteBodyLoad
{
    NoteBodyStatus status = NoteBodyStatus::Missing;
    StyledText runs; // font names mapped through the Font menu's tags
    NoteLimit limit = NoteLimit::None; // the limit a TooLarge note goes beyond
    // The file's bytes when encodeNoteBody(runs) gives exactly them (no font
    // name mapped to another); empty otherwise.
    QByteArray bytes;
    // The file's bytes as read, whenever it was read and decoded, and which
    // file they were read from.
    QByteArray fileBytes;
    std::optional<platform::FileIdentity> file;
    // How the read of the file went (a Damaged note may have been read).
    StoredFileStatus read = StoredFileStatus::Missing;
    bool failed() const
    {
        return status == NoteBodyStatus::Damaged || status == NoteBodyStatus::Unreadable
               || status == NoteBodyStatus::TooLarge;
    }
};

// Whether a file beyond what a note may hold is decoded all the same: for
// what goes out of the program (an export, a mail), never into the editor.
enum class BeyondLimits { Refused, Decoded };
// The largest file decoded beyond the limits. A note at the limits takes at
// most about 52 MB (16 MB of text at three bytes a character, 100,000 runs);
// the decoded runs of a larger file of short runs would take gigabytes.
inline constexpr qint64 kMaxDecodedBeyondLimits = qint64(64) * 1024 * 1024;

// Reads the note body file `name` from the note folder. A file beyond what a
// note may hold is TooLarge and not decoded; with BeyondLimits::Decoded it is
// Loaded, `limit` saying which limit it goes beyond, unless it is larger than
// kMaxDecodedBeyondLimits (then it is Damaged, its read TooLarge).
NoteBodyLoad readNoteBodyFile(const QString &name, const FontTags &fonts,
                              BeyondLimits beyond = BeyondLimits::Refused);

// The runs of the file at `path` when it is a note body file of our own: a
// regular file (not a link) whose records read without damage, carrying our
// type code "TsND" where it carries any. Nothing otherwise: an older
// version's note file named like a note number is none of ours.
std::optional<StyledText> readOwnNoteBodyFile(const QString &path);

// What the user is told when the open note is beyond `limit`.
QString noteTooLargeMessage(NoteLimit limit);

enum class NoteBodySave {
    Written,
    Refused, // the open note's file failed to load and nothing was typed: left alone
    Failed,  // could not be written (or its damaged copy could not be kept)
};

// Keeps the open note's body file safe when it failed to load: the emptied
// editor is not saved over it unless the user typed into the note, and before
// it is overwritten the damaged file is kept beside it as "N.damaged", or
// "N.damaged-2" and so on when that is taken (moved there when it is no
// regular file or too large to copy). A save whose write failed after the
// copy was made leaves the copy for the next save, which makes no second one
// of the same bytes.
class NoteBodyGuard
{
public:
    // Reads the note and remembers how the load went.
    NoteBodyLoad open(const QString &name, const FontTags &fonts);
    // The user changed the open note's text.
    void noteEdited() { m_edited = true; }
    // Saves the runs as the note body file `name`.
    NoteBodySave save(const QString &name, const StyledText &runs);
    // The same with the bytes encodeNoteBody() made of the runs: allow(),
    // write() and written() in one.
    NoteBodySave saveBytes(const QString &name, const QByteArray &encoded);

    // What a save of note `name` may do, as the guard says where it lives;
    // the write itself may then run on any thread.
    struct Write
    {
        QString name;
        bool refused = false;       // nothing may be written
        bool keepDamaged = false;   // the damaged file is kept first
        QString keptBefore;         // ...unless it still holds what an earlier save kept here
    };
    Write allow(const QString &name) const;
    // Writes `encoded` as `write` allows (on any thread). `keptCopy` gets
    // where the damaged file, or the file a link in its place pointed to,
    // was kept. With `known`, the version of the file the open note last
    // read or wrote, another program's version is kept (writeNoteBody);
    // `done`, when given, gets what the write did.
    static NoteBodySave write(const Write &write, const QByteArray &encoded, QString *keptCopy,
                              const std::optional<KnownVersion> &known = std::nullopt, StoredWrite *done = nullptr);
    // Takes in how a write it allowed went, and where it kept the damaged file.
    void written(const Write &write, NoteBodySave result, const QString &keptCopy);

    bool openNoteFailedToLoad() const { return m_failed; }
    // The open note's file could not be read, or is beyond the limits: no
    // save of the open note writes it.
    bool openNoteLocked() const { return m_failed && m_locked; }

private:
    QString m_name;
    bool m_failed = false;
    bool m_locked = false;
    bool m_edited = false;
    QString m_keptCopy; // the damaged file's copy, made by a save whose write failed
};

} // namespace store
