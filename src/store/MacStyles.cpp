#include "store/MacStyles.h"

#include "store/NoteBody.h"

#include "platform/ByteBuffer.h"
#include "platform/TextEncodings.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace store {

namespace {

constexpr qint64 kElementSize = 20;
constexpr int kMaxSize = 1638; // points; what the editor accepts
constexpr int kDefaultSize = 12;
constexpr int kApplicationFont = 1; // a Mac's "the application's font"
constexpr int kFirstOwnFontNumber = 1024;
constexpr qint64 kBomLength = 3;

// Classic numbers and their names; Geneva's own number before the
// application font, which shows as Geneva too.
struct ClassicFont
{
    int number;
    const char *name;
};
constexpr ClassicFont kClassicFonts[] = {
    {0, "System"},        {3, "Geneva"},   {1, "Geneva"},  {2, "New York"},     {4, "Monaco"},  {5, "Venice"},
    {6, "London"},        {7, "Athens"},   {8, "San Francisco"}, {9, "Toronto"}, {11, "Cairo"},
    {12, "Los Angeles"},  {20, "Times"},   {21, "Helvetica"},    {22, "Courier"}, {23, "Symbol"}, {24, "Mobile"},
};

// The number of bytes of the UTF-8 sequence that `lead` starts.
int sequenceLength(quint8 lead)
{
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    return lead < 0xF0 ? 3 : 4;
}

// The font names by number, empty for no table; nothing when it is damaged.
std::optional<QHash<int, QString>> fontNameTable(QByteArrayView bytes)
{
    QHash<int, QString> names;
    if (bytes.isEmpty())
        return names;
    const platform::MemoryBlock block(bytes.toByteArray());
    if (!block.has(0, 2))
        return std::nullopt;
    const int count = block.uint16(0);
    qint64 at = 2;
    for (int i = 0; i < count; ++i) {
        if (!block.has(at, 4))
            return std::nullopt;
        const int number = block.int16(at);
        const qint64 length = block.uint16(at + 2);
        if (!block.has(at + 4, length))
            return std::nullopt;
        if (!names.contains(number)) // the first of two equal numbers holds
            names.insert(number, textFromUtf8(block.stringValue(at + 4, length))); // a leading U+FEFF kept
        at += 4 + length;
    }
    if (at != block.size())
        return std::nullopt;
    return names;
}

// Font numbers for the names of one text's runs, and the table naming them.
class FontNumbers
{
public:
    qint16 numberOf(const QString &name)
    {
        if (const auto found = m_numbers.constFind(name); found != m_numbers.cend())
            return *found;
        std::optional<int> number = name.isEmpty() ? std::optional<int>(kApplicationFont) : classicFontNumber(name);
        if (!number || m_taken.contains(*number)) {
            while (m_taken.contains(m_nextOwn))
                ++m_nextOwn;
            number = m_nextOwn;
        }
        m_taken.insert(*number);
        m_numbers.insert(name, qint16(*number));
        m_order.append(name);
        return qint16(*number);
    }

    QByteArray table() const
    {
        platform::MemoryBlock count(2);
        count.setUInt16(0, quint16(m_order.size()));
        QByteArray bytes = count.bytes();
        for (const QString &name : m_order) {
            QByteArray utf8 = name.toUtf8();
            if (utf8.size() > 0xFFFF) { // cut at the start of a character
                qsizetype length = 0xFFFF;
                while (length > 0 && (quint8(utf8[length]) & 0xC0) == 0x80)
                    --length;
                utf8.truncate(length);
            }
            platform::MemoryBlock entry(4);
            entry.setInt16(0, m_numbers.value(name));
            entry.setUInt16(2, quint16(utf8.size()));
            bytes += entry.bytes() + utf8;
        }
        return bytes;
    }

private:
    QHash<QString, qint16> m_numbers;
    QSet<int> m_taken;
    QStringList m_order;
    int m_nextOwn = kFirstOwnFontNumber;
};

struct Element
{
    qint64 start = 0;
    StyleRun style;
};

// The element's fields, at `at` in the scrap.
Element elementAt(const platform::MemoryBlock &block, qint64 at, const QHash<int, QString> &names)
{
    Element e;
    e.start = block.int32(at);
    const int font = block.int16(at + 8);
    const quint8 face = block.byte(at + 10);
    const int size = block.int16(at + 12);
    e.style.font = names.contains(font) ? names.value(font) : classicFontName(font);
    e.style.bold = face & 0x01;
    e.style.italic = face & 0x02;
    e.style.underline = face & 0x04;
    e.style.size = size > 0 ? std::min(size, kMaxSize) : kDefaultSize; // 0 is the font's own size
    e.style.color = rgb(block.uint16(at + 14) >> 8, block.uint16(at + 16) >> 8, block.uint16(at + 18) >> 8);
    return e;
}

} // namespace

QString macFileText(QByteArrayView data)
{
    return platform::textOfFile(data);
}

MacStyles macStylesOf(const StyledText &runs)
{
    QList<const StyleRun *> shown;
    for (const StyleRun &run : runs)
        if (!run.text.isEmpty())
            shown.append(&run);
    // An empty text keeps the style it starts with.
    if (shown.isEmpty() && !runs.isEmpty())
        shown.append(&runs.front());
    if (shown.isEmpty() || shown.size() > kMaxScrapRuns)
        return {};

    FontNumbers fonts;
    platform::MemoryBlock scrap(2 + kElementSize * shown.size());
    scrap.setInt16(0, qint16(shown.size()));
    qint64 start = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const StyleRun &run = *shown[i];
        const qint64 at = 2 + kElementSize * i;
        const int size = std::clamp(run.size, 1, 32767);
        scrap.setInt32(at, qint32(start));
        // What a Mac's TextEdit lays the line out with until it measures the
        // font itself.
        scrap.setInt16(at + 4, qint16(std::min(size + (size + 3) / 4, 32767)));
        scrap.setInt16(at + 6, qint16(size));
        scrap.setInt16(at + 8, fonts.numberOf(run.font));
        scrap.setByte(at + 10, quint8((run.bold ? 0x01 : 0) | (run.italic ? 0x02 : 0) | (run.underline ? 0x04 : 0)));
        scrap.setInt16(at + 12, qint16(size));
        scrap.setUInt16(at + 14, quint16(red(run.color) * 257));
        scrap.setUInt16(at + 16, quint16(green(run.color) * 257));
        scrap.setUInt16(at + 18, quint16(blue(run.color) * 257));
        start += run.text.toUtf8().size();
    }
    if (start > std::numeric_limits<qint32>::max())
        return {};
    return {scrap.bytes(), fonts.table()};
}

std::optional<StyledText> styledTextFromMacStyles(QByteArrayView data, QByteArrayView scrapBytes,
                                                  QByteArrayView fontNames)
{
    const platform::MemoryBlock scrap(scrapBytes.toByteArray());
    if (!scrap.has(0, 2))
        return std::nullopt;
    const qint64 count = scrap.int16(0);
    if (count < 1 || scrap.size() != 2 + count * kElementSize)
        return std::nullopt;
    const std::optional<QHash<int, QString>> names = fontNameTable(fontNames);
    if (!names)
        return std::nullopt;

    QList<Element> elements;
    elements.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        Element e = elementAt(scrap, 2 + i * kElementSize, *names);
        const qint64 previous = elements.isEmpty() ? 0 : elements.back().start;
        if (e.start < previous || e.start > data.size() || (elements.isEmpty() && e.start != 0))
            return std::nullopt;
        elements.append(std::move(e));
    }

    // The byte offsets as positions in the text: each must start a character.
    // A scrap counts the bytes of a text of one or more bytes a character:
    // it cannot style a UTF-16 file.
    platform::TextFileEncoding encoding = platform::TextFileEncoding::Utf8;
    const QString text = platform::textOfFile(data, &encoding);
    if (encoding == platform::TextFileEncoding::Utf16)
        return std::nullopt;
    const bool utf8 = encoding == platform::TextFileEncoding::Utf8;
    const qint64 skipped = data.startsWith("\xEF\xBB\xBF") ? kBomLength : 0;
    QList<qsizetype> positions;
    positions.reserve(elements.size() + 1);
    qint64 byte = skipped;
    qsizetype unit = 0;
    const auto positionOf = [&](qint64 offset) -> std::optional<qsizetype> {
        if (offset < skipped)
            return offset == 0 ? std::optional<qsizetype>(0) : std::nullopt;
        if (!utf8)
            return offset - skipped; // Mac OS Roman: one character a byte
        while (byte < offset) {
            const int length = sequenceLength(quint8(data[byte]));
            unit += length == 4 ? 2 : 1;
            byte += length;
        }
        return byte == offset ? std::optional<qsizetype>(unit) : std::nullopt;
    };
    for (const Element &e : elements) {
        const std::optional<qsizetype> at = positionOf(e.start);
        if (!at)
            return std::nullopt;
        positions.append(*at);
    }
    if (positionOf(data.size()) != text.size())
        return std::nullopt; // bytes the decoder read otherwise than counted here
    positions.append(text.size());

    StyledText runs;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (positions[i + 1] == positions[i])
            continue;
        StyleRun run = elements[i].style;
        run.text = text.mid(positions[i], positions[i + 1] - positions[i]);
        if (!runs.isEmpty() && sameStyle(runs.back(), run))
            runs.back().text += run.text;
        else
            runs.append(std::move(run));
    }
    if (runs.isEmpty())
        runs.append(elements.front().style); // an empty text in its first style
    return runs;
}

QString classicFontName(int fontNumber)
{
    for (const ClassicFont &font : kClassicFonts)
        if (font.number == fontNumber)
            return QString::fromLatin1(font.name);
    return {};
}

std::optional<int> classicFontNumber(const QString &name)
{
    for (const ClassicFont &font : kClassicFonts)
        if (name.compare(QLatin1String(font.name), Qt::CaseInsensitive) == 0)
            return font.number;
    return std::nullopt;
}

} // namespace store
