// The message a later start of the program sends the running one over the
// local socket to have files opened there: the tag "TSLNOPEN", the payload's
// length (32 bits, big-endian), then each path in UTF-8 followed by a NUL.
// Whoever can reach the socket can send anything, so the reader takes bytes
// as they come and never trusts the length.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

namespace interchange {

// No list of file arguments comes near this; a longer payload is not ours.
inline constexpr quint32 kLargestHandOverPayload = 4 * 1024 * 1024;

// The message handing over `paths` (each should be non-empty and hold no NUL).
QByteArray handOverMessage(const QStringList &paths);

struct HandOverRead
{
    enum Status {
        Incomplete, // a beginning of a message: more is to come
        NotOurs,    // another tag, or a length beyond kLargestHandOverPayload
        Complete,   // `paths` holds the message's paths
    };
    Status status = Incomplete;
    // The paths in order, empty ones left out; bytes that are no UTF-8 read
    // as U+FFFD. Bytes after the payload are ignored.
    QStringList paths;
};
// What the bytes received so far on a connection make.
HandOverRead readHandOverMessage(QByteArrayView received);

} // namespace interchange
