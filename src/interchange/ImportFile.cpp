#include "interchange/ImportFile.h"

#include "interchange/PlainText.h"
#include "interchange/Rtf.h"
#include "interchange/VNote.h"
#include "platform/FileTypes.h"
#include "platform/MacFileInfo.h"
#include "store/NoteBody.h"
#include "store/NoteList.h"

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
        content.runs = store::decodeNoteBody(*bytes).value_or(store::StyledText());
        break;
    case ImportKind::Rtf:
        content.styled = true;
        content.runs = styledTextFromRtf(*bytes);
        break;
    case ImportKind::VNote:
        content.text = convertVNTtoText(textOfFile(*bytes));
        break;
    case ImportKind::LegacySavedNotes:
    case ImportKind::Text:
        content.text = textOfFile(*bytes);
        break;
    }
    content.text.remove(QChar(0)); // a note's text cannot hold NUL
    return content;
}

QString xmlSafeNoteName(const QString &name)
{
    return store::xmlSafeNoteName(name);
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
