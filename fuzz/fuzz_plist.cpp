// Property-list text from disk: the reader must never crash; its fast path
// for plain files and its general path must agree on every input, and so
// must the note index's one-pass reading whenever it answers, also when it
// reads in pieces; and what it accepts must be written as a file that loads
// again and then writes the very same text (one round trip reaches a fixed
// point).
#include "store/NoteIndexFile.h"
#include "store/XMLDictionary.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace store;
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    PlistDict d;
    const bool loaded = XMLDictionary::LoadXMLText(d, text);
    PlistDict general;
    if (XMLDictionary::LoadXMLTextGeneral(general, text) != loaded)
        std::abort();
    const QString today = QStringLiteral("Saturday, March 14, 2026");
    if (const std::optional<NoteIndexRead> rows = readNoteIndexText(text, today)) {
        if (!loaded || *rows != noteRowsOf(general, today))
            std::abort();
    }
    // Read in pieces, it answers as the one pass does, or not at all.
    if (const std::optional<NoteIndexRead> rows = readNoteIndexTextInPieces(text, today, 3)) {
        if (!loaded || *rows != noteRowsOf(general, today))
            std::abort();
    }
    if (!loaded)
        return 0;
    // Compared as written text, where NaN equals NaN.
    const QByteArray first = XMLDictionary::ExportXMLString(d);
    if (XMLDictionary::ExportXMLString(general) != first)
        std::abort();
    PlistDict back;
    if (!XMLDictionary::LoadXMLText(back, first))
        std::abort();
    if (XMLDictionary::ExportXMLString(back) != first)
        std::abort();
    return 0;
}
