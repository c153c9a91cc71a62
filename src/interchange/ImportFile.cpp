#include "interchange/ImportFile.h"

#include "interchange/PlainText.h"
#include "interchange/Rtf.h"
#include "interchange/VNote.h"
#include "platform/FileTypes.h"
#include "platform/MacFileInfo.h"
#include "store/NoteBody.h"

#include <QFile>
#include <QFileInfo>

namespace interchange {

namespace {

constexpr qint64 kMaxImportSize = 64 * 1024 * 1024;

std::optional<QByteArray> readRegularFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxImportSize)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(kMaxImportSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxImportSize)
        return std::nullopt;
    return bytes;
}

bool nameEndsWith(const QString &path, const char *suffix)
{
    return QFileInfo(path).fileName().endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

} // namespace

ImportKind importKindOf(const QString &path)
{
    if (FileTypes::fileMatches(QStringLiteral("pref/tsln"), path))
        return ImportKind::LegacySavedNotes;
    if (FileTypes::fileMatches(QStringLiteral("TSLN/NOTEDATA"), path))
        return ImportKind::NoteBodyFile;
    if (nameEndsWith(path, ".vnt"))
        return ImportKind::VNote;
    const auto codes = platform::readMacCodes(path);
    if ((codes && codes->type.compare("R*ch", Qt::CaseInsensitive) == 0) || nameEndsWith(path, ".rtf"))
        return ImportKind::Rtf;
    return ImportKind::Text;
}

std::optional<ImportedContent> readImportedContent(const QString &path, ImportKind kind)
{
    const auto bytes = readRegularFile(path);
    if (!bytes)
        return std::nullopt;
    ImportedContent content;
    switch (kind) {
    case ImportKind::NoteBodyFile:
        content.styled = true;
        content.exceeded = store::noteBodyLimitExceeded(*bytes);
        if (content.exceeded == store::NoteLimit::None)
            content.runs = store::decodeNoteBody(*bytes).value_or(store::StyledText());
        break;
    case ImportKind::Rtf: {
        content.styled = true;
        RtfText rtf = styledTextFromRtfWithinLimits(*bytes);
        content.runs = std::move(rtf.runs);
        content.exceeded = rtf.exceeded;
        break;
    }
    case ImportKind::VNote:
        content.text = convertVNTtoText(textOfFile(*bytes));
        break;
    case ImportKind::LegacySavedNotes:
    case ImportKind::Text:
        content.text = textOfFile(*bytes);
        break;
    }
    content.text.remove(QChar(0)); // a note's text cannot hold NUL
    if (!content.styled)
        content.exceeded = store::limitExceeded(content.text);
    if (content.exceeded != store::NoteLimit::None) {
        content.runs.clear();
        content.text.clear();
    }
    return content;
}

QString importTooLargeMessage(const QString &fileName, store::NoteLimit limit)
{
    return QStringLiteral("'") + fileName + QStringLiteral("' was not imported: ") + store::limitReason(limit);
}

QString xmlSafeNoteName(const QString &name)
{
    QString safe;
    safe.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            safe.append(c);
            safe.append(name.at(++i));
            continue;
        }
        if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
            continue;
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        safe.append(c);
    }
    return safe;
}

} // namespace interchange

namespace interchange {

QString exportFileName(const QString &noteName, const QString &extension)
{
    QString name = noteName;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.remove(QChar(0));
    return name + extension;
}

} // namespace interchange
