// The family the font configuration gives for a name is the one Qt draws it
// in. Qt tells apart the foundries of a family it has from several by adding
// the foundry's tag to the name ("Nimbus Sans [urw]"); the family is the same.
#include "platform/FontConfig.h"

#include <QFont>
#include <QFontInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(FontConfig, AMatchedFamilyIsTheOneQtDrawsTheNameIn)
{
    platform::FontConfigurationWarmUp warmUp;
    warmUp.wait();
    for (const char *name : {"Sans Serif", "sans-serif", "Serif", "Monospace", "DejaVu LGC Sans", "DejaVu Sans",
                             "Helvetica", "Arial", "Times", "Courier", "No Such Family 12345"}) {
        const QString family = QString::fromUtf8(name);
        QString drawn = QFontInfo(QFont(family)).family();
        drawn.remove(QRegularExpression(QStringLiteral(" \\[[^\\]]*\\]$")));
        EXPECT_EQ(platform::matchedFontFamily(family).toStdString(), drawn.toStdString()) << name;
    }
    EXPECT_EQ(platform::matchedFontFamily(QString()), QString());
}

} // namespace
