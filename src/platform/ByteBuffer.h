// A byte buffer with typed access at offsets, big-endian unless told
// otherwise. Every access is bounds-checked with 64-bit arithmetic: a read
// outside the buffer gives 0 (or nothing) and a write outside it does nothing;
// both set failed() so a reader of outside bytes can tell damage apart.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace platform {

class MemoryBlock
{
public:
    explicit MemoryBlock(qint64 size = 0);
    explicit MemoryBlock(QByteArray bytes);

    qint64 size() const { return m_bytes.size(); }
    const QByteArray &bytes() const { return m_bytes; }
    void resize(qint64 size);

    bool littleEndian() const { return m_littleEndian; }
    void setLittleEndian(bool on) { m_littleEndian = on; }

    // True when [offset, offset + length) lies inside the buffer.
    bool has(qint64 offset, qint64 length) const;
    bool failed() const { return m_failed; }
    void clearFailed() { m_failed = false; }

    quint8 byte(qint64 offset) const;
    quint16 uint16(qint64 offset) const;
    qint16 int16(qint64 offset) const { return qint16(uint16(offset)); }
    quint32 uint32(qint64 offset) const;
    qint32 int32(qint64 offset) const { return qint32(uint32(offset)); }
    QByteArray stringValue(qint64 offset, qint64 length) const;

    void setByte(qint64 offset, quint8 v);
    void setUInt16(qint64 offset, quint16 v);
    void setInt16(qint64 offset, qint16 v) { setUInt16(offset, quint16(v)); }
    void setUInt32(qint64 offset, quint32 v);
    void setInt32(qint64 offset, qint32 v) { setUInt32(offset, quint32(v)); }
    void setStringValue(qint64 offset, const QByteArray &v);

private:
    bool check(qint64 offset, qint64 length) const;
    quint64 readUnsigned(qint64 offset, int width) const;
    void writeUnsigned(qint64 offset, int width, quint64 v);

    QByteArray m_bytes;
    bool m_littleEndian = false;
    mutable bool m_failed = false;
};

} // namespace platform
