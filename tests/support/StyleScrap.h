// TextEdit style scraps (a Mac's 'styl' resource) built by hand, for the
// readers of such scraps in older notes and beside iPod note files.
#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

namespace testenv {

// One run of a scrap: its first byte, font number, face bits, size and colour.
struct ScrapElement
{
    qint32 start;
    qint16 font;
    quint8 face;
    qint16 size;
    quint16 r, g, b;
};

// A scrap of `elements` that claims `count` of them (their number unless told).
inline QByteArray styleScrap(const QList<ScrapElement> &elements, int count = -1)
{
    QByteArray bytes(2 + 20 * elements.size(), '\0');
    qToBigEndian(quint16(count < 0 ? elements.size() : count), bytes.data());
    for (qsizetype i = 0; i < elements.size(); ++i) {
        char *at = bytes.data() + 2 + 20 * i;
        const ScrapElement &e = elements[i];
        qToBigEndian(e.start, at);
        qToBigEndian(qint16(16), at + 4); // line height
        qToBigEndian(qint16(12), at + 6); // ascent
        qToBigEndian(e.font, at + 8);
        at[10] = char(e.face);
        qToBigEndian(e.size, at + 12);
        qToBigEndian(e.r, at + 14);
        qToBigEndian(e.g, at + 16);
        qToBigEndian(e.b, at + 18);
    }
    return bytes;
}

} // namespace testenv
