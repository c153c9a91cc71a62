// Mac file type and creator codes on Linux. They are kept in a user extended
// attribute holding the 32-byte Finder info; where the file system takes no
// extended attributes (e.g. an iPod's FAT volume) they go into an AppleDouble
// "._name" companion, the form a Mac leaves on such volumes. Reading accepts
// either. The AppleDouble reader is bounds-checked: companions come from
// other machines.
#pragma once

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

// The codes of a file, or nothing when it carries none.
std::optional<MacCodes> readMacCodes(const QString &path);
// Stores the codes (extended attribute, else companion). False when neither worked.
bool writeMacCodes(const QString &path, const QByteArray &type, const QByteArray &creator);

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
