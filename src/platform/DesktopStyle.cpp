#include "platform/DesktopStyle.h"

#include <QLinearGradient>
#include <QMainWindow>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QStyleOptionToolBar>

namespace platform {

namespace {

// `src` laid over the opaque `dst` with `src`'s own opacity, rounded as the
// raster engine rounds its blend, so the line looks as if Qt had blended it.
QColor over(const QColor &src, const QColor &dst)
{
    const int a = src.alpha();
    const auto byteMul = [](int x, int f) {
        const int t = x * f + 0x80;
        return (t + (t >> 8)) >> 8;
    };
    const auto mix = [&](int s, int d) { return byteMul(s, a) + byteMul(d, 255 - a); };
    return QColor(mix(src.red(), dst.red()), mix(src.green(), dst.green()), mix(src.blue(), dst.blue()));
}

// The colour a two-stop gradient from the top of `rect` to its bottom row
// gives the row `y`, taken at the middle of its pixels as the raster engine
// takes it.
QColor gradientAt(const QColor &top, const QColor &bottom, const QRect &rect, int y)
{
    const double span = rect.height() > 1 ? double(rect.height() - 1) : 1.0;
    const double t = qBound(0.0, (y - rect.top() + 0.5) / span, 1.0);
    const auto mix = [t](int a, int b) { return int(a + (b - a) * t); };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()), mix(top.blue(), bottom.blue()));
}

} // namespace

bool DesktopStyle::drawMainToolBar(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionToolBar *>(option);
    if (!bar || !widget || !qobject_cast<const QMainWindow *>(widget->parentWidget())
        || !(option->state & State_Horizontal) || bar->toolBarArea != Qt::TopToolBarArea
        || !baseStyle() || baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        return false;
    // Fusion's bar: a faint gradient, a light line on top and, under the last
    // line of bars, a dark line above a light one.
    const QRect &rect = option->rect;
    const QColor window = option->palette.window().color();
    const QColor top = window.lighter(104);
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, window);
    painter->fillRect(rect, gradient);
    const QColor light(255, 255, 255, 90);
    const QColor shadow(0, 0, 0, 60);
    const auto line = [&](const QColor &colour, int y) {
        painter->setPen(over(colour, gradientAt(top, window, rect, y)));
        painter->drawLine(rect.left(), y, rect.right(), y);
    };
    const QPen pen = painter->pen();
    if (bar->positionOfLine == QStyleOptionToolBar::End || bar->positionOfLine == QStyleOptionToolBar::OnlyOne) {
        line(light, rect.bottom());
        line(shadow, rect.bottom() - 1);
    } else {
        line(shadow, rect.bottom());
    }
    line(light, rect.top());
    painter->setPen(pen);
    return true;
}

void DesktopStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    if (element == CE_ToolBar && drawMainToolBar(option, painter, widget))
        return;
    if (element == CE_MenuItem) {
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            QStyleOptionMenuItem copy(*item);
            if (copy.menuItemType == QStyleOptionMenuItem::Separator)
                copy.text.clear();
            if (copy.checkType != QStyleOptionMenuItem::NotCheckable && !copy.checked)
                copy.checkType = QStyleOptionMenuItem::NotCheckable;
            QProxyStyle::drawControl(element, &copy, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

} // namespace platform
