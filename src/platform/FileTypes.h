// The five kinds of file the program opens, saves, accepts and recognises.
// Every other part names a kind by its name text ("TSLN/NOTEDATA", ...),
// compared without regard to case; this module says which files are of it.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

struct FileType
{
    QString name;
    QString extensions; // ";"-joined, each with its dot; empty for none
    QString macType;    // four characters, "????" for any, empty for none
    QString macCreator; // four characters, "????" for any, empty for none

    QStringList extensionList() const;
};

namespace FileTypes {

// Creates and registers the five types, in order. Called once at start-up;
// a second call changes nothing.
void _Initialize();

const std::vector<FileType> &all();
// The registered type of that name (case ignored), or nullptr.
const FileType *byName(const QString &name);

// True when the file at `path` is of the named type: "Text/Any" takes any
// file; a type with extensions takes a file with one of them or with its Mac
// type code; a type without extensions takes a file carrying its type and
// creator codes.
bool fileMatches(const QString &typeName, const QString &path);
// The first of the given type names (";"-joined) that the file matches, or empty.
QString firstMatch(const QString &typeNames, const QString &path);

// The type the RTF export and the import panel name ("text/rtf", ".rtf"):
// made for the panels only, never registered, so drops and file matching
// know nothing of it.
FileType rtfExportType();

// Name filters for open and save panels ("Text (*.txt *.text ...)"): of a
// registered type or of the RTF type.
QString panelFilter(const QString &typeName);

} // namespace FileTypes

} // namespace platform
