/*
 * Turns a page layout into one line of text and back. pageSetupText writes the prefix, then the
 * size, orientation and margins in millimetres, separated by semicolons. pageLayoutFromText
 * accepts exactly those three fields after the prefix, in any order, and gives nothing for any
 * other text.
 */
#include "platform/PageSetupText.h"

#include <QMarginsF>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <cmath>

namespace platform {

namespace {
const QString kPrefix = QStringLiteral("page-setup 1");

QString millimetres(qreal v)
{
    // Two decimals, whatever the locale, so an A4 width writes as "210.00".
    return QString::number(v, 'f', 2);
}

// A length of a page, 0 to 10 metres; nothing otherwise.
std::optional<qreal> length(const QString &text)
{
    bool ok = false;
    const qreal v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0 || v > 10000)
        return std::nullopt;
    return v;
}
} // namespace

QString pageSetupText(const QPageLayout &layout)
{
    const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    return kPrefix + QStringLiteral(";size=") + millimetres(size.width()) + QLatin1Char('x') + millimetres(size.height())
           + QStringLiteral(";orientation=")
           + (layout.orientation() == QPageLayout::Landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"))
           + QStringLiteral(";margins=") + millimetres(m.left()) + QLatin1Char(',') + millimetres(m.top())
           + QLatin1Char(',') + millimetres(m.right()) + QLatin1Char(',') + millimetres(m.bottom());
}

std::optional<QPageLayout> pageLayoutFromText(const QString &text)
{
    const QStringList fields = text.split(QLatin1Char(';'));
    // Four fields: the prefix and three others. A field given twice leaves another one missing, so
    // such a text is refused at the end.
    if (fields.size() != 4 || fields.at(0) != kPrefix)
        return std::nullopt;
    std::optional<QSizeF> size;
    std::optional<QPageLayout::Orientation> orientation;
    std::optional<QMarginsF> margins;
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QString &field = fields.at(i);
        if (field.startsWith(QStringLiteral("size="))) {
            const QStringList wh = field.mid(5).split(QLatin1Char('x'));
            if (wh.size() != 2)
                return std::nullopt;
            const auto w = length(wh.at(0)), h = length(wh.at(1));
            // A side under 1 mm is refused, while a margin may be 0.
            if (!w || !h || *w < 1 || *h < 1)
                return std::nullopt;
            size = QSizeF(*w, *h);
        } else if (field == QStringLiteral("orientation=portrait")) {
            orientation = QPageLayout::Portrait;
        } else if (field == QStringLiteral("orientation=landscape")) {
            orientation = QPageLayout::Landscape;
        } else if (field.startsWith(QStringLiteral("margins="))) {
            const QStringList ltrb = field.mid(8).split(QLatin1Char(','));
            if (ltrb.size() != 4)
                return std::nullopt;
            qreal v[4];
            for (int k = 0; k < 4; ++k) {
                const auto x = length(ltrb.at(k));
                if (!x)
                    return std::nullopt;
                v[k] = *x;
            }
            margins = QMarginsF(v[0], v[1], v[2], v[3]);
        } else {
            return std::nullopt;
        }
    }
    if (!size || !orientation || !margins)
        return std::nullopt;
    // A standard size keeps its name (A4, Letter...); others stay custom.
    const QPageSize pageSize(*size, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    // The margins are set only after the fit check below, so the layout starts with none.
    QPageLayout layout(pageSize, *orientation, QMarginsF(), QPageLayout::Millimeter);
    // Margins that leave no room to print read as none.
    const QSizeF page = layout.fullRect(QPageLayout::Millimeter).size();
    // For example, margins of 150 left and 150 right on a page 210 wide give 300, which is not
    // less than 210, so no margins are kept.
    const bool fits = margins->left() + margins->right() < page.width()
                      && margins->top() + margins->bottom() < page.height();
    // If setMargins refuses them too, the layout keeps no margins rather than failing.
    if (!fits || !layout.setMargins(*margins))
        layout.setMargins(QMarginsF());
    return layout;
}

} // namespace platform
