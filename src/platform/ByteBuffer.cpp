/*
 * MemoryBlock keeps its bytes in one QByteArray and reads or writes unsigned values of one, two or
 * four bytes at an offset; the signed and narrower accessors are casts over those. Every access
 * first goes through check(), which asks has() whether the whole range fits and, when it does not,
 * sets the mutable failed flag, even from a const reader. The flag stays set until clearFailed(),
 * so a caller can run many reads and test failed() once at the end. readUnsigned and writeUnsigned
 * move one byte at a time in the order m_littleEndian chooses.
 */
#include "platform/ByteBuffer.h"

#include <utility>

namespace platform {

// A negative or zero size gives an empty buffer.
MemoryBlock::MemoryBlock(qint64 size)
    : m_bytes(qsizetype(size > 0 ? size : 0), '\0')
{
}

MemoryBlock::MemoryBlock(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
}

void MemoryBlock::resize(qint64 size)
{
    const qsizetype old = m_bytes.size();
    m_bytes.resize(qsizetype(size > 0 ? size : 0));
    // Bytes that QByteArray::resize adds are not zeroed by it, so the grown tail is filled here; a
    // buffer that shrinks keeps its first bytes unchanged.
    if (m_bytes.size() > old)
        std::fill(m_bytes.begin() + old, m_bytes.end(), '\0');
}

bool MemoryBlock::has(qint64 offset, qint64 length) const
{
    // Testing length against size minus offset, not offset plus length against size, cannot
    // overflow: offset 2 with length INT64_MAX is refused rather than wrapping around. A zero
    // length at offset == size passes.
    return offset >= 0 && length >= 0 && offset <= qint64(m_bytes.size())
           && length <= qint64(m_bytes.size()) - offset;
}

bool MemoryBlock::check(qint64 offset, qint64 length) const
{
    if (has(offset, length))
        return true;
    m_failed = true;
    return false;
}

quint64 MemoryBlock::readUnsigned(qint64 offset, int width) const
{
    if (!check(offset, width))
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(m_bytes.constData()) + offset;
    quint64 v = 0;
    // Byte i always goes into bits 8*i; only the byte it comes from changes. Big-endian bytes 12
    // 34 with width 2: i=0 takes p[1]=0x34, i=1 takes p[0]=0x12 shifted by 8, giving 0x1234.
    for (int i = 0; i < width; ++i)
        v |= quint64(p[m_littleEndian ? i : width - 1 - i]) << (8 * i);
    return v;
}

void MemoryBlock::writeUnsigned(qint64 offset, int width, quint64 v)
{
    if (!check(offset, width))
        return;
    auto *p = reinterpret_cast<uchar *>(m_bytes.data()) + offset;
    for (int i = 0; i < width; ++i)
        p[m_littleEndian ? i : width - 1 - i] = uchar(v >> (8 * i));
}

quint8 MemoryBlock::byte(qint64 offset) const { return quint8(readUnsigned(offset, 1)); }
quint16 MemoryBlock::uint16(qint64 offset) const { return quint16(readUnsigned(offset, 2)); }
quint32 MemoryBlock::uint32(qint64 offset) const { return quint32(readUnsigned(offset, 4)); }

QByteArray MemoryBlock::stringValue(qint64 offset, qint64 length) const
{
    if (!check(offset, length))
        return {};
    // A range that fits but has zero length gives an empty array without setting failed().
    return m_bytes.mid(qsizetype(offset), qsizetype(length));
}

void MemoryBlock::setByte(qint64 offset, quint8 v) { writeUnsigned(offset, 1, v); }
void MemoryBlock::setUInt16(qint64 offset, quint16 v) { writeUnsigned(offset, 2, v); }
void MemoryBlock::setUInt32(qint64 offset, quint32 v) { writeUnsigned(offset, 4, v); }

void MemoryBlock::setStringValue(qint64 offset, const QByteArray &v)
{
    if (!check(offset, v.size()))
        return;
    // A string that would run past the end writes none of its bytes, never only part of them.
    std::copy(v.begin(), v.end(), m_bytes.begin() + offset);
}

} // namespace platform
