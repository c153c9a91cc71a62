// Resource forks of files from older Macs, as they reach Linux: inside an
// AppleDouble companion ("._name" beside the file, or under a "__MACOSX"
// folder as unpacked archives leave it), or as a file holding a raw resource
// fork. The standard resource map is read with every offset and count checked
// against the bytes at hand: forks come from other machines.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace interchange {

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

// Where the resource fork of `path` may be kept, in the order they are tried:
// the companion "._name" beside it, then "__MACOSX/.../._name" in the
// folders above it (the layout unpacked archives have), then the file itself.
QStringList resourceForkCandidates(const QString &path);

// The resource fork of the file at `path`, or nothing when it has none.
std::optional<ResourceFork> openResourceFork(const QString &path);

} // namespace interchange
