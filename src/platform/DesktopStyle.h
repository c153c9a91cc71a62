// The application's look on top of the platform's own style. Menu items carry
// check marks that come and go at run time, so every command item is
// checkable; like a desktop menu bar, we draw a mark only when one is set,
// and draw separators as plain lines even though their caption is "-".
//
// On the desktop's Fusion style, the main window's tool bar is drawn here in
// Fusion's own look, with the colours of its translucent edge lines worked
// out beforehand: Qt blends a long translucent line pixel by pixel across
// its thread pool, which costs the first paint more than the whole bar.
//
// An upright scroll bar is drawn by Fusion in short bands, each on a small
// picture of its own and laid in place: a band gives the engine too few spans
// to share out, and the pixels are the same.
//
// The extension arrows of menu and tool bars (shown only when the bar is too
// short for its items) are read from their files when first drawn rather
// than when the bar is made: reading a picture file makes Qt load every
// image plugin it has.
#pragma once

#include <QProxyStyle>

namespace platform {

class DesktopStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;

private:
    bool drawMainToolBar(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    bool drawScrollBarInBands(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
    bool baseIsFusion() const;
};

} // namespace platform
