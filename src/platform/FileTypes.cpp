#include "platform/FileTypes.h"

#include "platform/MacFileInfo.h"
#include "platform/Text.h"

#include <QFileInfo>

namespace platform {

QStringList FileType::extensionList() const
{
    // An empty extensions text gives an empty list, so a kind with none never matches by
    // extension.
    return extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

namespace FileTypes {

namespace {
std::vector<FileType> &registry()
{
    // Empty until _Initialize runs: before that, byName finds nothing and fileMatches is false for
    // every name.
    static std::vector<FileType> types;
    return types;
}
const QString kAny = QStringLiteral("????");
} // namespace

void _Initialize()
{
    auto &types = registry();
    // Keeps a second call from rebuilding the list, which would move the entries that byName's
    // pointers point into.
    if (!types.empty())
        return;
    types = {
        {QStringLiteral("Text/Any"), {}, kAny, kAny},                                              // pTextAny
        {QStringLiteral("TSLN/NOTEDATA"), {}, QStringLiteral("TsND"), QStringLiteral("TSLN")},     // pTslnNoteData
        {QStringLiteral("pref/tsln"), {}, QStringLiteral("pref"), QStringLiteral("TSLN")},         // pMyPref
        {QStringLiteral("vnt"), QStringLiteral(".vnt"), {}, QStringLiteral("TSLN")},                // pvnt
        {QStringLiteral("text/plain"),                                                              // pText
         QStringLiteral(".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt"),
         QStringLiteral("TEXT"), QStringLiteral("TSLN")},
    };
}

const std::vector<FileType> &all()
{
    return registry();
}

const FileType *byName(const QString &name)
{
    for (const FileType &t : registry())
        if (platform::textEquals(t.name, name))
            return &t;
    return nullptr;
}

bool fileMatches(const QString &typeName, const QString &path)
{
    const FileType *type = byName(typeName);
    if (!type)
        return false;
    if (type->macType == kAny)
        return true;
    const QString fileName = QFileInfo(path).fileName();
    for (const QString &ext : type->extensionList())
        if (fileName.endsWith(ext, Qt::CaseInsensitive) && fileName.size() > ext.size())
            return true;
    if (type->macType.isEmpty())
        return false;
    // A file handed over: read through a link, as its bytes are.
    const auto codes = platform::readMacCodes(path, platform::Links::Follow);
    if (!codes || QString::fromLatin1(codes->type) != type->macType)
        return false;
    // Kinds known by extension take any creator's file of their Mac type (a
    // text file is text whoever wrote it); the kinds that have only their
    // codes (our own note and saved-notes files) need our creator too.
    if (!type->extensions.isEmpty() || type->macCreator.isEmpty() || type->macCreator == kAny)
        return true;
    return QString::fromLatin1(codes->creator) == type->macCreator;
}

QString firstMatch(const QString &typeNames, const QString &path)
{
    for (const QString &name : typeNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (fileMatches(name, path))
            return byName(name)->name;
    return {};
}

FileType rtfExportType()
{
    return {QStringLiteral("text/rtf"), QStringLiteral(".rtf"), {}, {}};
}

QString panelFilter(const QString &typeName)
{
    const FileType rtf = rtfExportType();
    const FileType *type = byName(typeName);
    // The RTF type is consulted only when no registered kind has that name.
    if (!type && platform::textEquals(typeName, rtf.name))
        type = &rtf;
    // Kinds without extensions, such as "Text/Any" or the note-data kind, fall back to every file.
    if (!type || type->extensionList().isEmpty())
        return QStringLiteral("All files (*)");
    QStringList patterns;
    for (const QString &ext : type->extensionList())
        patterns << QLatin1Char('*') + ext;
    // For example, the "vnt" kind gives "vnt (*.vnt)".
    return QStringLiteral("%1 (%2)").arg(type->name, patterns.join(QLatin1Char(' ')));
}

} // namespace FileTypes

} // namespace platform
