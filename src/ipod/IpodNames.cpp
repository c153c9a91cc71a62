#include "ipod/IpodNames.h"

#include "store/NoteRow.h"

#include <QFileInfo>

namespace ipod {

namespace {
// File systems take 255 bytes (ext4) or 255 UTF-16 units (FAT) per name;
// this leaves room for a counter, " Part " and a part number, and for the
// "._" of the companion beside the file.
constexpr int kMaxNameBytes = 200;

// Characters an iPod's FAT file system refuses in a name: a note named with
// one of them could never be copied.
const QString kRefusedByFat = QStringLiteral(":*?\"<>|");

bool allDots(const QString &s)
{
    for (QChar c : s)
        if (c != QLatin1Char('.'))
            return false;
    return true;
}
} // namespace

QString fileNameForNote(const QString &noteName)
{
    QString name;
    name.reserve(noteName.size());
    for (qsizetype i = 0; i < noteName.size(); ++i) {
        const QChar c = noteName.at(i);
        if (c.isHighSurrogate() && i + 1 < noteName.size() && noteName.at(i + 1).isLowSurrogate()) {
            name.append(c);
            name.append(noteName.at(++i));
            continue;
        }
        if (c.isSurrogate() || c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control
            || kRefusedByFat.contains(c))
            name.append(QLatin1Char(' '));
        else
            name.append(c);
    }
    // Shorten at a character boundary to fit the byte budget.
    if (name.toUtf8().size() > kMaxNameBytes) {
        QString shorter;
        qsizetype bytes = 0;
        for (qsizetype i = 0; i < name.size();) {
            const qsizetype len = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
            const qsizetype add = name.mid(i, len).toUtf8().size();
            if (bytes + add > kMaxNameBytes)
                break;
            shorter.append(name.mid(i, len));
            bytes += add;
            i += len;
        }
        name = shorter;
    }
    if (name.trimmed().isEmpty() || allDots(name))
        return store::kUntitledNote;
    if (name.startsWith(QLatin1String("._")))
        name.prepend(QLatin1Char('_'));
    return name;
}

QString noteNameForFile(const QString &fileName)
{
    QString name = fileName;
    for (QChar &c : name)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return name.trimmed().isEmpty() ? store::kUntitledNote : name;
}

QString uniqueNameIn(const QString &folder, const QString &base)
{
    // The place of the name's companion, which holds the file's type where
    // the volume takes no extended attributes, must be free too: a file whose
    // type could not be kept, or not read back, would never be listed, and
    // what stands there is not ours to write over.
    auto taken = [&](const QString &name) {
        for (const QString &item : {name, QStringLiteral("._") + name}) {
            // exists() follows links: a dangling link blocks the name as well.
            const QFileInfo info(folder + QLatin1Char('/') + item);
            if (info.exists() || info.isSymLink())
                return true;
        }
        return false;
    };
    if (!taken(base))
        return base;
    for (int i = 1;; ++i) {
        const QString candidate = base + QLatin1Char(' ') + QString::number(i);
        if (!taken(candidate))
            return candidate;
    }
}

qsizetype characterCount(const QString &text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return n;
}

QStringList splitByCharacters(const QString &text, int limit)
{
    QStringList parts;
    if (limit < 1)
        limit = 1;
    qsizetype start = 0;
    while (true) {
        qsizetype end = start;
        int count = 0;
        while (end < text.size() && count < limit) {
            if (text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate())
                ++end;
            ++end;
            ++count;
        }
        parts.append(text.mid(start, end - start));
        if (end >= text.size())
            break;
        start = end;
    }
    return parts;
}

QString partFileName(const QString &fileName, int k)
{
    return fileName + kPartWord + QString::number(k);
}

} // namespace ipod
