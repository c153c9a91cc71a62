/*
 * Turns a style scrap into style runs in two passes. The first reads the elements through a
 * bounds-checked memory block into Element records. The second gives each element the stretch of
 * text from its own start to the next element's start (the last one runs to the end of the text),
 * converts it with runOf, and joins it onto the previous run when the styles match.
 */
#include "interchange/LegacyStyle.h"

#include "platform/ByteBuffer.h"
#include "store/MacStyles.h"

#include <algorithm>

namespace interchange {

namespace {

// Bytes per element after the two-byte count: element i is read at offset 2 + 20 * i.
constexpr qint64 kElementSize = 20;

struct Element
{
    qint64 start = 0;
    int font = 0;
    quint8 face = 0;
    int size = 0;
    store::Rgb color = store::rgb(0, 0, 0);
};

store::StyleRun runOf(const Element &e)
{
    store::StyleRun run;
    // Only the three lowest face bits are kept: 0x01 is bold, 0x02 italic and 0x04 underline.
    run.bold = e.face & 0x01;
    run.italic = e.face & 0x02;
    run.underline = e.face & 0x04;
    run.size = e.size > 0 ? std::min(e.size, 1638) : 12; // 0 is the font's default size
    run.color = e.color;
    run.font = store::classicFontName(e.font); // empty for an unknown number: the default font
    return run;
}

} // namespace

store::StyledText styledTextFromLegacyStyle(const QString &text, QByteArrayView styleData)
{
    const platform::MemoryBlock block(styleData.toByteArray());
    const qint64 length = text.size();
    QList<Element> elements;
    if (block.has(0, 2)) {
        const qint64 claimed = block.uint16(0);
        // Only whole elements that fit in the bytes are read: with 45 bytes, (45 − 2) / 20 gives 2
        // elements, even when the count claims 5.
        const qint64 present = std::min(claimed, (block.size() - 2) / kElementSize);
        qint64 previousStart = 0;
        for (qint64 i = 0; i < present; ++i) {
            const qint64 at = 2 + i * kElementSize;
            Element e;
            // Starts must ascend inside the text; a stray one is held there.
            e.start = std::clamp<qint64>(block.int32(at), previousStart, length);
            previousStart = e.start;
            e.font = block.int16(at + 8);
            e.face = block.byte(at + 10);
            e.size = block.int16(at + 12);
            // Each 16-bit colour component keeps its high byte, so 0xFFFF becomes 255 and 0x8000
            // becomes 128.
            e.color = store::rgb(block.uint16(at + 14) >> 8, block.uint16(at + 16) >> 8, block.uint16(at + 18) >> 8);
            elements.append(e);
        }
    }
    // Text before the first start gets this element: font -1, plain face, 12 points, black.
    if (elements.isEmpty() || elements.front().start > 0)
        elements.prepend(Element{0, -1, 0, 12, store::rgb(0, 0, 0)});

    store::StyledText runs;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const qint64 start = elements[i].start;
        const qint64 end = i + 1 < elements.size() ? elements[i + 1].start : length;
        // Elements with equal starts, clamped strays included, give empty stretches and are
        // skipped, so the last of them styles the text.
        if (end <= start)
            continue;
        store::StyleRun run = runOf(elements[i]);
        run.text = text.mid(start, end - start);
        if (!runs.isEmpty()) {
            store::StyleRun &last = runs.back();
            store::StyleRun probe = run; // compares the styles only
            probe.text = last.text;
            if (probe == last) {
                last.text += run.text;
                continue;
            }
        }
        runs.append(std::move(run));
    }
    return runs;
}

} // namespace interchange
