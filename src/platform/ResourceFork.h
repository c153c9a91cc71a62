// Mac resource forks: the standard resource map read with every offset and
// count checked against the bytes at hand (forks come from other machines),
// and written in the layout a Mac writes. A file's own fork is kept as a Mac
// keeps it on a foreign disk: in an extended attribute, or in its "._name"
// AppleDouble companion (platform/MacFileInfo.h).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace platform {

class ResourceFork
{
public:
    // The fork in `bytes`, or nothing when they are not a well-formed
    // resource fork (header, map, type list and reference lists in bounds).
    static std::optional<ResourceFork> parse(QByteArray bytes);

    // The number of resources of `type` (four bytes, e.g. "STR ").
    int count(QByteArrayView type) const;
    // The whole data of the resource, unchanged; the empty text when there is
    // no such resource (or its data lies outside the fork).
    QByteArray resource(QByteArrayView type, int id) const;
    bool contains(QByteArrayView type, int id) const;

private:
    struct TypeEntry
    {
        QByteArray type;
        int count = 0;
        qint64 refList = 0; // offset of its reference list in the fork
    };
    const QHash<int, qint64> &index(QByteArrayView type) const; // id -> data offset
    const TypeEntry *typeEntry(QByteArrayView type) const;

    QByteArray m_bytes;
    qint64 m_dataStart = 0;
    qint64 m_dataEnd = 0;
    QList<TypeEntry> m_types;
    mutable QHash<QByteArray, QHash<int, qint64>> m_indexes;
};

// Resources by type (four bytes), then by id.
using Resources = QMap<QByteArray, QMap<qint16, QByteArray>>;

// A resource fork holding `resources`, unnamed and without attributes; empty
// when they do not fit the format (more than 16 MiB of data, or a map over
// 64 KiB).
QByteArray buildResourceFork(const Resources &resources);

// The resource fork of the file at `path`: its extended attribute, else its
// companion's; nothing when neither holds a well-formed one, or when `path`
// is a symbolic link.
std::optional<ResourceFork> readResourceFork(const QString &path);

} // namespace platform
