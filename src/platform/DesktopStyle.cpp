#include "platform/DesktopStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QLinearGradient>
#include <QMainWindow>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>
#include <QStyleOptionSlider>
#include <QStyleOptionToolBar>

#include <algorithm>
#include <optional>

namespace platform {

namespace {

// A standard icon that asks the style for itself the first time it is used,
// with a copy of the option it was asked with (the object it points at may
// be gone by then; the icon depends on the option's own fields only). Should
// that style be gone too, the application's style is asked.
class DeferredStandardIcon : public QIconEngine
{
public:
    DeferredStandardIcon(QStyle *style, QStyle::StandardPixmap id, const QStyleOption *option)
        : m_style(style)
        , m_id(id)
    {
        if (option) {
            m_option.emplace(*option);
            m_option->styleObject = nullptr;
        }
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredStandardIcon"); }
    QIconEngine *clone() const override { return new DeferredStandardIcon(*this); }

private:
    const QIcon &icon()
    {
        if (!m_icon)
            m_icon = (m_style ? m_style.data() : QApplication::style())
                         ->standardIcon(m_id, m_option ? &*m_option : nullptr);
        return *m_icon;
    }

    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_id;
    std::optional<QStyleOption> m_option;
    std::optional<QIcon> m_icon;
};

} // namespace

QIcon DesktopStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    // The base style answers the same whenever it is asked: the arrow follows
    // the option's (or else the application's) direction and nothing else.
    if ((icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) && baseStyle())
        return QIcon(new DeferredStandardIcon(baseStyle(), icon, option));
    return QProxyStyle::standardIcon(icon, option, widget);
}

bool DesktopStyle::drawMainToolBar(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionToolBar *>(option);
    if (!bar || !widget || !qobject_cast<const QMainWindow *>(widget->parentWidget())
        || !(option->state & State_Horizontal) || bar->toolBarArea != Qt::TopToolBarArea
        || option->rect.height() < 1 || !baseIsFusion())
        return false;
    // Fusion's bar: a faint gradient, a light line on top and, under the last
    // line of bars, a dark line above a light one. The lines are translucent,
    // so the bar is drawn on a strip two pixels wide and one of its columns is
    // laid across the bar: every row of the bar is one colour.
    const QRect &rect = option->rect;
    const QColor window = option->palette.window().color();
    QImage strip(2, rect.height(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&strip);
        const QRect r = strip.rect();
        QLinearGradient gradient(r.topLeft(), r.bottomLeft());
        gradient.setColorAt(0, window.lighter(104));
        gradient.setColorAt(1, window);
        p.fillRect(r, gradient);
        const auto line = [&](const QColor &colour, int y) {
            p.setPen(colour);
            p.drawLine(r.left(), y, r.right(), y);
        };
        const QColor light(255, 255, 255, 90);
        const QColor shadow(0, 0, 0, 60);
        if (bar->positionOfLine == QStyleOptionToolBar::End || bar->positionOfLine == QStyleOptionToolBar::OnlyOne) {
            line(light, r.bottom());
            line(shadow, r.bottom() - 1);
        } else {
            line(shadow, r.bottom());
        }
        line(light, r.top());
    }
    painter->drawImage(rect, strip, QRect(0, 0, 1, strip.height()));
    return true;
}

bool DesktopStyle::baseIsFusion() const
{
    return baseStyle() && baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

bool DesktopStyle::drawScrollBarInBands(const QStyleOptionComplex *option, QPainter *painter,
                                        const QWidget *widget) const
{
    // Fusion fills a bar that is not transient from edge to edge, so each
    // band is all of the bar's pixels in it. A band this many rows long gives
    // a gradient or a translucent edge too few spans for the engine to share
    // out. Only upright bars: across a horizontal one the bands' edges would
    // cut Fusion's outlines where a few pixels come out a shade apart.
    constexpr int kBand = 32;
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (!bar || bar->orientation != Qt::Vertical || !baseIsFusion()
        || proxy()->styleHint(SH_ScrollBar_Transient, option, widget)
        || painter->paintEngine()->type() != QPaintEngine::Raster
        || painter->transform().type() > QTransform::TxTranslate || painter->opacity() < 1.0)
        return false;
    const QRect &rect = option->rect;
    if (rect.height() <= kBand)
        return false;
    const qreal ratio = painter->device()->devicePixelRatio();
    for (int from = 0; from < rect.height(); from += kBand) {
        const QRect band(rect.left(), rect.top() + from, rect.width(), std::min(kBand, rect.height() - from));
        QImage picture((QSizeF(band.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            p.translate(-band.topLeft());
            QProxyStyle::drawComplexControl(CC_ScrollBar, option, &p, widget);
        }
        painter->drawImage(band.topLeft(), picture);
    }
    return true;
}

void DesktopStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                      const QWidget *widget) const
{
    if (control == CC_ScrollBar && drawScrollBarInBands(option, painter, widget))
        return;
    QProxyStyle::drawComplexControl(control, option, painter, widget);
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
