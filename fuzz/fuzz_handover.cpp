// The hand-over message, read from whatever reaches the running program's
// local socket: the reader must never crash; a message it takes gives paths
// that are written again as a message read back to the very same paths, and
// every shorter beginning of that message waits for more, as bytes arriving
// in pieces do.
#include "interchange/HandOverMessage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using interchange::HandOverRead;
    const QByteArrayView received(reinterpret_cast<const char *>(data), qsizetype(size));
    const HandOverRead read = interchange::readHandOverMessage(received);
    if (read.status != HandOverRead::Complete) {
        if (!read.paths.isEmpty())
            std::abort();
        return 0;
    }
    for (const QString &path : read.paths)
        if (path.isEmpty() || path.contains(QChar(0)))
            std::abort();
    const QByteArray again = interchange::handOverMessage(read.paths);
    // Bytes that are no UTF-8 come back three times as long: such a payload
    // may outgrow what a message may hold.
    const qsizetype header = interchange::handOverMessage({}).size();
    if (again.size() > header + qsizetype(interchange::kLargestHandOverPayload))
        return 0;
    const HandOverRead back = interchange::readHandOverMessage(again);
    if (back.status != HandOverRead::Complete || back.paths != read.paths)
        std::abort();
    for (qsizetype n = 0; n < again.size(); ++n)
        if (interchange::readHandOverMessage(QByteArrayView(again).first(n)).status != HandOverRead::Incomplete)
            std::abort();
    return 0;
}
