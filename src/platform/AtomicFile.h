// Whole-file reads and atomic writes.
//
// Every file the program reads goes through readRegularFile (or
// MappedRegularFile, which opens it the same way): only a regular file within
// a size limit is read, so a FIFO, a device or a huge file put where a file
// is expected can neither hang the program nor exhaust its memory.
//
// Every file the program writes goes through writeFileAtomically,
// replaceFileAtomically, exchangeFileAtomically or
// replaceScratchFileAtomically (a copy it keeps, through writeKeptCopy): a
// crash or a full disk leaves the previous file whole, never a truncated
// one.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

// No file the program keeps or is handed comes anywhere near this size.
inline constexpr qint64 kMaxReadSize = qint64(256) * 1024 * 1024;

// The size above which a file is refused: kMaxReadSize unless a test lowered
// it (0 restores it). A reader's own smaller limit still holds.
qint64 readSizeLimit();
void setReadSizeLimitForTesting(qint64 bytes);

enum class ReadStatus {
    Read,       // a regular file, read whole
    Missing,    // nothing at the path
    NotRegular, // a folder, FIFO, socket or device (also through a link)
    Link,       // a symbolic link, where links are refused
    TooLarge,   // a regular file above the size limit
    Failed,     // could not be opened or read
};

// Whether a symbolic link at the path itself is followed. Files the program
// keeps in its own folders refuse links: what a link points to is not theirs.
enum class Links { Follow, Refuse };

// Which file a path names and which version of it: the file system's numbers
// for it, its size and its times of change. Another file put in its place, or
// the file written again, has another identity.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// Whether two identities are of one version of one file: the same file, of
// the same size, last modified at the same moment. The time of change is
// left out: renaming a file changes it, so a file written and then renamed
// into its place is still the version written.
inline bool sameVersion(const FileIdentity &a, const FileIdentity &b)
{
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modifiedNs == b.modifiedNs;
}

struct FileBytes
{
    ReadStatus status = ReadStatus::Missing;
    QByteArray bytes;
    bool ok() const { return status == ReadStatus::Read; }
};

// Reads the file at `path` when it is a regular file of at most `maxSize`
// bytes (readSizeLimit() when 0, and never above it). Never opens a FIFO or a
// device, and never blocks on one put there after the check.
FileBytes readRegularFile(const QString &path, Links links = Links::Follow, qint64 maxSize = 0);

// The same read, for callers that want only the bytes.
inline std::optional<QByteArray> readWholeFile(const QString &path)
{
    FileBytes file = readRegularFile(path);
    if (!file.ok())
        return std::nullopt;
    return std::move(file.bytes);
}

// The identity of what `path` names; nullopt when nothing can be looked at
// there. With Links::Refuse a link there is nothing: only a regular file has
// an identity then.
std::optional<FileIdentity> fileIdentity(const QString &path, Links links = Links::Follow);

// readRegularFile(), also telling the identity of the file read, taken from
// the descriptor it is read through (when the read is ok()).
FileBytes readRegularFile(const QString &path, FileIdentity &identity, Links links = Links::Follow,
                          qint64 maxSize = 0);

// A file's bytes mapped into memory, read-only, while the object lives: for
// reading a large file once without copying it. The same checks as
// readRegularFile; a file that cannot be mapped is read instead.
class MappedRegularFile
{
public:
    explicit MappedRegularFile(const QString &path, Links links = Links::Follow);
    ~MappedRegularFile();
    MappedRegularFile(const MappedRegularFile &) = delete;
    MappedRegularFile &operator=(const MappedRegularFile &) = delete;

    ReadStatus status() const { return m_status; }
    bool ok() const { return m_status == ReadStatus::Read; }
    QByteArrayView bytes() const;
    // The identity of the file the bytes are of (when ok()).
    const FileIdentity &identity() const { return m_identity; }

private:
    ReadStatus m_status = ReadStatus::Missing;
    FileIdentity m_identity;
    void *m_map = nullptr;
    size_t m_length = 0;
    QByteArray m_read;
};

// Writes to a temporary file beside `path`, flushes it to disk and renames it
// over `path`; a symbolic link at `path` has its target replaced (a file the
// user chose to write, such as an export). Returns false (and leaves `path`
// untouched) on any failure.
bool writeFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);

// The same, but whatever is at `path` itself is replaced: a symbolic link
// there is replaced by the new file and what it points to is never written.
// The new file keeps the permissions of a regular file it replaces, where the
// file system keeps permissions (one that refuses to set them, as FUSE FAT
// drivers do, gives the file its own and the write goes on).
bool replaceFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);

// The same for a scratch file of ours that no later run reads (an undo
// level): the new file is for this user alone (mode 0600), and it is not
// flushed to the disk first, which only a file that must outlast a power
// failure needs. `written`, when given, receives the identity of the file
// put in place (the rename changes none of it but the change time).
bool replaceScratchFileAtomically(const QString &path, const QByteArray &data, QString *error = nullptr,
                                  FileIdentity *written = nullptr);
// A temporary of these two that could not be removed after a failed write
// (its folder made read-only meanwhile) is removed by the next write of
// either that succeeds.

// What becomes of the item an exchange took out of a file's place.
enum class Displaced {
    Remove,  // it goes: the version the writer knew, or nothing it keeps
    Gone,    // it was moved under a name of its own
    PutBack, // it could not be kept: it goes back in its place, and the write fails
};

// How exchangeFileAtomically treats what stands in the file's place.
struct Exchange
{
    // Handed what stood in the file's place when the new file went in (a
    // regular file, a link or another item; never a folder), under the
    // temporary's name, which no sweep of leftovers takes meanwhile. Nothing
    // set: it is removed.
    std::function<Displaced(const QString &displaced)> cameOut;
    // Where the file system refuses to exchange two files (network shares,
    // FAT and most FUSE file systems, old kernels): run once the new file is
    // written and flushed, just before the plain rename that replaces
    // whatever is there then. False stops the write.
    std::function<bool()> beforeRename;
};

// Writes as replaceFileAtomically does (flushed, a regular file's
// permissions kept, a link at `path` replaced and never written through),
// then puts the new file in place in one step that takes out whatever stood
// there (renameat2 with RENAME_EXCHANGE, or RENAME_NOREPLACE while nothing
// does), so that no version another program renames into place up to that
// moment is lost unseen: it comes out, and `exchange.cameOut` says what
// becomes of it. `written` gets the new file's identity, taken from the file
// itself before it went in place (a rename changes only its time of change).
// False (and `path` as it was) on any failure.
bool exchangeFileAtomically(const QString &path, const QByteArray &data, const Exchange &exchange,
                            FileIdentity *written, QString *error = nullptr);

// Makes every renameat2() of the writes above fail with `error` (an errno
// value; 0 lets them through again): tests stand in a file system that
// refuses to exchange two files or to rename without replacing.
void setExchangeRefusedForTesting(int error);

// The temporaries of the writes above are named after their file, with a mark no
// person gives a file of theirs: name + kTemporaryMark + kTemporaryLetters
// random ASCII letters ("17.~tessaline-bhjUTZqa"), in the same folder, so
// that the rename stays on one file system. Only names of this form are ever
// taken for leftovers: a file a person kept beside one of ours ("17.backup")
// is theirs.
inline constexpr char kTemporaryMark[] = ".~tessaline-";
inline constexpr int kTemporaryLetters = 8;

// The length of the name whose temporary the file name `name` (in the file
// system's encoding, `length` bytes) is; -1 when it is no such temporary.
qsizetype temporaryTargetLength(const char *name, size_t length);

// Removes the temporary at `path` that an earlier run's write left behind
// (a regular file named as above, never a link or folder so named), unless a write of this
// run is using that name just now: the writes above use their temporaries
// under names no sweep takes while the write lasts, on any thread. True when
// it was removed. One that cannot be removed now (its folder read-only) is
// removed by the next replace of those writes that succeeds.
bool removeLeftTemporary(const QString &path);

// Runs `hook` with the temporary's path just before each rename that puts a
// file written by the writes above in place (for exchangeFileAtomically,
// before the check that a refused exchange makes instead), and with the path
// of what is put at a kept copy's name just before that (nothing when
// empty): tests change the folder under a save there.
void setBeforeRenameForTesting(std::function<void(const QString &)> hook);

// Makes the replaces above find the permissions of their temporary refused with
// `error` (an errno value; 0 sets them for real again): tests stand in a file
// system that takes no permissions, as FUSE FAT drivers do.
void setPermissionsRefusedForTesting(int error);

// A copy kept beside the file at `path` (a damaged file, another program's
// version) is named path + `suffix`, or, when that name is taken, path +
// `suffix` + "-2", "-3" and so on up to kMaxKeptCopies: the first name free
// at the moment the copy is put there. Nothing at any of those names is ever
// replaced, not even what another program puts there meanwhile: the copy is
// put in place by a rename that replaces nothing (RENAME_NOREPLACE), or,
// where the file system refuses that (NFS, SMB, most FUSE file systems), by
// a hard link then the removal of the old name, or, where it takes no hard
// links either, by a rename over an empty file just created at the name
// (O_EXCL) for it: there, only what another program put in place of that
// empty file in the moment between could be replaced.
inline constexpr int kMaxKeptCopies = 1000;

// Moves the item at `from` (anything but a folder, on the same file system
// as `path`) to the first free name of a copy kept beside `path`; `keptAs`,
// when given, gets that name. False, with `from` where it was, when it could
// not be moved.
bool moveToFreeKeptName(const QString &from, const QString &path, const QString &suffix, QString *keptAs = nullptr);

// Writes `data` as a new copy kept beside `path`, at the first free name:
// written to a temporary beside `path` and flushed to the disk first, so that
// a crash leaves no copy or a whole one. `keptAs`, when given, gets its name.
bool writeKeptCopy(const QString &path, const QString &suffix, const QByteArray &data, QString *keptAs = nullptr,
                   QString *error = nullptr);

// Makes the kept copies find the file system refusing a rename that replaces
// nothing and, with `links`, hard links too, as network and FUSE file
// systems may: tests stand in such a file system. (false, false) restores.
void setNoReplaceRefusedForTesting(bool renames, bool links);

// Keeps a damaged file aside as path + ".damaged" (or ".damaged-2" and so
// on: an earlier copy is never replaced) before the program writes over it;
// `keptAs`, when given, gets the copy's name. True, with no copy made, when
// nothing is at `path`. False when the file could not be kept (it is no
// regular file within the size limit, or the copy failed).
bool keepDamagedCopy(const QString &path, QString *keptAs = nullptr);

} // namespace platform
