#include "store/NoteBody.h"

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/MacFileInfo.h"
#include "store/ByteWords.h"
#include "store/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace store {

// ---- Font menu tags --------------------------------------------------------

FontTags::FontTags(QList<std::pair<QString, QString>> items)
{
    for (const auto &[caption, tag] : items)
        add(caption, tag);
}

void FontTags::add(const QString &caption, const QString &tag)
{
    const QString folded = tag.toCaseFolded();
    if (!m_byFoldedTag.contains(folded))
        m_byFoldedTag.insert(folded, m_items.size());
    m_items.append({caption, tag});
}

QString FontTags::map(const QString &stored) const
{
    if (m_items.isEmpty())
        return stored;
    const auto it = m_byFoldedTag.constFind(stored.toCaseFolded());
    return it == m_byFoldedTag.cend() ? stored : m_items[*it].first;
}

// ---- Codec -----------------------------------------------------------------

QString textFromUtf8(QByteArrayView utf8)
{
    // QString::fromUtf8 drops a byte order mark at the start; a run's text
    // may well begin with U+FEFF, and it must come back.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

QByteArray encodeNoteBody(const StyledText &runs)
{
    qsizetype bound = 0;
    for (const StyleRun &r : runs)
        bound += kRecordOverhead + (r.font.size() + r.text.size()) * 3;
    QByteArray out;
    out.resize(bound); // written through a cursor, cut to size at the end
    char *d = out.data();
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    for (const StyleRun &r : runs) {
        char *record = d;
        d[0] = r.bold ? 1 : 0;
        d[1] = r.italic ? 1 : 0;
        d[2] = r.underline ? 1 : 0;
        qToBigEndian<qint16>(qint16(qBound(-32768, r.size, 32767)), d + 3);
        d[5] = 0;
        d[6] = char(red(r.color));
        d[7] = char(green(r.color));
        d[8] = char(blue(r.color));
        char *font = d + 13;
        d = encoder.appendToBuffer(font, r.font);
        qToBigEndian<qint32>(qint32(d - font), record + 9);
        *d++ = '\0';
        char *text = d;
        d = encoder.appendToBuffer(text, r.text);
        // A NUL would end the text early when read: leave it out.
        if (std::memchr(text, 0, size_t(d - text)))
            d = std::remove(text, d, '\0');
        *d++ = '\0';
    }
    out.resize(d - out.constData());
    return out;
}

namespace {

// One record's place in the data, its bounds checked.
struct RecordSpan
{
    const uchar *record;
    qint64 fontLength;
    qint64 textStart;
    qint64 textLength;
};

// Whether the `length` bytes at `offset` lie inside data of `size` bytes.
inline bool inside(qint64 size, qint64 offset, qint64 length)
{
    return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
}

// The length of the font name of the record at `p`, or -1 when the record's
// fixed fields, or its font name and the NUL after it, do not lie inside the
// data; all offsets are 64-bit, so nothing wraps.
inline qint64 fontLengthAt(const uchar *data, qint64 size, qint64 p)
{
    if (!inside(size, p, 13))
        return -1;
    const qint64 fontLength = qFromBigEndian<qint32>(data + p + 9);
    return fontLength >= 0 && inside(size, p + 13, fontLength + 1) ? fontLength : -1;
}

// The record at `p`, or nothing when it is damaged: its font name, and the
// text's NUL, must lie inside the data.
inline std::optional<RecordSpan> recordAt(const uchar *data, qint64 size, qint64 p)
{
    const qint64 fontLength = fontLengthAt(data, size, p);
    if (fontLength < 0)
        return std::nullopt;
    const uchar *record = data + p;
    const qint64 textStart = p + 14 + fontLength;
    const void *nul = textStart < size ? std::memchr(data + textStart, 0, size_t(size - textStart)) : nullptr;
    if (!nul)
        return std::nullopt;
    return RecordSpan{record, fontLength, textStart, static_cast<const uchar *>(nul) - (data + textStart)};
}

// Appends the run of the record's fixed fields, font name and text, made in
// its place in the list.
void addRun(StyledText &runs, const uchar *record, QString font, QString text)
{
    StyleRun &run = runs.emplaceBack();
    run.bold = record[0] != 0;
    run.italic = record[1] != 0;
    run.underline = record[2] != 0;
    run.size = qFromBigEndian<qint16>(record + 3);
    run.color = rgb(record[6], record[7], record[8]);
    run.font.swap(font);
    run.text.swap(text);
}

// How decodeText() ended.
enum class TextScan {
    Done,      // at the text's NUL, every character decoded
    Malformed, // a byte that is no UTF-8 as the encoder writes it
    NoRoom,    // the output or the data ended first
};

// Decodes the UTF-8 text at `s` to `out`, up to the NUL that ends it, in one
// pass: `s` is left on the NUL and `out` after the last unit written. Every
// character comes through as it is, a byte order mark and the noncharacters
// too; anything else the caller converts with textFromUtf8. ASCII goes
// sixteen bytes at a time, in a plain loop the compiler turns into a few
// vector instructions. Reads nothing from `dataEnd` on and writes nothing
// from `outEnd` on.
TextScan decodeText(const uchar *&s, const uchar *dataEnd, char16_t *&out, const char16_t *outEnd)
{
    constexpr qint64 kGroup = 16;
    // The top bit of each byte that is not ASCII or is NUL; the lowest one
    // set is exact (a NUL may set others above it).
    const auto stops = [](const uchar *at) {
        using namespace bytewords;
        const quint64 x = load(at);
        return (x & kTopBits) | below(x, 1);
    };
    while (true) {
        while (dataEnd - s >= kGroup && outEnd - out >= kGroup) {
            uchar group[kGroup];
            char16_t wide[kGroup];
            std::memcpy(group, s, sizeof group);
            for (int i = 0; i < kGroup; ++i)
                wide[i] = group[i];
            std::memcpy(out, wide, sizeof wide);
            const quint64 lowStops = stops(s);
            const quint64 highStops = stops(s + 8);
            if (lowStops | highStops) {
                // Keep the units before the first byte that stops the group.
                const int plain = lowStops ? qCountTrailingZeroBits(lowStops) / 8
                                           : 8 + qCountTrailingZeroBits(highStops) / 8;
                s += plain;
                out += plain;
                break;
            }
            s += kGroup;
            out += kGroup;
        }
        if (s >= dataEnd || outEnd - out < 2)
            return TextScan::NoRoom;
        const uchar b = *s;
        if (b == 0)
            return TextScan::Done;
        if (b < 0x80) {
            *out++ = b;
            ++s;
            continue;
        }
        // The NUL is no continuation byte: a sequence never runs past it.
        const auto continuation = [&](qint64 i) { return dataEnd - s > i && (s[i] & 0xC0) == 0x80; };
        if (b >= 0xC2 && b <= 0xDF) {
            if (!continuation(1))
                return TextScan::Malformed;
            *out++ = char16_t(((b & 0x1F) << 6) | (s[1] & 0x3F));
            s += 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            if (!continuation(1) || !continuation(2))
                return TextScan::Malformed;
            const char32_t c = char32_t(((b & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F));
            if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) // overlong forms and surrogates
                return TextScan::Malformed;
            *out++ = char16_t(c);
            s += 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            if (!continuation(1) || !continuation(2) || !continuation(3))
                return TextScan::Malformed;
            const char32_t c =
                char32_t(((b & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) | (s[3] & 0x3F));
            if (c < 0x10000 || c > 0x10FFFF)
                return TextScan::Malformed;
            *out++ = QChar::highSurrogate(c);
            *out++ = QChar::lowSurrogate(c);
            s += 4;
        } else {
            return TextScan::Malformed;
        }
    }
}

// The font name's string, kept for the life of the program where there is
// room: the runs of every note then share it without counting references,
// which makes letting them go cheaper. A computer has a few hundred fonts; the
// names kept are few and short, so a file of made-up names costs little.
QString keptFontName(const QString &name)
{
    constexpr size_t kMaxNames = 256;
    constexpr qsizetype kMaxLength = 64;
    if (name.isEmpty() || name.size() > kMaxLength)
        return name;
    static std::mutex mutex;
    // Never freed: a kept name may be in use until the program ends.
    static auto *const kept = new std::vector<std::unique_ptr<char16_t[]>>;
    static auto *const views = new std::vector<QStringView>;
    const std::lock_guard lock(mutex);
    for (const QStringView view : *views) {
        if (view == name)
            return QString::fromRawData(reinterpret_cast<const QChar *>(view.utf16()), view.size());
    }
    if (views->size() >= kMaxNames)
        return name;
    auto copy = std::make_unique<char16_t[]>(size_t(name.size()) + 1); // ends in a NUL
    std::copy(name.utf16(), name.utf16() + name.size(), copy.get());
    views->emplace_back(copy.get(), name.size());
    kept->push_back(std::move(copy));
    return QString::fromRawData(reinterpret_cast<const QChar *>(views->back().utf16()), name.size());
}

// The font names of a note, each decoded once: a note uses a handful. The
// runs share each name's string; as with SharedTexts, the references a name
// hands out are counted when it is let go, not one atomic operation per run:
// the names must be let go before any run is.
class FontNames
{
public:
    struct Name
    {
        QByteArrayView stored;
        QString name;
        bool encodesBack; // name.toUtf8() gives the stored bytes (when asked)
        int handedOut = 0;
    };
    explicit FontNames(bool checkEncoding)
        : m_checkEncoding(checkEncoding)
    {
    }
    ~FontNames()
    {
        for (Name &n : m_names)
            settle(n);
    }
    FontNames(const FontNames &) = delete;
    FontNames &operator=(const FontNames &) = delete;

    Name &operator()(QByteArrayView bytes)
    {
        // Runs mostly keep the font of the run before.
        if (m_last < m_names.size() && same(m_names[m_last].stored, bytes))
            return m_names[m_last];
        for (qsizetype i = 0; i < m_names.size(); ++i) {
            if (same(m_names[i].stored, bytes)) {
                m_last = i;
                return m_names[i];
            }
        }
        if (m_names.size() >= 16) {
            // A note of many fonts: the latest takes the last place.
            settle(m_names.back());
            m_names.removeLast();
        }
        const QString name = keptFontName(textFromUtf8(bytes));
        m_names.append(Name{bytes, name, m_checkEncoding && name.toUtf8() == bytes});
        m_last = m_names.size() - 1;
        return m_names.back();
    }

    // The name's string for one more run.
    static QString share(Name &n)
    {
        QString::DataPointer &d = n.name.data_ptr();
        if (!d.d_ptr())
            return n.name;
        ++n.handedOut;
        return QString(QString::DataPointer(d.d_ptr(), d.data(), d.size));
    }

private:
    static bool same(QByteArrayView a, QByteArrayView b)
    {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size())) == 0;
    }

    static void settle(Name &n)
    {
        if (n.handedOut > 0)
            n.name.data_ptr().d_ptr()->ref_.fetchAndAddRelaxed(n.handedOut);
        n.handedOut = 0;
    }

    bool m_checkEncoding;
    QVarLengthArray<Name, 4> m_names;
    qsizetype m_last = 0;
};

// Blocks of UTF-16 that the decoded texts share, each text followed by a NUL
// as a string of its own would be: a few allocations in place of one per
// text. The blocks are of a size the allocator keeps at hand, so decoding a
// large note touches no fresh pages. Each text's reference to its block is
// counted when the block is let go, not one atomic operation per text: the
// blocks must be let go before any text is.
class SharedTexts
{
public:
    SharedTexts() = default;
    ~SharedTexts() { settle(); }
    SharedTexts(const SharedTexts &) = delete;
    SharedTexts &operator=(const SharedTexts &) = delete;

    // Where the next text is decoded to, and the end of the room there (its
    // NUL left out).
    char16_t *out() const { return m_out; }
    const char16_t *outEnd() const { return m_end ? m_end - 1 : m_out; }

    // Room for a text of `bytes` bytes of UTF-8, however it decodes: as many
    // UTF-16 units, a group of sixteen more, and its NUL. `bytesLeft` bytes
    // of data remain from the text's start on: no block is made larger than
    // they need.
    char16_t *makeRoom(qint64 bytes, qint64 bytesLeft)
    {
        constexpr qint64 kSlack = 16 + 1;
        if (m_end - m_out < bytes + kSlack) {
            settle();
            m_block = QString(qsizetype(qMax(bytes + kSlack, qMin<qint64>(bytesLeft + kSlack, kBlockUnits))),
                              Qt::Uninitialized);
            m_out = reinterpret_cast<char16_t *>(m_block.data());
            m_end = m_out + m_block.size();
        }
        return m_out;
    }
    // The text decoded to [out(), end).
    QString take(char16_t *end)
    {
        *end = u'\0';
        char16_t *const begin = std::exchange(m_out, end + 1);
        ++m_texts;
        return QString(QString::DataPointer(m_block.data_ptr().d_ptr(), begin, end - begin));
    }

private:
    static constexpr qsizetype kBlockUnits = 16 * 1024;

    void settle()
    {
        if (m_texts > 0)
            m_block.data_ptr().d_ptr()->ref_.fetchAndAddRelaxed(m_texts);
        m_texts = 0;
    }

    QString m_block;
    char16_t *m_out = nullptr;
    char16_t *m_end = nullptr;
    int m_texts = 0;
};

// Guesses the run count from the first record, generously: growing the list
// later moves every run.
void reserveRuns(StyledText &runs, qint64 size, qint64 firstRecordSize)
{
    const qint64 guess = size / firstRecordSize;
    runs.reserve(qsizetype(qMin<qint64>(guess + guess / 4 + 16, 65536)));
}

} // namespace

std::optional<StyledText> decodeNoteBody(QByteArrayView bytes, bool *encodesBack)
{
    // The runs encode back to these very bytes while every flag byte is 0 or
    // 1, the colour's first byte and the font name's NUL are 0, and every
    // name and text is UTF-8 as the encoder writes it.
    bool exact = true;
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qint64 size = bytes.size();
    const uchar *const dataEnd = data + size;
    StyledText runs;
    FontNames fontNames(encodesBack != nullptr);
    SharedTexts texts; // let go before the runs
    qint64 p = 0;
    while (p < size) {
        const qint64 fontLength = fontLengthAt(data, size, p);
        if (fontLength < 0)
            return std::nullopt;
        const uchar *const r = data + p;
        // The text, up to a NUL inside the data: decoded as it is looked for,
        // where the block at hand has room.
        const uchar *const text = r + 14 + fontLength;
        const uchar *s = text;
        char16_t *out = texts.out();
        TextScan scan = decodeText(s, dataEnd, out, texts.outEnd());
        if (scan != TextScan::Done) {
            const auto *nul = static_cast<const uchar *>(std::memchr(text, 0, size_t(dataEnd - text)));
            if (!nul)
                return std::nullopt;
            if (scan == TextScan::NoRoom) {
                s = text;
                out = texts.makeRoom(nul - text, dataEnd - text);
                scan = decodeText(s, dataEnd, out, texts.outEnd()); // Done or Malformed now
            }
            if (scan == TextScan::Malformed)
                s = nul;
        }
        const qint64 textLength = s - text;
        if (runs.isEmpty())
            reserveRuns(runs, size, 14 + fontLength + textLength + 1);
        FontNames::Name &font = fontNames(QByteArrayView(r + 13, fontLength));
        const bool wellFormed = scan == TextScan::Done;
        exact = exact && (r[0] | r[1] | r[2]) <= 1 && r[5] == 0 && r[13 + fontLength] == 0 && font.encodesBack
                && wellFormed;
        addRun(runs, r, FontNames::share(font),
               wellFormed && textLength > 0
                   ? texts.take(out)
                   : textFromUtf8(QByteArrayView(reinterpret_cast<const char *>(text), textLength)));
        p = (text - data) + textLength + 1;
    }
    if (encodesBack)
        *encodesBack = exact;
    return runs;
}

std::optional<StyledText> decodeNoteBodyRunByRun(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qint64 size = bytes.size();
    StyledText runs;
    qint64 p = 0;
    while (p < size) {
        const std::optional<RecordSpan> span = recordAt(data, size, p);
        if (!span)
            return std::nullopt;
        if (runs.isEmpty())
            reserveRuns(runs, size, span->textStart + span->textLength + 1 - p);
        const auto *chars = reinterpret_cast<const char *>(data);
        addRun(runs, span->record, textFromUtf8(QByteArrayView(chars + p + 13, span->fontLength)),
               textFromUtf8(QByteArrayView(chars + span->textStart, span->textLength)));
        p = span->textStart + span->textLength + 1;
    }
    return runs;
}

// ---- Files -----------------------------------------------------------------

QString noteFolder()
{
    const QString base = platform::preferencesFolder();
    if (base.isEmpty())
        return {};
    const QString folder = base + QLatin1Char('/') + kNoteFolderName;
    QDir().mkpath(folder);
    return folder;
}

bool isNoteBodyName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString noteBodyPath(const QString &name)
{
    if (!isNoteBodyName(name))
        return {};
    const QString folder = noteFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

QString assignNewFileName(const QSet<QString> &numbersInUse)
{
    const QString folder = noteFolder();
    // One listing instead of one lookup per candidate number.
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QSet<QString> taken(names.cbegin(), names.cend());
    taken.unite(numbersInUse);
    NoteNumber n = 1;
    while (taken.contains(noteFileName(n)))
        ++n;
    return noteFileName(n);
}

QString assignNewFileName()
{
    return assignNewFileName(QSet<QString>());
}

QString assignNewFileName(const std::vector<NoteRow> &rows)
{
    QSet<QString> held;
    held.reserve(qsizetype(rows.size()));
    for (const NoteRow &row : rows)
        held.insert(row.noteNumber());
    return assignNewFileName(held);
}

NoteNumbers::NoteNumbers(const std::vector<NoteRow> &rows)
{
    // Only names that are a number's own decimal text take it.
    const auto add = [this](const QString &name) {
        bool ok = false;
        const NoteNumber n = name.toLongLong(&ok);
        if (ok && n > 0 && noteFileName(n) == name)
            m_taken.insert(n);
    };
    const QStringList names =
        QDir(noteFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        add(name);
    for (const NoteRow &row : rows)
        add(row.noteNumber());
}

QString NoteNumbers::take()
{
    while (m_taken.contains(m_next))
        ++m_next;
    m_taken.insert(m_next);
    return noteFileName(m_next);
}

bool applyNoteBodyMacCodes(const QString &path)
{
    return platform::writeMacCodes(path, QByteArrayLiteral("TsND"), QByteArrayLiteral("TSLN"));
}

bool writeNoteBodyFile(const QString &name, const StyledText &runs, QString *error)
{
    return writeNoteBodyBytes(name, encodeNoteBody(runs), error);
}

bool writeNoteBodyBytes(const QString &name, const QByteArray &encoded, QString *error, QString *keptAs)
{
    return writeNoteBody(name, encoded, std::nullopt, error, keptAs).written;
}

StoredWrite writeNoteBody(const QString &name, const QByteArray &encoded, const std::optional<KnownVersion> &known,
                          QString *error, QString *keptAs)
{
    StoredWrite done;
    done.known = known;
    const QString path = noteBodyPath(name);
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("not a note file name");
        return done;
    }
    // A link in the note's place, or in its companion's, is replaced by a
    // real file: nothing it points to is ever written.
    if ((!keptAs || keptAs->isEmpty()) && !keepLinkedNoteFileAside(path, keptAs)) {
        if (error)
            *error = QStringLiteral("the file a link in the note's place points to could not be kept");
        return done;
    }
    const QString companion = platform::appleDoubleCompanion(path);
    if (QFileInfo(companion).isSymLink() && keepLinkedNoteFileAside(companion))
        QFile::remove(companion);
    done = write(path, encoded, known, platform::Links::Refuse, error);
    // The codes only label the file; a volume that takes none loses nothing.
    if (done.written)
        applyNoteBodyMacCodes(path);
    return done;
}

NoteBodyLoad readNoteBodyFile(const QString &name, const FontTags &fonts, BeyondLimits beyond)
{
    NoteBodyLoad load;
    const QString path = noteBodyPath(name);
    if (path.isEmpty()) {
        load.status = NoteBodyStatus::Missing;
        return load;
    }
    // A FIFO or device in the note's place would hang the read or never end,
    // a link points at what is not this note's text, and no note is anywhere
    // near the size limit: all are damaged notes.
    platform::FileIdentity identity;
    const StoredFileRead file = platform::readRegularFile(
        path, identity, platform::Links::Refuse, beyond == BeyondLimits::Decoded ? kMaxDecodedBeyondLimits : 0);
    load.read = file.status;
    switch (file.status) {
    case StoredFileStatus::Read:
        break;
    case StoredFileStatus::Missing:
        load.status = NoteBodyStatus::Missing;
        return load;
    case StoredFileStatus::NotRegular:
        load.status = QFileInfo(path).isDir() ? NoteBodyStatus::Unreadable : NoteBodyStatus::Damaged;
        return load;
    case StoredFileStatus::Link:
    case StoredFileStatus::TooLarge:
        load.status = NoteBodyStatus::Damaged;
        return load;
    case StoredFileStatus::Failed:
        load.status = NoteBodyStatus::Unreadable;
        return load;
    }
    load.limit = noteBodyLimitExceeded(file.bytes);
    if (load.limit != NoteLimit::None && beyond == BeyondLimits::Refused) {
        load.status = NoteBodyStatus::TooLarge;
        return load;
    }
    bool encodesBack = false;
    std::optional<StyledText> runs = decodeNoteBody(file.bytes, &encodesBack);
    if (!runs) {
        load.status = NoteBodyStatus::Damaged;
        return load;
    }
    // Runs share a few fonts: map each name once. The decoder gives all runs
    // of a font one shared string, so a name is usually found by its data
    // alone among the few seen so far.
    QHash<QString, QString> mapped;
    std::vector<std::pair<QString, QString>> recent; // (stored, mapped), kept alive
    for (StyleRun &run : *runs) {
        const auto same = [&](const std::pair<QString, QString> &seen) {
            return seen.first.constData() == run.font.constData() && seen.first.size() == run.font.size();
        };
        auto hit = std::find_if(recent.cbegin(), recent.cend(), same);
        if (hit == recent.cend()) {
            auto found = mapped.constFind(run.font);
            if (found == mapped.cend()) {
                found = mapped.insert(run.font, fonts.map(run.font));
                encodesBack = encodesBack && *found == run.font;
            }
            if (recent.size() >= 8)
                recent.erase(recent.begin());
            recent.emplace_back(run.font, *found);
            hit = recent.cend() - 1;
        }
        run.font = hit->second;
    }
    load.status = NoteBodyStatus::Loaded;
    load.runs = std::move(*runs);
    load.fileBytes = file.bytes;
    load.file = identity;
    if (encodesBack)
        load.bytes = file.bytes;
    return load;
}

std::optional<StyledText> readOwnNoteBodyFile(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const std::optional<platform::MacCodes> codes = platform::readMacCodes(path);
    if (codes && codes->type != QByteArrayView("TsND"))
        return std::nullopt;
    const StoredFileRead file = readStoredFile(path);
    if (!file.ok())
        return std::nullopt;
    return decodeNoteBody(file.bytes);
}

QString noteTooLargeMessage(NoteLimit limit)
{
    return QStringLiteral("The note could not be opened: ") + limitReason(limit)
           + QStringLiteral(" Its file is kept as it is.");
}

// ---- Guard for the open note -----------------------------------------------

namespace {

// Whether the file at `path` (a link there looked through) still holds what
// its copy at `copy` holds: a regular file, not a link.
bool fileHoldsCopy(const QString &path, const QString &copy)
{
    const StoredFileRead file = readStoredFile(path);
    const StoredFileRead kept = readStoredFile(copy, platform::Links::Refuse);
    return file.ok() && kept.ok() && file.bytes == kept.bytes;
}

} // namespace

NoteBodyLoad NoteBodyGuard::open(const QString &name, const FontTags &fonts)
{
    NoteBodyLoad load = readNoteBodyFile(name, fonts);
    m_name = name;
    m_failed = load.failed();
    m_locked = load.status == NoteBodyStatus::Unreadable || load.status == NoteBodyStatus::TooLarge;
    m_edited = false;
    m_keptCopy.clear();
    return load;
}

NoteBodySave NoteBodyGuard::save(const QString &name, const StyledText &runs)
{
    return saveBytes(name, encodeNoteBody(runs));
}

NoteBodySave NoteBodyGuard::saveBytes(const QString &name, const QByteArray &encoded)
{
    const Write allowed = allow(name);
    QString keptCopy;
    const NoteBodySave result = write(allowed, encoded, &keptCopy);
    written(allowed, result, keptCopy);
    return result;
}

NoteBodyGuard::Write NoteBodyGuard::allow(const QString &name) const
{
    Write w;
    w.name = name;
    if (m_failed && name == m_name) {
        w.refused = !m_edited || m_locked;
        w.keepDamaged = !w.refused;
        w.keptBefore = m_keptCopy;
    }
    return w;
}

NoteBodySave NoteBodyGuard::write(const Write &write, const QByteArray &encoded, QString *keptCopy,
                                  const std::optional<KnownVersion> &known, StoredWrite *done)
{
    keptCopy->clear();
    StoredWrite unused;
    StoredWrite &result = done ? *done : unused;
    result = StoredWrite{false, known, {}};
    if (write.refused)
        return NoteBodySave::Refused;
    if (write.keepDamaged) {
        const QString path = noteBodyPath(write.name);
        if (path.isEmpty())
            return NoteBodySave::Failed;
        if (!write.keptBefore.isEmpty() && fileHoldsCopy(path, write.keptBefore))
            *keptCopy = write.keptBefore; // kept already, by a save whose write failed
        else if (!keepDamagedFile(path, keptCopy))
            return NoteBodySave::Failed;
    }
    // A copy kept already (of the damaged file, just above) is not kept
    // again for a link in the note's place.
    result = writeNoteBody(write.name, encoded, known, nullptr, keptCopy);
    return result.written ? NoteBodySave::Written : NoteBodySave::Failed;
}

void NoteBodyGuard::written(const Write &write, NoteBodySave result, const QString &keptCopy)
{
    if (!write.keepDamaged || write.name != m_name)
        return;
    if (result == NoteBodySave::Written)
        m_failed = false; // the kept copy stays; later saves replace only our own text
    else if (!keptCopy.isEmpty())
        m_keptCopy = keptCopy;
}

} // namespace store
