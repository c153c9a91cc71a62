#include "store/NoteBody.h"

#include "platform/AtomicFile.h"
#include "platform/ByteBuffer.h"
#include "platform/Folders.h"
#include "platform/MacFileInfo.h"
#include "store/StoredFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>
#include <cstring>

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

std::optional<StyledText> decodeNoteBody(QByteArrayView bytes)
{
    const platform::MemoryBlock block(QByteArray::fromRawData(bytes.data(), bytes.size()));
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const qint64 size = bytes.size();
    StyledText runs;
    // Most runs share a font: decode its name once.
    QByteArrayView lastFontBytes;
    QString lastFont;
    qint64 p = 0;
    while (p < size) {
        // The fixed fields, then the font name and the NUL after it, must lie
        // inside the data; all offsets are 64-bit, so nothing wraps.
        if (!block.has(p, 13))
            return std::nullopt;
        const uchar *record = data + p;
        const qint64 fontLength = qFromBigEndian<qint32>(record + 9);
        if (fontLength < 0 || !block.has(p + 13, fontLength + 1))
            return std::nullopt;
        const qint64 textStart = p + 14 + fontLength;
        const void *nul = textStart < size ? std::memchr(data + textStart, 0, size_t(size - textStart)) : nullptr;
        if (!nul)
            return std::nullopt;
        const qint64 textLength = static_cast<const uchar *>(nul) - (data + textStart);

        if (runs.isEmpty()) {
            // Guess the run count from the first record, generously: growing
            // the list later moves every run.
            const qint64 guess = size / (textStart + textLength + 1 - p);
            runs.reserve(qsizetype(qMin<qint64>(guess + guess / 4 + 16, 65536)));
        }
        const QByteArrayView fontBytes(record + 13, fontLength);
        if (runs.isEmpty() || fontBytes != lastFontBytes) {
            lastFontBytes = fontBytes;
            lastFont = QString::fromUtf8(fontBytes);
        }
        runs.append(StyleRun{record[0] != 0, record[1] != 0, record[2] != 0, int(qFromBigEndian<qint16>(record + 3)),
                             rgb(record[6], record[7], record[8]), lastFont,
                             QString::fromUtf8(reinterpret_cast<const char *>(data + textStart), textLength)});
        p = textStart + textLength + 1;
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

QString noteBodyPath(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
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
    qint64 n = 1;
    while (taken.contains(QString::number(n)))
        ++n;
    return QString::number(n);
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

bool applyNoteBodyMacCodes(const QString &path)
{
    return platform::writeMacCodes(path, QByteArrayLiteral("TsND"), QByteArrayLiteral("TSLN"));
}

bool writeNoteBodyFile(const QString &name, const StyledText &runs, QString *error)
{
    const QString path = noteBodyPath(name);
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("not a note file name");
        return false;
    }
    if (!platform::writeFileAtomically(path, encodeNoteBody(runs), error))
        return false;
    // The codes only label the file; a volume that takes none loses nothing.
    applyNoteBodyMacCodes(path);
    return true;
}

NoteBodyLoad readNoteBodyFile(const QString &name, const FontTags &fonts)
{
    NoteBodyLoad load;
    const QString path = noteBodyPath(name);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        load.status = NoteBodyStatus::Missing;
        return load;
    }
    if (QFileInfo(path).isDir()) {
        load.status = NoteBodyStatus::Unreadable;
        return load;
    }
    // A FIFO or device in the note's place would hang the read or never end,
    // and no note is anywhere near the size limit: both are damaged notes.
    const StoredFileRead file = readStoredFile(path);
    switch (file.status) {
    case StoredFileStatus::Read:
        break;
    case StoredFileStatus::Missing:
        load.status = NoteBodyStatus::Missing;
        return load;
    case StoredFileStatus::NotRegular:
    case StoredFileStatus::TooLarge:
        load.status = NoteBodyStatus::Damaged;
        return load;
    case StoredFileStatus::Failed:
        load.status = NoteBodyStatus::Unreadable;
        return load;
    }
    std::optional<StyledText> runs = decodeNoteBody(file.bytes);
    if (!runs) {
        load.status = NoteBodyStatus::Damaged;
        return load;
    }
    // Runs share a few fonts: map each name once.
    QHash<QString, QString> mapped;
    for (StyleRun &run : *runs) {
        auto found = mapped.constFind(run.font);
        if (found == mapped.cend())
            found = mapped.insert(run.font, fonts.map(run.font));
        run.font = *found;
    }
    load.status = NoteBodyStatus::Loaded;
    load.runs = std::move(*runs);
    return load;
}

// ---- Guard for the open note -----------------------------------------------

NoteBodyLoad NoteBodyGuard::open(const QString &name, const FontTags &fonts)
{
    NoteBodyLoad load = readNoteBodyFile(name, fonts);
    m_name = name;
    m_failed = load.failed();
    m_edited = false;
    return load;
}

NoteBodySave NoteBodyGuard::save(const QString &name, const StyledText &runs)
{
    const bool guarded = m_failed && name == m_name;
    if (guarded) {
        if (!m_edited)
            return NoteBodySave::Refused;
        const QString path = noteBodyPath(name);
        if (path.isEmpty() || !keepDamagedFile(path))
            return NoteBodySave::Failed;
    }
    if (!writeNoteBodyFile(name, runs))
        return NoteBodySave::Failed;
    if (guarded)
        m_failed = false; // the kept copy stays; later saves replace only our own text
    return NoteBodySave::Written;
}

} // namespace store
