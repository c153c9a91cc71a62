// Styles from the resource fork of a note file on an iPod (a TextEdit style
// scrap and our font name table) over the file's data: the reader must stay
// inside the bytes, and whatever it accepts must cover the data's text
// exactly, in runs of sizes the editor takes, and come back unchanged when
// written and read again. Input: two bytes giving the data's length, two the
// scrap's, then the data, the scrap and the font name table.
#include "store/MacStyles.h"

#include <QtEndian>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 4)
        return 0;
    const char *input = reinterpret_cast<const char *>(bytes);
    const size_t rest = size - 4;
    const size_t dataLength = std::min<size_t>(qFromBigEndian<quint16>(input), rest);
    const size_t scrapLength = std::min<size_t>(qFromBigEndian<quint16>(input + 2), rest - dataLength);
    const QByteArrayView data(input + 4, qsizetype(dataLength));
    const QByteArrayView scrap(input + 4 + dataLength, qsizetype(scrapLength));
    const QByteArrayView names(input + 4 + dataLength + scrapLength, qsizetype(rest - dataLength - scrapLength));

    const std::optional<store::StyledText> runs = store::styledTextFromMacStyles(data, scrap, names);
    if (!runs)
        return 0;
    const QString text = store::macFileText(data);
    if (runs->isEmpty())
        std::abort();
    QString joined;
    for (qsizetype i = 0; i < runs->size(); ++i) {
        const store::StyleRun &run = runs->at(i);
        if ((run.text.isEmpty() && runs->size() > 1) || run.size < 1 || run.size > 1638)
            std::abort();
        if (i > 0 && store::sameStyle(runs->at(i - 1), run))
            std::abort(); // neighbours of one style are one run
        joined += run.text;
    }
    if (joined != text)
        std::abort();

    // Written again as a note file is (its text in UTF-8), read back the same.
    // A text starting with a byte order mark loses it, as any file's does, and
    // a name too long for the table is cut.
    if (text.startsWith(QChar(0xFEFF)))
        return 0;
    for (const store::StyleRun &run : *runs)
        if (run.font.toUtf8().size() > 0xFFFF)
            return 0;
    const store::MacStyles written = store::macStylesOf(*runs);
    const std::optional<store::StyledText> again =
        store::styledTextFromMacStyles(text.toUtf8(), written.scrap, written.fontNames);
    if (!again || *again != *runs)
        std::abort();
    return 0;
}
