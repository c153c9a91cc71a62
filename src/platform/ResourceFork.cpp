#include "platform/ResourceFork.h"

#include "platform/ByteBuffer.h"
#include "platform/MacFileInfo.h"

namespace platform {

namespace {

constexpr qint64 kForkHeaderSize = 16;
constexpr qint64 kMapHeaderSize = 30; // header copy, next map, file ref, attributes, two list offsets
constexpr qint64 kTypeEntrySize = 8;
constexpr qint64 kRefEntrySize = 12;
constexpr qint64 kDataStart = 256; // after the header and the space a Mac reserves

} // namespace

std::optional<ResourceFork> ResourceFork::parse(QByteArray bytes)
{
    const MemoryBlock block(bytes);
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
        const MemoryBlock block(m_bytes);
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
    const MemoryBlock block(m_bytes);
    const qint64 length = block.uint32(at);
    if (length > m_dataEnd - (at + 4))
        return {};
    return m_bytes.mid(at + 4, length);
}

namespace {

// The resources by their four-byte codes, as the fork lists them: two codes
// that pad to the same four bytes ("STR" and "STR ") are one type, and a type
// without resources is none (a type entry counts at least one). Of two
// resources of one code and id, the one given under the four bytes holds.
Resources byFourByteCode(const Resources &given)
{
    Resources resources;
    for (const bool exact : {true, false}) {
        for (auto t = given.cbegin(); t != given.cend(); ++t) {
            if ((t.key().size() == 4) != exact || t.value().isEmpty())
                continue;
            QMap<qint16, QByteArray> &ids = resources[t.key().left(4).leftJustified(4, ' ')];
            for (auto r = t.value().cbegin(); r != t.value().cend(); ++r)
                if (!ids.contains(r.key()))
                    ids.insert(r.key(), r.value());
        }
    }
    return resources;
}

} // namespace

QByteArray buildResourceFork(const Resources &given)
{
    const Resources resources = byFourByteCode(given);
    QByteArray data;
    qint64 references = 0;
    for (const auto &ids : resources)
        references += ids.size();
    const qint64 typeListSize = 2 + kTypeEntrySize * resources.size();
    const qint64 mapLength = kMapHeaderSize - 2 + typeListSize + kRefEntrySize * references;
    if (mapLength > 0xFFFF)
        return {};

    MemoryBlock map(mapLength);
    const qint64 typeList = kMapHeaderSize - 2;
    map.setUInt16(24, quint16(typeList));
    map.setUInt16(26, quint16(mapLength)); // the name list: empty, at the map's end
    map.setUInt16(typeList, quint16(resources.size() - 1)); // 0xFFFF for none
    qint64 type = typeList + 2;
    qint64 reference = typeList + typeListSize;
    for (auto t = resources.cbegin(); t != resources.cend(); ++t, type += kTypeEntrySize) {
        map.setStringValue(type, t.key());
        map.setUInt16(type + 4, quint16(t.value().size() - 1));
        map.setUInt16(type + 6, quint16(reference - typeList));
        for (auto r = t.value().cbegin(); r != t.value().cend(); ++r, reference += kRefEntrySize) {
            if (data.size() > 0x00FFFFFF)
                return {}; // beyond the 24-bit data offsets
            map.setInt16(reference, r.key());
            map.setUInt16(reference + 2, 0xFFFF); // no name
            map.setUInt32(reference + 4, quint32(data.size())); // attributes 0
            MemoryBlock length(4);
            length.setUInt32(0, quint32(r.value().size()));
            data += length.bytes() + r.value();
        }
    }

    // The header, the space a Mac keeps for the system and the application,
    // the data, then the map, whose first bytes repeat the header.
    MemoryBlock header(kDataStart);
    header.setUInt32(0, quint32(kDataStart));
    header.setUInt32(4, quint32(kDataStart + data.size()));
    header.setUInt32(8, quint32(data.size()));
    header.setUInt32(12, quint32(mapLength));
    map.setStringValue(0, header.bytes().left(kForkHeaderSize));
    return header.bytes() + data + map.bytes();
}

std::optional<ResourceFork> readResourceFork(const QString &path)
{
    if (isSymbolicLink(path))
        return std::nullopt; // a link has no fork of its own
    if (const std::optional<QByteArray> attribute = readResourceForkAttribute(path))
        if (auto fork = ResourceFork::parse(*attribute))
            return fork;
    const FileBytes companion = readAppleDouble(appleDoubleCompanion(path));
    if (!companion.ok())
        return std::nullopt;
    const auto entries = parseAppleDouble(companion.bytes);
    if (!entries || !entries->contains(kAppleDoubleResourceFork))
        return std::nullopt;
    return ResourceFork::parse(entries->value(kAppleDoubleResourceFork));
}

} // namespace platform
