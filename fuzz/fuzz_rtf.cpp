// RTF from other programs: the reader must stay inside the bytes, bounded in
// time and memory, and whatever it reads our writer must write so that the
// reader gets the same runs back.
#include "interchange/Rtf.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const store::StyledText runs = interchange::styledTextFromRtf(bytes);
    for (const store::StyleRun &run : runs)
        if (run.text.isEmpty() || run.size < 1 || run.size > 1638)
            std::abort();
    if (interchange::styledTextFromRtf(interchange::rtfFromStyledText(runs)) != runs)
        std::abort();
    return 0;
}
