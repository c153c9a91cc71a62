// The application's look on top of the platform's own style. Menu items carry
// check marks that come and go at run time, so every command item is
// checkable; like a desktop menu bar, we draw a mark only when one is set,
// and draw separators as plain lines even though their caption is "-".
#pragma once

#include <QProxyStyle>

namespace platform {

class DesktopStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

} // namespace platform
