/*
 * Checks that pageSetupText and pageLayoutFromText carry a page layout through text and back,
 * keeping its orientation, its size to the whole millimetre and its margins. Writing the layout
 * that was read gives the same text again. Empty text, foreign text, a wrong version and damaged
 * or impossible values all read as no layout. Margins too wide for the page read as none.
 */
#include "platform/PageSetupText.h"

#include <QPageSize>
#include <QSizeF>

#include <gtest/gtest.h>

using platform::pageLayoutFromText;
using platform::pageSetupText;

TEST(PageSetupText, AConfirmedSetupComesBackAsItWasGiven)
{
    // The cases cover a named size with uneven margins, a named size in landscape with no margins,
    // and a custom size given in fractions of a millimetre.
    const QPageLayout layouts[] = {
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 15, 10, 20), QPageLayout::Millimeter),
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter),
        QPageLayout(QPageSize(QSizeF(123.5, 201.25), QPageSize::Millimeter), QPageLayout::Portrait,
                    QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter),
    };
    for (const QPageLayout &layout : layouts) {
        const QString text = pageSetupText(layout);
        const auto back = pageLayoutFromText(text);
        ASSERT_TRUE(back.has_value()) << text.toStdString();
        EXPECT_EQ(back->orientation(), layout.orientation()) << text.toStdString();
        // Sizes are compared after toSize() rounds them to whole millimetres, so the custom page
        // compares as 124x201.
        EXPECT_TRUE(back->pageSize().size(QPageSize::Millimeter)
                        .toSize()
                        == layout.pageSize().size(QPageSize::Millimeter).toSize())
            << text.toStdString();
        EXPECT_EQ(back->margins(QPageLayout::Millimeter).toMargins(),
                  layout.margins(QPageLayout::Millimeter).toMargins())
            << text.toStdString();
        // Writing the layout that was read must give the very same text, so the text is stable
        // after one round trip.
        EXPECT_EQ(pageSetupText(*back), text);
    }
    // A standard size keeps its name.
    EXPECT_EQ(pageLayoutFromText(pageSetupText(layouts[0]))->pageSize().id(), QPageSize::A4);
}

TEST(PageSetupText, TextsWeDidNotWriteReadAsNothing)
{
    // An older version's opaque setup, damage, and values no page can have.
    for (const char *text : {"", "\x01\x02PMPageFormat", "page-setup 1", "page-setup 1;size=210x297;orientation=portrait",
                             "page-setup 1;size=210x297;orientation=upside;margins=1,1,1,1",
                             "page-setup 1;size=0x297;orientation=portrait;margins=1,1,1,1",
                             "page-setup 1;size=nanx297;orientation=portrait;margins=1,1,1,1",
                             "page-setup 1;size=1e308x297;orientation=portrait;margins=1,1,1,1",
                             "page-setup 1;size=210x297;orientation=portrait;margins=-1,1,1,1",
                             "page-setup 2;size=210x297;orientation=portrait;margins=1,1,1,1"})
        EXPECT_FALSE(pageLayoutFromText(QString::fromLatin1(text)).has_value()) << text;
    // Margins wider than the page read as none rather than as a broken page.
    const auto wide = pageLayoutFromText("page-setup 1;size=100x100;orientation=portrait;margins=80,80,80,80");
    ASSERT_TRUE(wide.has_value());
    // Each axis asks for 160 mm of margin on a 100 mm page, so the layout keeps its size and its
    // margins become zero.
    EXPECT_EQ(wide->margins(QPageLayout::Millimeter).toMargins(), QMargins());
}
