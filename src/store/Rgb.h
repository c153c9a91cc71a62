// A 24-bit colour in the layout of QRgb (0xAARRGGBB, alpha opaque), so the
// GUI can hand it to QColor as it is; the core library has no QtGui.
#pragma once

#include <QtGlobal>

namespace store {

using Rgb = quint32;

constexpr Rgb rgb(int r, int g, int b)
{
    return 0xFF000000u | (quint32(r & 0xFF) << 16) | (quint32(g & 0xFF) << 8) | quint32(b & 0xFF);
}
constexpr int red(Rgb c) { return int((c >> 16) & 0xFF); }
constexpr int green(Rgb c) { return int((c >> 8) & 0xFF); }
constexpr int blue(Rgb c) { return int(c & 0xFF); }
constexpr bool sameRgb(Rgb a, Rgb b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); }

} // namespace store
