/*
 * Paints and wires four small widgets of the main window. RectangleControl draws its own fill and
 * border and turns mouse events into signals with local coordinates. BevelButton and PopupArrow
 * adapt QToolButton: the first lets only setValue change its checked state, the second draws its
 * own arrow and reports presses. WideListComboBox widens its pop-up list to fit the longest entry,
 * measuring again only after the entries change.
 */
#include "mainwindow/controls/WindowControls.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace mainwindow::controls {

RectangleControl::RectangleControl(QWidget *parent)
    : QWidget(parent)
{
    // Not opaque: rounded corners leave pixels unpainted, and whatever lies behind must show
    // through there.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void RectangleControl::setFillColor(const QColor &c)
{
    if (c == m_fill)
        return;
    m_fill = c;
    update();
}

void RectangleControl::setBorderWidth(int w)
{
    // A negative width becomes 0, which draws no border.
    m_borderWidth = std::max(0, w);
    update();
}

void RectangleControl::setBorderColor(const QColor &c)
{
    m_border = c;
    update();
}

void RectangleControl::setCornerOvals(int w, int h)
{
    m_ovalW = std::max(0, w);
    m_ovalH = std::max(0, h);
    update();
}

void RectangleControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF r = rect();
    if (m_ovalW > 0 || m_ovalH > 0) {
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The path is inset half a pixel so the stroke lies on pixel centres. Qt takes radii,
        // hence half of each oval size. The pen is centred on the path, so half the border falls
        // outside the fill.
        path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), m_ovalW / 2.0, m_ovalH / 2.0);
        p.fillPath(path, m_fill);
        if (m_borderWidth > 0)
            p.strokePath(path, QPen(m_border, m_borderWidth));
        return;
    }
    p.fillRect(rect(), m_fill);
    if (m_borderWidth > 0) {
        // Square case: four strips drawn inside the edges. E.g. 100x40 with width 2 paints rows 0
        // to 1 and 38 to 39, and columns 0 to 1 and 98 to 99.
        const int b = m_borderWidth;
        p.fillRect(0, 0, width(), b, m_border);
        p.fillRect(0, height() - b, width(), b, m_border);
        p.fillRect(0, 0, b, height(), m_border);
        p.fillRect(width() - b, 0, b, height(), m_border);
    }
}

void RectangleControl::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    Q_EMIT mouseEnter();
}

void RectangleControl::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    Q_EMIT mouseExit();
}

void RectangleControl::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    Q_EMIT mouseDown(p.x(), p.y());
    // The event is accepted, so the press does not go on to the parent.
    event->accept();
}

void RectangleControl::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        Q_EMIT mouseDrag(p.x(), p.y());
    }
    event->accept();
}

BevelButton::BevelButton(QWidget *parent, Kind kind)
    : QToolButton(parent)
{
    setCheckable(kind == Kind::PressedLook);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void BevelButton::setValue(bool pressed)
{
    // Signals are blocked, so setting the look from code does not emit toggled.
    QSignalBlocker block(this);
    setChecked(pressed);
}

PopupArrow::PopupArrow(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setCursor(Qt::ArrowCursor);
}

void PopupArrow::mousePressEvent(QMouseEvent *event)
{
    // The base press handling is not run; the press is reported only through mouseDown.
    const QPoint p = event->position().toPoint();
    Q_EMIT mouseDown(p.x(), p.y());
    event->accept();
}

void PopupArrow::paintEvent(QPaintEvent *)
{
    // A small downward triangle, grey while disabled.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = isEnabled() ? QColor(0x40, 0x40, 0x40) : QColor(0xB0, 0xB0, 0xB0);
    const qreal w = width(), h = height();
    QPainterPath tri;
    // E.g. at 20x20 the corners are (3,6), (17,6) and (10,15).
    tri.moveTo(w * 0.15, h * 0.3);
    tri.lineTo(w * 0.85, h * 0.3);
    tri.lineTo(w * 0.5, h * 0.75);
    tri.closeSubpath();
    p.fillPath(tri, c);
}

WideListComboBox::WideListComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // Any change to the entries marks the measured width as stale.
    const auto changed = [this] { m_measured = false; };
    QAbstractItemModel *entries = model();
    connect(entries, &QAbstractItemModel::rowsInserted, this, changed);
    connect(entries, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(entries, &QAbstractItemModel::dataChanged, this, changed);
    connect(entries, &QAbstractItemModel::modelReset, this, changed);
}

void WideListComboBox::showPopup()
{
    if (!m_measured) {
        m_measured = true;
        QAbstractItemView *list = view();
        const int widest = list->sizeHintForColumn(0);
        // The width is the widest entry plus both frame sides plus the scroll bar, e.g. 180 + 2 x
        // 1 + 15 = 197; an empty list sets no minimum.
        list->setMinimumWidth(widest > 0 ? widest + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width()
                                         : 0);
    }
    QComboBox::showPopup();
    // The box's text may be set without choosing an entry (the style bar
    // shows the selection's font so); the list opens at that entry, so that
    // Return in it keeps what the box shows.
    const int shown = findText(currentText());
    if (shown >= 0 && shown != currentIndex()) {
        const QModelIndex entry = model()->index(shown, modelColumn(), rootModelIndex());
        view()->setCurrentIndex(entry);
        view()->scrollTo(entry, QAbstractItemView::PositionAtCenter);
    }
}

} // namespace mainwindow::controls
