/*
 * Builds and parses the hand-over message: the tag, a 4-byte length, then the paths.
 * readHandOverMessage is called again on the growing bytes of a connection and reports Incomplete
 * until the whole payload has arrived.
 */
#include "interchange/HandOverMessage.h"

#include <QString>
#include <QtEndian>

namespace interchange {

namespace {
constexpr char kTag[] = "TSLNOPEN";
constexpr qsizetype kTagSize = sizeof(kTag) - 1;
// The header is 12 bytes: the 8 tag characters without their terminating NUL, then the 32-bit
// length.
constexpr qsizetype kHeaderSize = kTagSize + 4;
} // namespace

QByteArray handOverMessage(const QStringList &paths)
{
    QByteArray payload;
    for (const QString &path : paths)
        payload += path.toUtf8() + '\0';
    QByteArray message(kTag, kTagSize);
    message.resize(kHeaderSize);
    // The length fills the 4 bytes added by resize. For example, the paths "a" and "bc" give a
    // 5-byte payload (2 + 3).
    qToBigEndian(quint32(payload.size()), message.data() + kTagSize);
    return message + payload;
}

HandOverRead readHandOverMessage(QByteArrayView received)
{
    HandOverRead read;
    if (received.size() < kHeaderSize)
        return read;
    const quint32 size = qFromBigEndian<quint32>(received.data() + kTagSize);
    // Tag and length are checked before waiting for the rest, so a message announcing an oversized
    // payload is rejected at once rather than buffered.
    if (!received.startsWith(QByteArrayView(kTag, kTagSize)) || size > kLargestHandOverPayload) {
        read.status = HandOverRead::NotOurs;
        return read;
    }
    if (received.size() < kHeaderSize + qsizetype(size))
        return read;
    const QByteArrayView payload = received.sliced(kHeaderSize, qsizetype(size));
    // Splits the payload on NUL. A last path without its NUL still counts, and empty pieces are
    // skipped, so "a\0\0b" gives "a" and "b".
    for (qsizetype from = 0; from < payload.size();) {
        qsizetype end = payload.indexOf('\0', from);
        if (end < 0)
            end = payload.size();
        if (end > from)
            read.paths << QString::fromUtf8(payload.sliced(from, end - from));
        from = end + 1;
    }
    read.status = HandOverRead::Complete;
    return read;
}

} // namespace interchange
