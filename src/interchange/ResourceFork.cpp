#include "interchange/ResourceFork.h"

#include "platform/ByteBuffer.h"
#include "platform/MacFileInfo.h"

#include <QDir>
#include <QFileInfo>

namespace interchange {

namespace {

constexpr qint64 kForkHeaderSize = 16;
constexpr qint64 kMapHeaderSize = 30; // header copy, next map, file ref, attributes, two list offsets
constexpr qint64 kTypeEntrySize = 8;
constexpr qint64 kRefEntrySize = 12;
constexpr int kMaxMacosxLevels = 16;

} // namespace

std::optional<ResourceFork> ResourceFork::parse(QByteArray bytes)
{
    const platform::MemoryBlock block(bytes);
    if (!block.has(0, kForkHeaderSize))
        return std::nullopt;
    const qint64 dataOffset = block.uint32(0);
    const qint64 mapOffset = block.uint32(4);
    const qint64 dataLength = block.uint32(8);
    const qint64 mapLength = block.uint32(12);
    if (!block.has(dataOffset, dataLength) || !block.has(mapOffset, mapLength) || mapLength < kMapHeaderSize)
        return std::nullopt;

    // All of the map's lists must lie inside the map.
    const auto inMap = [&](qint64 offset, qint64 length) {
        return offset >= mapOffset && length >= 0 && offset + length <= mapOffset + mapLength;
    };
    const qint64 typeList = mapOffset + block.uint16(mapOffset + 24);
    if (!inMap(typeList, 2))
        return std::nullopt;
    const quint16 typesMinusOne = block.uint16(typeList);
    const qint64 typeCount = typesMinusOne == 0xFFFF ? 0 : qint64(typesMinusOne) + 1;
    if (!inMap(typeList + 2, typeCount * kTypeEntrySize))
        return std::nullopt;

    ResourceFork fork;
    for (qint64 t = 0; t < typeCount; ++t) {
        const qint64 at = typeList + 2 + t * kTypeEntrySize;
        TypeEntry entry;
        entry.type = block.stringValue(at, 4);
        entry.count = int(block.uint16(at + 4)) + 1;
        entry.refList = typeList + block.uint16(at + 6);
        if (!inMap(entry.refList, qint64(entry.count) * kRefEntrySize))
            return std::nullopt;
        fork.m_types.append(entry);
    }
    fork.m_bytes = std::move(bytes);
    fork.m_dataStart = dataOffset;
    fork.m_dataEnd = dataOffset + dataLength;
    return fork;
}

const ResourceFork::TypeEntry *ResourceFork::typeEntry(QByteArrayView type) const
{
    // A damaged map may list a type twice: the first entry holds.
    for (const TypeEntry &entry : m_types)
        if (entry.type == type)
            return &entry;
    return nullptr;
}

int ResourceFork::count(QByteArrayView type) const
{
    const TypeEntry *entry = typeEntry(type);
    return entry ? entry->count : 0;
}

const QHash<int, qint64> &ResourceFork::index(QByteArrayView type) const
{
    const QByteArray key = type.toByteArray();
    auto found = m_indexes.constFind(key);
    if (found != m_indexes.cend())
        return *found;
    QHash<int, qint64> ids;
    if (const TypeEntry *entry = typeEntry(type)) {
        const platform::MemoryBlock block(m_bytes);
        ids.reserve(entry->count);
        for (int r = 0; r < entry->count; ++r) {
            const qint64 at = entry->refList + r * kRefEntrySize;
            const int id = block.int16(at);
            const qint64 dataOffset = block.uint32(at + 4) & 0x00FFFFFF;
            if (!ids.contains(id)) // the first of two equal ids holds
                ids.insert(id, m_dataStart + dataOffset);
        }
    }
    return *m_indexes.insert(key, ids);
}

bool ResourceFork::contains(QByteArrayView type, int id) const
{
    return index(type).contains(id);
}

QByteArray ResourceFork::resource(QByteArrayView type, int id) const
{
    const auto &ids = index(type);
    const auto found = ids.constFind(id);
    if (found == ids.cend())
        return {};
    const qint64 at = *found;
    if (at < m_dataStart || at + 4 > m_dataEnd)
        return {};
    const platform::MemoryBlock block(m_bytes);
    const qint64 length = block.uint32(at);
    if (length > m_dataEnd - (at + 4))
        return {};
    return m_bytes.mid(at + 4, length);
}

QStringList resourceForkCandidates(const QString &path)
{
    const QFileInfo info(path);
    const QString companionName = QStringLiteral("._") + info.fileName();
    QStringList candidates{info.dir().filePath(companionName)};

    // An archive unpacked at folder A keeps the fork of A/x/y/name in
    // A/__MACOSX/x/y/._name.
    QString folder = QDir::cleanPath(info.absolutePath());
    QString below = companionName;
    for (int level = 0; level < kMaxMacosxLevels; ++level) {
        const bool root = folder == QLatin1String("/") || folder.isEmpty();
        candidates.append((root ? QStringLiteral("/") : folder + QLatin1Char('/')) + QStringLiteral("__MACOSX/") + below);
        if (root)
            break;
        const QFileInfo up(folder);
        below = up.fileName() + QLatin1Char('/') + below;
        folder = up.path();
    }
    candidates.append(path);
    return candidates;
}

std::optional<ResourceFork> openResourceFork(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const QStringList candidates = resourceForkCandidates(path);
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        // The file itself is the one handed over, a link included; the
        // companions beside it are never links.
        const bool itself = i == candidates.size() - 1;
        const platform::FileBytes file =
            itself ? platform::readRegularFile(candidates[i], platform::Links::Follow, platform::kMaxAppleDoubleSize)
                   : platform::readAppleDouble(candidates[i]);
        if (!file.ok())
            continue;
        if (itself)
            return ResourceFork::parse(file.bytes);
        const auto entries = platform::parseAppleDouble(file.bytes);
        if (!entries || !entries->contains(platform::kAppleDoubleResourceFork))
            continue;
        if (auto fork = ResourceFork::parse(entries->value(platform::kAppleDoubleResourceFork)))
            return fork;
    }
    return std::nullopt;
}

} // namespace interchange
