#include "platform/DesktopStyle.h"

#include <QStyleOptionMenuItem>

namespace platform {

void DesktopStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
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
