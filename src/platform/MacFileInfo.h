// Mac file type and creator codes, and a file's resource fork, on Linux. They
// are kept in user extended attributes (the 32-byte Finder info, the fork's
// bytes); where the file system takes no extended attributes (e.g. an iPod's
// FAT volume), or none that large, they go into an AppleDouble "._name"
// companion, the form a Mac leaves on such volumes. Reading accepts either. The AppleDouble reader is bounds-checked: companions come from
// other machines. A companion is read only when it is a regular file of at
// most kMaxAppleDoubleSize bytes, never through a symbolic link: a Mac never
// makes one a link, and a FIFO or device there must not hang the reader.
#pragma once

#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

namespace platform {

struct MacCodes
{
    QByteArray type;    // four bytes, e.g. "TsND"
    QByteArray creator; // four bytes, e.g. "TSLN"
};

// A symbolic link carries no Mac information of its own, and what it points
// to is not the program's to change: the codes and fork of a link are never
// written (the writers fail), and are read only with Links::Follow, for a
// file the user handed over, whose bytes are read through the link too: then
// the file it points to is looked at, with the companion beside that file.

// The codes of a file, or nothing when it carries none (or is a link, unless
// `links` follows it).
std::optional<MacCodes> readMacCodes(const QString &path, Links links = Links::Refuse);
// Stores the codes (extended attribute, else companion). False when neither
// worked, or when `path` is a symbolic link.
bool writeMacCodes(const QString &path, const QByteArray &type, const QByteArray &creator);

// The bytes of the file's resource fork attribute, or nothing when it has none
// (or one beyond kMaxAppleDoubleSize, or is a symbolic link).
std::optional<QByteArray> readResourceForkAttribute(const QString &path);
// Stores the file's resource fork: in the attribute where the file system
// takes one that large, else in the companion, whose other entries are kept;
// the fork of the other place is removed, so that no stale one is read. An
// empty fork removes the file's fork from both. False when it could not be
// stored (or removed), or when `path` is a symbolic link.
bool writeResourceFork(const QString &path, const QByteArray &fork);

// Whether a symbolic link stands at `path` itself.
bool isSymbolicLink(const QString &path);

// A resource fork holds at most 16 MiB of data; no companion comes near this.
inline constexpr qint64 kMaxAppleDoubleSize = qint64(64) * 1024 * 1024;

// An AppleDouble file's bytes (a companion, or one kept in a "__MACOSX"
// folder): a regular file within kMaxAppleDoubleSize, not a link.
FileBytes readAppleDouble(const QString &path);

// The AppleDouble companion of a file: "._" + name in the same folder.
QString appleDoubleCompanion(const QString &path);
bool isAppleDoubleCompanion(const QString &fileName);

// AppleDouble container: entries by id (2 = resource fork, 9 = Finder info).
// parse returns nothing for a file that is not AppleDouble or is damaged.
std::optional<QMap<quint32, QByteArray>> parseAppleDouble(const QByteArray &bytes);
QByteArray buildAppleDouble(const QMap<quint32, QByteArray> &entries);

inline constexpr quint32 kAppleDoubleResourceFork = 2;
inline constexpr quint32 kAppleDoubleFinderInfo = 9;

} // namespace platform
