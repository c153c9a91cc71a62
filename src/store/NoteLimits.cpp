/*
 * Checks notes against the limits on length in UTF-16 units, on paragraphs and on style runs, for
 * plain text, styled runs, precomputed sizes and raw note body bytes, and words the exceeded limit
 * for messages. Each of CR, LF, U+2028, U+2029, U+FDD0 and U+FDD1 ends a paragraph, a CR followed
 * by LF counts once, and a note has one paragraph more than it has breaks.
 */
#include "store/NoteLimits.h"

#include "store/ByteWords.h"

#include <QLocale>
#include <QtEndian>

#include <bit>
#include <cstring>

namespace store {

namespace {

// Whether one of the eight bytes is "\r", "\n" or the lead byte of U+2028,
// U+2029, U+FDD0 or U+FDD1.
bool mayBreak(quint64 word)
{
    using namespace bytewords;
    return equal(word, '\r') | equal(word, '\n') | equal(word, 0xE2) | equal(word, 0xEF);
}

bool isBreak(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

} // namespace

qsizetype paragraphBreaks(QStringView text)
{
    qsizetype breaks = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        // Every break character is at most U+000D or at least U+2028, so anything in between skips
        // the full test; 'a' (0x61) moves on at once.
        if (c > 0x0D && c < 0x2028)
            continue;
        if (!isBreak(c))
            continue;
        ++breaks;
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
    }
    return breaks;
}

NoteLimit limitExceeded(QStringView text)
{
    if (text.size() > kMaxNoteLength)
        return NoteLimit::Length;
    // "a\nb\r\nc" has two breaks, so it counts as three paragraphs.
    if (paragraphBreaks(text) + 1 > kMaxParagraphs)
        return NoteLimit::Paragraphs;
    return NoteLimit::None;
}

NoteLimit limitExceeded(const StyledText &runs)
{
    if (runs.size() > kMaxStyleRuns)
        return NoteLimit::StyleRuns;
    qsizetype length = 0;
    qsizetype breaks = 0;
    for (const StyleRun &run : runs) {
        length += run.text.size();
        breaks += paragraphBreaks(run.text);
    }
    if (length > kMaxNoteLength)
        return NoteLimit::Length;
    if (breaks + 1 > kMaxParagraphs)
        return NoteLimit::Paragraphs;
    return NoteLimit::None;
}

NoteLimit limitExceeded(const NoteSize &size)
{
    if (size.runs > kMaxStyleRuns)
        return NoteLimit::StyleRuns;
    if (size.length > kMaxNoteLength)
        return NoteLimit::Length;
    if (size.paragraphs > kMaxParagraphs)
        return NoteLimit::Paragraphs;
    return NoteLimit::None;
}

NoteLimit noteBodyLimitExceeded(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qint64 size = bytes.size();
    qint64 runs = 0;
    qint64 units = 0;
    qint64 breaks = 0;
    // Each run is a 14-byte header, then as many bytes as the big-endian length at header byte 9
    // gives, then NUL-terminated UTF-8 text. A short header, a length outside the data or a
    // missing NUL ends the scan, and what was counted up to then is judged.
    for (qint64 p = 0; p < size;) {
        if (size - p < 14)
            break;
        const qint64 fontLength = qFromBigEndian<qint32>(data + p + 9);
        if (fontLength < 0 || fontLength > size - p - 14)
            break;
        const qint64 textStart = p + 14 + fontLength;
        const auto *nul = static_cast<const uchar *>(std::memchr(data + textStart, 0, size_t(size - textStart)));
        if (!nul)
            break;
        // Runs are checked as they are counted, so a file with too many runs stops early.
        if (++runs > kMaxStyleRuns)
            return NoteLimit::StyleRuns;
        // UTF-16 units of the UTF-8 text: one per byte that starts a
        // character, two for a character of four bytes.
        const auto oneByte = [&](const uchar *b) {
            const uchar c = *b;
            units += (c & 0xC0) != 0x80;
            // A four-byte character such as F0 9F 98 80 counts 1 + 1 for its lead and nothing for
            // its three continuation bytes: two units, a surrogate pair.
            units += c >= 0xF0;
            if (c == '\r')
                breaks += !(b + 1 < nul && b[1] == '\n');
            else if (c == '\n')
                ++breaks;
            else if (c == 0xE2 && nul - b >= 3 && b[1] == 0x80 && (b[2] == 0xA8 || b[2] == 0xA9))
                ++breaks;
            else if (c == 0xEF && nul - b >= 3 && b[1] == 0xB7 && (b[2] == 0x90 || b[2] == 0x91))
                ++breaks;
        };
        // Eight bytes at a time, unless one of them may end a paragraph.
        const uchar *b = data + textStart;
        for (; nul - b >= 8; b += 8) {
            using namespace bytewords;
            const quint64 word = load(b);
            // A word that may hold a break goes byte by byte, so the break tests, which look up to
            // two bytes ahead, see exact positions.
            if (mayBreak(word)) {
                for (int k = 0; k < 8; ++k)
                    oneByte(b + k);
                continue;
            }
            // Shifting left by one moves each byte's bit 6 under its top bit, so the bytes of the
            // form 10xxxxxx, the continuation bytes, are kept; 0x80 counts here, 0xC3 does not.
            const quint64 continuations = word & ~(word << 1) & kTopBits;
            // Keeps the bytes whose top four bits are all set, that is 0xF0 and up, the same test
            // as c >= 0xF0 in oneByte.
            const quint64 fourByteLeads = word & (word << 1) & (word << 2) & (word << 3) & kTopBits;
            // Eight ASCII bytes add 8; C3 A9 ("é") followed by six ASCII bytes adds 7.
            units += 8 - std::popcount(continuations) + std::popcount(fourByteLeads);
        }
        for (; b < nul; ++b)
            oneByte(b);
        if (units > kMaxNoteLength)
            return NoteLimit::Length;
        p = (nul - data) + 1;
    }
    // Paragraphs are judged only at the end, because breaks add up across every run.
    return breaks + 1 > kMaxParagraphs ? NoteLimit::Paragraphs : NoteLimit::None;
}

QString beyondLimitText(NoteLimit limit)
{
    // An English locale gives the limits English digit grouping whatever the system locale is.
    const QLocale english(QLocale::English);
    switch (limit) {
    case NoteLimit::None:
        break;
    case NoteLimit::Length:
        return QStringLiteral("more than 16 MB of text");
    case NoteLimit::StyleRuns:
        return QStringLiteral("more than ") + english.toString(kMaxStyleRuns) + QStringLiteral(" style runs");
    case NoteLimit::Paragraphs:
        return QStringLiteral("more than ") + english.toString(kMaxParagraphs) + QStringLiteral(" paragraphs");
    }
    // NoteLimit::None gives an empty text.
    return {};
}

QString limitReason(NoteLimit limit)
{
    return QStringLiteral("it holds ") + beyondLimitText(limit) + QStringLiteral(", the most a note can hold.");
}

} // namespace store
