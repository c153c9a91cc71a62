// The application's style draws what Fusion draws: the main window's tool
// bar, drawn by hand, and scroll bars, drawn in bands, to keep Qt's thread
// pool out of the first paint, and the bars' extension arrows, read only when
// first drawn.
#include "platform/DesktopStyle.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionToolBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tool bar of a main window as `style` paints it, on a given palette.
QImage toolBarImage(QStyle *style, const QPalette &palette, const QSize &size)
{
    // The bar needs a main window as its parent so that initFrom picks up the state and palette a
    // docked tool bar has.
    QMainWindow window;
    auto *bar = new QToolBar(&window);
    window.addToolBar(Qt::TopToolBarArea, bar);
    QStyleOptionToolBar option;
    option.initFrom(bar);
    option.rect = QRect(QPoint(0, 0), size);
    option.palette = palette;
    option.state |= QStyle::State_Horizontal;
    option.toolBarArea = Qt::TopToolBarArea;
    option.positionOfLine = QStyleOptionToolBar::OnlyOne;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Both styles paint over the same magenta fill, so a pixel one style leaves unpainted shows as
    // a difference.
    image.fill(Qt::magenta);
    QPainter painter(&image);
    style->drawControl(QStyle::CE_ToolBar, &option, &painter, bar);
    return image;
}

// Compares DesktopStyle and a plain Fusion style pixel for pixel on the default palette, a dark
// one and a tinted one. The sizes include a wide bar, a short bar and a strip only 2 pixels high.
TEST(DesktopStyle, TheToolBarLooksAsFusionDrawsIt)
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_TRUE(fusion);
    platform::DesktopStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    QPalette tinted;
    tinted.setColor(QPalette::Window, QColor(214, 226, 240));
    // Only the Window colour is set in each palette, and it is also the colour printed when a case
    // fails.
    for (const QPalette &palette : {QApplication::palette(), dark, tinted})
        for (const QSize size : {QSize(590, 65), QSize(900, 40), QSize(120, 2)})
            EXPECT_EQ(toolBarImage(&style, palette, size), toolBarImage(fusion.get(), palette, size))
                << palette.window().color().name().toStdString() << " " << size.width() << "x" << size.height();
}

// A scroll bar as `style` paints it.
QImage scrollBarImage(QStyle *style, Qt::Orientation orientation, const QSize &size, int value)
{
    // The bar's own render() is used, so the style is applied to the widget itself rather than
    // called directly.
    QScrollBar bar(orientation);
    bar.setStyle(style);
    bar.setRange(0, 100);
    // A range of 0 to 100 with a page step of 30 gives a slider of fixed proportion; the values 0,
    // 45 and 100 place it at the start, the middle and the end.
    bar.setPageStep(30);
    bar.setValue(value);
    bar.resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    bar.render(&image);
    return image;
}

TEST(DesktopStyle, ScrollBarsLookAsFusionDrawsThem)
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    platform::DesktopStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    // Lengths run from 20, which leaves little room for the groove, to 777, and each is drawn both
    // vertically and horizontally.
    for (const int length : {20, 33, 64, 220, 777})
        for (const int value : {0, 45, 100}) {
            EXPECT_EQ(scrollBarImage(&style, Qt::Vertical, QSize(15, length), value),
                      scrollBarImage(fusion.get(), Qt::Vertical, QSize(15, length), value))
                << "vertical " << length << " at " << value;
            EXPECT_EQ(scrollBarImage(&style, Qt::Horizontal, QSize(length, 15), value),
                      scrollBarImage(fusion.get(), Qt::Horizontal, QSize(length, 15), value))
                << "horizontal " << length << " at " << value;
        }
}

TEST(DesktopStyle, ExtensionArrowsAreFusionsOwn)
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    platform::DesktopStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const QStyle::StandardPixmap id :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton})
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            // The option is made on the heap so that reset() can destroy it before the icon is
            // rendered.
            auto option = std::make_unique<QStyleOptionToolBar>();
            option->direction = direction;
            const QIcon deferred = style.standardIcon(id, option.get());
            const QIcon direct = fusion->standardIcon(id, option.get());
            // The icon's pixmaps are drawn only after this point, so matching images prove the
            // icon keeps its own copy of what it needs from the option.
            option.reset(); // the deferred icon keeps nothing of the caller's
            ASSERT_FALSE(deferred.isNull());
            // The sizes are compared first, then the images at 8, 16 and 32 pixels, in both layout
            // directions.
            EXPECT_EQ(deferred.availableSizes(), direct.availableSizes());
            for (const int side : {8, 16, 32})
                EXPECT_EQ(deferred.pixmap(side).toImage(), direct.pixmap(side).toImage())
                    << id << " " << direction << " " << side;
        }
}

} // namespace
