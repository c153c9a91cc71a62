// The classic Mac style data that older versions kept beside a note's plain
// text (a TextEdit style scrap: a count, then one 20-byte element per run
// giving its first character, font number, face, size and colour), turned
// into style runs. The data comes from old files: counts and offsets are
// checked against the bytes and the text at hand.
#pragma once

#include "store/StyleRun.h"

#include <QByteArrayView>
#include <QString>

namespace interchange {

// The runs of `text` styled by `styleData`. Text before the first element, or
// all of it when there is no usable element, gets the default style.
store::StyledText styledTextFromLegacyStyle(const QString &text, QByteArrayView styleData);

} // namespace interchange
