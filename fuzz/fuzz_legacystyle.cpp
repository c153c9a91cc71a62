// Classic style data beside a plain text, from older versions' files: the
// runs must cover the text exactly, in order, none empty, whatever the
// element count and starts claim. The first byte gives the text's length.
#include "interchange/LegacyStyle.h"
#include "platform/TextEncodings.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t textLength = std::min<size_t>(data[0], size - 1);
    const QString text = platform::fromMacRoman(
        QByteArrayView(reinterpret_cast<const char *>(data + 1), qsizetype(textLength)));
    const QByteArrayView style(reinterpret_cast<const char *>(data + 1 + textLength), qsizetype(size - 1 - textLength));
    const store::StyledText runs = interchange::styledTextFromLegacyStyle(text, style);
    QString joined;
    for (const store::StyleRun &run : runs) {
        if (run.text.isEmpty() || run.size < 1 || run.size > 1638)
            std::abort();
        joined += run.text;
    }
    if (joined != text)
        std::abort();
    return 0;
}
