// Builds resource forks the way a Mac lays them out (header, data, then the
// map with its type list and reference lists), for fixtures made in tests.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QtEndian>

namespace forkbuilder {

// type -> (id -> data)
using Resources = QMap<QByteArray, QMap<int, QByteArray>>;

inline void put16(QByteArray &b, qsizetype at, quint16 v) { qToBigEndian(v, b.data() + at); }
inline void put32(QByteArray &b, qsizetype at, quint32 v) { qToBigEndian(v, b.data() + at); }

inline QByteArray buildFork(const Resources &resources)
{
    QByteArray data;
    QMap<QByteArray, QList<std::pair<int, quint32>>> refs;
    for (auto t = resources.cbegin(); t != resources.cend(); ++t)
        for (auto r = t.value().cbegin(); r != t.value().cend(); ++r) {
            refs[t.key()].append({r.key(), quint32(data.size())});
            QByteArray len(4, '\0');
            put32(len, 0, quint32(r.value().size()));
            data += len + r.value();
        }
    const int typeCount = int(refs.size());
    int refCount = 0;
    for (const auto &list : refs)
        refCount += int(list.size());
    const int typeListSize = 2 + 8 * typeCount;
    QByteArray map(28 + typeListSize + 12 * refCount, '\0');
    put16(map, 24, 28);                                 // type list offset
    put16(map, 26, quint16(map.size()));                // name list offset (no names)
    put16(map, 28, quint16(typeCount - 1));             // 0xFFFF for none
    int refAt = 28 + typeListSize;
    int t = 0;
    for (auto it = refs.cbegin(); it != refs.cend(); ++it, ++t) {
        const int at = 30 + 8 * t;
        map.replace(at, 4, it.key().leftJustified(4, ' ', true));
        put16(map, at + 4, quint16(it.value().size() - 1));
        put16(map, at + 6, quint16(refAt - 28));
        for (const auto &[id, offset] : it.value()) {
            put16(map, refAt, quint16(qint16(id)));
            put16(map, refAt + 2, 0xFFFF);
            put32(map, refAt + 4, offset & 0x00FFFFFF);
            refAt += 12;
        }
    }
    QByteArray fork(256, '\0');
    put32(fork, 0, 256);
    put32(fork, 4, quint32(256 + data.size()));
    put32(fork, 8, quint32(data.size()));
    put32(fork, 12, quint32(map.size()));
    map.replace(0, 16, fork.left(16));
    return fork + data + map;
}

// "STR " resources only.
inline QByteArray buildStrFork(const QMap<int, QByteArray> &strings)
{
    return buildFork({{"STR ", strings}});
}

} // namespace forkbuilder
