// Note body bytes from disk (or an undo level file, or an imported note):
// the decoder must reject damage without reading out of bounds, and whatever
// it accepts must survive an encode/decode round trip unchanged. The decoder
// must give exactly what the plain run-by-run decoder gives, and when it says
// its runs encode back to the bytes, they must. Every run text that is well
// formed UTF-8 must come back character for character, a byte order mark at
// its start included.
#include "store/NoteBody.h"

#include <QStringDecoder>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Each record's text bytes, the records being known whole.
std::vector<QByteArrayView> storedTexts(QByteArrayView bytes)
{
    std::vector<QByteArrayView> texts;
    const char *data = bytes.data();
    qint64 p = 0;
    while (p < bytes.size()) {
        const qint64 textStart = p + 14 + qFromBigEndian<qint32>(data + p + 9);
        const auto *nul = static_cast<const char *>(std::memchr(data + textStart, 0, size_t(bytes.size() - textStart)));
        texts.emplace_back(data + textStart, nul - (data + textStart));
        p = (nul - data) + 1;
    }
    return texts;
}

} // namespace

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
    const std::vector<QByteArrayView> texts = storedTexts(bytes);
    if (texts.size() != size_t(runs->size()))
        std::abort();
    for (size_t i = 0; i < texts.size(); ++i) {
        // Well formed when a decoder that keeps its errors finds none, a line
        // end after the text ending any sequence left open.
        QStringDecoder check(QStringDecoder::Utf8);
        const bool wellFormed = !QString(check.decode(texts[i].toByteArray() + '\n')).isNull() && !check.hasError();
        if (wellFormed && (*runs)[qsizetype(i)].text.toUtf8() != texts[i])
            std::abort();
    }
    const std::optional<store::StyledText> again = store::decodeNoteBody(store::encodeNoteBody(*runs));
    if (!again || *again != *runs)
        std::abort();
    return 0;
}
