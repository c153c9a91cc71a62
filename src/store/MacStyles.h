// A note's styles the way a Mac keeps them for a plain text file: the text is
// the file's data, and its resource fork holds a TextEdit style scrap (the
// 'styl' resource: a count, then one 20-byte element per run giving its
// first byte in the data, line height, font ascent, font number, face, size
// and colour). The scrap names fonts by number only, so a table of our own
// (the 'TsFN' resource) gives the name of every number the scrap uses. A
// family with a classic Mac number keeps that number, so a Mac shows it in
// its own font; any other gets a number from 1024 up. Scraps come from other
// machines: every count and offset is checked against the data.
#pragma once

#include "store/StyleRun.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace store {

// The resources that hold the styles, both under kMacStylesId.
inline constexpr char kStyleScrapType[] = "styl";
inline constexpr char kFontNameTableType[] = "TsFN";
inline constexpr qint16 kMacStylesId = 128;

// A scrap counts its elements in a signed 16-bit number.
inline constexpr qsizetype kMaxScrapRuns = 32767;

struct MacStyles
{
    QByteArray scrap;     // the 'styl' resource
    QByteArray fontNames; // the 'TsFN' resource
};

// The text a file's data holds, read as any text file is
// (platform::textOfFile): UTF-8 when it is valid UTF-8, else Mac OS Roman, the
// encoding of a text an older Mac wrote.
QString macFileText(QByteArrayView data);

// The styles of `runs` for a file whose data is their texts joined, in UTF-8.
// Empty (no scrap) when there are more runs than a scrap holds.
MacStyles macStylesOf(const StyledText &runs);

// The text of `data` (macFileText) as runs in the styles of `scrap`, fonts
// named by `fontNames` when given, else by their classic names (an unknown
// number names no font). Nothing when the scrap is missing or damaged (an
// element outside the data or out of order, a first element not at 0, a
// start inside a character, a size that does not match its count), the
// table is damaged or the text is UTF-16: the text then carries no styles.
std::optional<StyledText> styledTextFromMacStyles(QByteArrayView data, QByteArrayView scrap,
                                                  QByteArrayView fontNames = {});

// The name of a classic Mac font number; empty for a number without one.
QString classicFontName(int fontNumber);
// The classic number of a font name (case ignored); nothing for a name without one.
std::optional<int> classicFontNumber(const QString &name);

} // namespace store
