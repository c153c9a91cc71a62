#include "platform/MacFileInfo.h"

#include "platform/AtomicFile.h"
#include "platform/ByteBuffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/xattr.h>

namespace platform {

namespace {

const char kFinderInfoAttribute[] = "user.com.apple.FinderInfo";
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
    int i = 0;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it, ++i) {
        const qint64 at = kHeaderSize + qint64(i) * kEntrySize;
        block.setUInt32(at, it.key());
        block.setUInt32(at + 4, quint32(offset));
        block.setUInt32(at + 8, quint32(it.value().size()));
        block.setStringValue(offset, it.value());
        offset += it.value().size();
    }
    return block.bytes();
}

std::optional<MacCodes> readMacCodes(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    char info[kFinderInfoSize];
    const ssize_t n = ::getxattr(native.constData(), kFinderInfoAttribute, info, sizeof info);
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

    const QByteArray native = QFile::encodeName(path);
    if (::setxattr(native.constData(), kFinderInfoAttribute, info.constData(), size_t(info.size()), 0) == 0)
        return true;

    // No extended attributes here: keep the codes in the companion, and keep
    // whatever else (a resource fork) a companion already holds.
    const QString companion = appleDoubleCompanion(path);
    QMap<quint32, QByteArray> entries;
    if (const FileBytes existing = readAppleDouble(companion); existing.ok())
        if (const auto parsed = parseAppleDouble(existing.bytes))
            entries = *parsed;
    entries.insert(kAppleDoubleFinderInfo, info);
    // A link in the companion's place is replaced, never written through.
    return replaceFileAtomically(companion, buildAppleDouble(entries));
}

} // namespace platform
