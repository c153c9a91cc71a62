// Note body bytes from disk (or an undo level file, or an imported note):
// the decoder must reject damage without reading out of bounds, and whatever
// it accepts must survive an encode/decode round trip unchanged. The decoder
// must give exactly what the plain run-by-run decoder gives, and when it says
// its runs encode back to the bytes, they must.
#include "store/NoteBody.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    bool encodesBack = false;
    const std::optional<store::StyledText> runs = store::decodeNoteBody(bytes, &encodesBack);
    const std::optional<store::StyledText> plain = store::decodeNoteBodyRunByRun(bytes);
    if (runs.has_value() != plain.has_value() || (runs && *runs != *plain))
        std::abort();
    if (!runs)
        return 0;
    if (encodesBack && store::encodeNoteBody(*runs) != bytes.toByteArray())
        std::abort();
    const std::optional<store::StyledText> again = store::decodeNoteBody(store::encodeNoteBody(*runs));
    if (!again || *again != *runs)
        std::abort();
    return 0;
}
