#include "platform/MacFileInfo.h"

#include "platform/AtomicFile.h"
#include "platform/ByteBuffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace platform {

namespace {

const char kFinderInfoAttribute[] = "user.com.apple.FinderInfo";
const char kResourceForkAttribute[] = "user.com.apple.ResourceFork";
constexpr quint32 kAppleDoubleMagic = 0x00051607;
constexpr quint32 kAppleDoubleVersion = 0x00020000;
constexpr int kHeaderSize = 26;
constexpr int kEntrySize = 12;
constexpr int kFinderInfoSize = 32;

std::optional<MacCodes> codesFromFinderInfo(const QByteArray &info)
{
    if (info.size() < 8)
        return std::nullopt;
    MacCodes codes{info.left(4), info.mid(4, 4)};
    if (codes.type == QByteArray(4, '\0') && codes.creator == QByteArray(4, '\0'))
        return std::nullopt;
    return codes;
}

QByteArray fourBytes(const QByteArray &code)
{
    return code.left(4).leftJustified(4, ' ');
}

// The companion's entries, none when it is missing or damaged.
QMap<quint32, QByteArray> companionEntries(const QString &companion)
{
    if (const FileBytes existing = readAppleDouble(companion); existing.ok())
        if (const auto parsed = parseAppleDouble(existing.bytes))
            return *parsed;
    return {};
}

// Sets or (for an empty `data`) removes one entry of the file's companion,
// keeping the others; a companion left with no entry goes.
bool setCompanionEntry(const QString &path, quint32 id, const QByteArray &data)
{
    const QString companion = appleDoubleCompanion(path);
    QMap<quint32, QByteArray> entries = companionEntries(companion);
    if (data.isEmpty()) {
        if (!entries.remove(id))
            return true;
        if (entries.isEmpty()) {
            const QFileInfo info(companion);
            return !info.isFile() || info.isSymLink() || QFile::remove(companion);
        }
    } else {
        entries.insert(id, data);
    }
    // A link in the companion's place is replaced, never written through.
    return replaceFileAtomically(companion, buildAppleDouble(entries));
}

} // namespace

FileBytes readAppleDouble(const QString &path)
{
    return readRegularFile(path, Links::Refuse, kMaxAppleDoubleSize);
}

QString appleDoubleCompanion(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral("._") + info.fileName());
}

bool isAppleDoubleCompanion(const QString &fileName)
{
    return fileName.startsWith(QStringLiteral("._"));
}

std::optional<QMap<quint32, QByteArray>> parseAppleDouble(const QByteArray &bytes)
{
    const MemoryBlock block(bytes);
    if (!block.has(0, kHeaderSize) || block.uint32(0) != kAppleDoubleMagic)
        return std::nullopt;
    const quint16 count = block.uint16(24);
    if (!block.has(kHeaderSize, qint64(count) * kEntrySize))
        return std::nullopt;
    QMap<quint32, QByteArray> entries;
    for (int i = 0; i < count; ++i) {
        const qint64 at = kHeaderSize + qint64(i) * kEntrySize;
        const quint32 id = block.uint32(at);
        const qint64 offset = block.uint32(at + 4);
        const qint64 length = block.uint32(at + 8);
        if (!block.has(offset, length))
            return std::nullopt;
        entries.insert(id, block.stringValue(offset, length));
    }
    return entries;
}

QByteArray buildAppleDouble(const QMap<quint32, QByteArray> &entries)
{
    qint64 offset = kHeaderSize + qint64(entries.size()) * kEntrySize;
    qint64 total = offset;
    for (const QByteArray &data : entries)
        total += data.size();
    MemoryBlock block(total);
    block.setUInt32(0, kAppleDoubleMagic);
    block.setUInt32(4, kAppleDoubleVersion);
    block.setStringValue(8, QByteArray("Mac OS X        ")); // the 16-byte filler a Mac writes
    block.setUInt16(24, quint16(entries.size()));
    // In the order a Mac writes them: the Finder info first, the resource
    // fork, which may grow, last.
    QList<quint32> order = entries.keys();
    std::stable_partition(order.begin(), order.end(), [](quint32 id) { return id == kAppleDoubleFinderInfo; });
    std::stable_partition(order.begin(), order.end(), [](quint32 id) { return id != kAppleDoubleResourceFork; });
    for (qsizetype i = 0; i < order.size(); ++i) {
        const QByteArray &data = entries[order[i]];
        const qint64 at = kHeaderSize + qint64(i) * kEntrySize;
        block.setUInt32(at, order[i]);
        block.setUInt32(at + 4, quint32(offset));
        block.setUInt32(at + 8, quint32(data.size()));
        block.setStringValue(offset, data);
        offset += data.size();
    }
    return block.bytes();
}

bool isSymbolicLink(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::optional<MacCodes> readMacCodes(const QString &path, Links links)
{
    if (isSymbolicLink(path)) {
        if (links == Links::Refuse)
            return std::nullopt;
        const QString target = QFileInfo(path).canonicalFilePath();
        return target.isEmpty() ? std::nullopt : readMacCodes(target, Links::Refuse);
    }
    // The l- calls never follow a link put at the path since it was looked
    // at: a link holds no user attributes.
    const QByteArray native = QFile::encodeName(path);
    char info[kFinderInfoSize];
    const ssize_t n = ::lgetxattr(native.constData(), kFinderInfoAttribute, info, sizeof info);
    if (n >= 8)
        if (auto codes = codesFromFinderInfo(QByteArray(info, int(n))))
            return codes;

    const FileBytes companion = readAppleDouble(appleDoubleCompanion(path));
    if (!companion.ok())
        return std::nullopt;
    const auto entries = parseAppleDouble(companion.bytes);
    if (!entries || !entries->contains(kAppleDoubleFinderInfo))
        return std::nullopt;
    return codesFromFinderInfo(entries->value(kAppleDoubleFinderInfo));
}

bool writeMacCodes(const QString &path, const QByteArray &type, const QByteArray &creator)
{
    QByteArray info(kFinderInfoSize, '\0');
    info.replace(0, 4, fourBytes(type));
    info.replace(4, 4, fourBytes(creator));

    if (isSymbolicLink(path))
        return false;
    const QByteArray native = QFile::encodeName(path);
    if (::lsetxattr(native.constData(), kFinderInfoAttribute, info.constData(), size_t(info.size()), 0) == 0)
        return true;
    if (isSymbolicLink(path))
        return false; // a link put there meanwhile

    // No extended attributes here: keep the codes in the companion, and keep
    // whatever else (a resource fork) a companion already holds.
    return setCompanionEntry(path, kAppleDoubleFinderInfo, info);
}

std::optional<QByteArray> readResourceForkAttribute(const QString &path)
{
    if (isSymbolicLink(path))
        return std::nullopt;
    const QByteArray native = QFile::encodeName(path);
    // The size may change between the two calls: a few tries, then none.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = ::lgetxattr(native.constData(), kResourceForkAttribute, nullptr, 0);
        if (size < 0 || size > kMaxAppleDoubleSize)
            return std::nullopt;
        QByteArray bytes(qsizetype(size), '\0');
        const ssize_t n = ::lgetxattr(native.constData(), kResourceForkAttribute, bytes.data(), size_t(bytes.size()));
        if (n >= 0) {
            bytes.truncate(qsizetype(n));
            return bytes;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

bool writeResourceFork(const QString &path, const QByteArray &fork)
{
    if (isSymbolicLink(path))
        return false;
    const QByteArray native = QFile::encodeName(path);
    const auto removeAttribute = [&] {
        return ::lremovexattr(native.constData(), kResourceForkAttribute) == 0 || errno == ENODATA
               || errno == ENOTSUP;
    };
    if (fork.isEmpty())
        return removeAttribute() && setCompanionEntry(path, kAppleDoubleResourceFork, {});
    if (::lsetxattr(native.constData(), kResourceForkAttribute, fork.constData(), size_t(fork.size()), 0) == 0)
        return setCompanionEntry(path, kAppleDoubleResourceFork, {});
    if (isSymbolicLink(path))
        return false; // a link put there meanwhile
    // No attribute that large here (or none at all): the companion holds it.
    return removeAttribute() && setCompanionEntry(path, kAppleDoubleResourceFork, fork);
}

} // namespace platform
