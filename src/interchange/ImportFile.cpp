/*
 * Decides what kind of file is being imported and turns its bytes into note content, either styled
 * runs or plain text, within what a note may hold. importKindOf picks the kind.
 * readImportedContent reads the file once, bounded by kMaxImportSize, decodes it by kind, then
 * applies the note limits and clears any content that exceeds them. The remaining functions build
 * a message for the user and an export file name.
 */
#include "interchange/ImportFile.h"

#include "interchange/PlainText.h"
#include "interchange/Rtf.h"
#include "interchange/VNote.h"
#include "platform/FileTypes.h"
#include "platform/MacFileInfo.h"
#include "platform/TextEncodings.h"
#include "store/NoteBody.h"
#include "store/NoteList.h"

#include <QFileInfo>

namespace interchange {

namespace {

bool nameEndsWith(const QString &path, const char *suffix)
{
    return QFileInfo(path).fileName().endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

} // namespace

ImportKind importKindOf(const QString &path)
{
    // The order of the checks sets precedence. For example, a file matching the saved-notes type
    // is taken as saved notes even if its name ends in ".rtf".
    if (platform::FileTypes::fileMatches(QStringLiteral("pref/tsln"), path))
        return ImportKind::LegacySavedNotes;
    if (platform::FileTypes::fileMatches(QStringLiteral("TSLN/NOTEDATA"), path))
        return ImportKind::NoteBodyFile;
    if (nameEndsWith(path, ".vnt"))
        return ImportKind::VNote;
    // Mac type codes are read through symbolic links, and the type is compared without regard to
    // case.
    const auto codes = platform::readMacCodes(path, platform::Links::Follow);
    if ((codes && codes->type.compare("R*ch", Qt::CaseInsensitive) == 0) || nameEndsWith(path, ".rtf"))
        return ImportKind::Rtf;
    return ImportKind::Text;
}

std::optional<ImportedContent> readImportedContent(const QString &path, ImportKind kind, platform::ReadStatus *why)
{
    const platform::FileBytes file = platform::readRegularFile(path, platform::Links::Follow, kMaxImportSize);
    // The status is written even on success, so a caller that passes `why` learns the outcome
    // either way.
    if (why)
        *why = file.status;
    if (!file.ok())
        return std::nullopt;
    ImportedContent content;
    switch (kind) {
    case ImportKind::NoteBodyFile:
        content.styled = true;
        content.exceeded = store::noteBodyLimitExceeded(file.bytes);
        // The body is decoded only within limits. A body that fails to decode gives empty runs
        // rather than failing the import.
        if (content.exceeded == store::NoteLimit::None)
            content.runs = store::decodeNoteBody(file.bytes).value_or(store::StyledText());
        break;
    case ImportKind::Rtf: {
        content.styled = true;
        RtfText rtf = styledTextFromRtfWithinLimits(file.bytes);
        content.runs = std::move(rtf.runs);
        content.exceeded = rtf.exceeded;
        break;
    }
    case ImportKind::VNote:
        content.text = convertVNTtoText(platform::textOfFile(file.bytes));
        break;
    case ImportKind::LegacySavedNotes:
    case ImportKind::Text:
        content.text = platform::textOfFile(file.bytes);
        break;
    }
    // The styled kinds leave `text` empty, so this only changes the plain-text kinds.
    content.text.remove(QChar(0)); // a note's text cannot hold NUL
    // The styled kinds have already set `exceeded` through their own readers; plain text is
    // measured here, after its NULs are removed.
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
    return store::xmlSafeNoteName(name);
}

} // namespace interchange

namespace interchange {

QString exportFileName(const QString &noteName, const QString &extension)
{
    QString name = noteName;
    // For example, "Notes 1/2" with ".txt" becomes "Notes 1-2.txt".
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.remove(QChar(0));
    // A line break or tab would make a file name that shells, file managers
    // and the panel itself show badly.
    for (QChar &c : name)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return name + extension;
}

} // namespace interchange
