// vNote text both ways: the export must be ASCII with the body on one line,
// and the import of our own export must give the text back between the line
// ends around the body whenever the text holds nothing the format cannot
// tell apart from its escapes and markers ("=" and ":").
#include "interchange/VNote.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)interchange::convertVNTtoText(text);

    const QByteArray file = interchange::vnoteFileBytes(text);
    for (const char c : file)
        if (quint8(c) >= 0x80)
            std::abort();
    if (file.count('\n') != 4)
        std::abort();

    if (text.contains(QLatin1Char('=')) || text.contains(QLatin1Char(':')))
        return 0;
    QString expected = interchange::toAsciiForVNote(text);
    expected.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    expected.replace(QLatin1Char('\t'), QLatin1Char(' '));
    const QString back = interchange::convertVNTtoText(QString::fromLatin1(file));
    if (back != QLatin1Char('\n') + expected + QLatin1String("\n\n\n"))
        std::abort();
    return 0;
}
