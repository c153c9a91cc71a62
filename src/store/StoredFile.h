// The files the program keeps (note bodies and their companions, the
// settings file, the note index): read through the platform's one guarded
// read (only regular files of a sane size), kept aside as "<name>.damaged"
// (or "<name>.damaged-2" and so on, never over an earlier copy) before the
// program writes over what it could not read, and written so that a symbolic
// link never leads a write where it does not belong.
#pragma once

#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace store {

// The platform's guarded read under the names the store has always used.
inline constexpr qint64 kMaxStoredFileSize = platform::kMaxReadSize;
using StoredFileStatus = platform::ReadStatus;
using StoredFileRead = platform::FileBytes;
using MappedStoredFile = platform::MappedRegularFile;

inline qint64 storedFileSizeLimit()
{
    return platform::readSizeLimit();
}
inline void setStoredFileSizeLimitForTesting(qint64 bytes)
{
    platform::setReadSizeLimitForTesting(bytes);
}
// Reads the file at `path` when it is a regular file within the size limit.
// Never blocks on a FIFO or reads from a device.
inline StoredFileRead readStoredFile(const QString &path, platform::Links links = platform::Links::Follow)
{
    return platform::readRegularFile(path, links);
}

// Whether `path` names an item of the note folder itself (the folder may be
// reached through a link; the item is not resolved).
bool isInNoteFolder(const QString &path);

// Keeps what lies at `path` beside it, at the first free of path +
// ".damaged", ".damaged-2", ".damaged-3" and so on (an earlier copy is never
// replaced), before the program writes over it: a regular file within the
// size limit is copied, anything else that is not a folder (a FIFO, a
// device, a file too large to copy cheaply) is moved aside. A symbolic link
// in the note folder is handled by keepLinkedNoteFileAside. True when
// nothing is at `path` or it was kept; `keptAs`, when given, gets the copy's
// path when one was made.
bool keepDamagedFile(const QString &path, QString *keptAs = nullptr);

// A symbolic link in place of a file of the note folder (a body file or its
// companion) is damage: what it points to is not that note's. Its target is
// copied to the first free damaged copy's name (as above) only when it is a
// regular file inside the note folder; nothing from elsewhere is copied in,
// and the link's target is never written. True when `path` is no link, or
// the copy was kept or not wanted; `keptAs`, when given, gets the copy's
// path when one was made.
bool keepLinkedNoteFileAside(const QString &path, QString *keptAs = nullptr);

// Whether keepDamagedFile would keep a copy of what lies at `path` now: not
// for a link in the note folder to anything but a regular file there. Where
// is known only once the copy is made.
bool keepsDamagedCopy(const QString &path);

// A version of a file as this run last read or wrote it: which file it was
// (none: nothing was there) and the bytes it held then.
struct KnownVersion
{
    QByteArray bytes;
    std::optional<platform::FileIdentity> file;
};

// What keepOtherVersion found and did.
struct OtherVersionKept
{
    // Nothing another program wrote is lost when the file is written now.
    bool safe = true;
    // Where another program's version was kept, when one was.
    QString path;
    // What the file holds while no write of ours replaces it: the version
    // kept, when it was copied (a version moved aside leaves nothing).
    std::optional<KnownVersion> left;
};

// When another program replaced or changed the file at `path` since this run
// knew it as `known` (it is another file now, or another version of it, by
// device, inode, size and modification time, and does not hold `known`'s
// bytes), keeps what it holds beside it as path + ".other-version", or
// ".other-version-2" and so on (an earlier copy is never replaced, nor one
// made meanwhile), before the program writes over it; what cannot be read
// (or is too large to copy) is moved there whole. Not safe when it is there
// but could not be kept. `links` says whether a link at `path` is looked
// through (with Refuse, a link is nothing to keep: it is written past, never
// through). Any thread. write() does this where the file system cannot
// exchange two files, just before its rename.
OtherVersionKept keepOtherVersion(const QString &path, const KnownVersion &known, platform::Links links);

// What write() did.
struct StoredWrite
{
    // The bytes are in the file.
    bool written = false;
    // The version of the file now known: the bytes written; when the write
    // failed, what was known before, or the other version kept that stays in
    // the file (it is not kept again). None when none was known.
    std::optional<KnownVersion> known;
    // Where another program's version was kept, when one was.
    QString otherVersion;
};

// Writes `bytes` as the file at `path`, atomically and flushed, for a file
// other programs write too (a sync or backup tool). `known` is the version
// of it this run last read or wrote (nothing there: `file` is none). Whatever
// stands in the file's place at the moment the new file goes in comes out
// (platform::exchangeFileAtomically): when it is not the version known, and
// does not hold its bytes either, it is kept as keepOtherVersion() names its
// copies, moved there at once; the version known is removed. Without
// `known` whatever is there is replaced. `links` as for keepOtherVersion;
// with Follow the file is written where writeStoredFile() writes it. Any
// thread; `error`, when given, says why a write failed.
StoredWrite write(const QString &path, const QByteArray &bytes, const std::optional<KnownVersion> &known,
                  platform::Links links, QString *error = nullptr);

// Writes a file kept beside the note folder (the settings file, the note
// index). Dotfile managers keep such files as symbolic links, so a link's
// target is replaced atomically, but only when it is a regular file (or
// nothing yet) outside the note folder; otherwise the link itself is
// replaced by the file. False, with `error` set, when it could not be written.
bool writeStoredFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace store
