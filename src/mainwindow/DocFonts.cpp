#include "mainwindow/DocFonts.h"

#include "mainwindow/FontName.h"
#include "platform/Menus.h"
#include "store/EditorText.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSignalBlocker>

QStringList plainFontFamilies(const QStringList &families)
{
    // Several foundries of one family are listed as "Family [Foundry]"; users
    // know the family by its name alone, and Qt finds it by that name.
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\[\\]]*\\]$"));
    QStringList out;
    QSet<QString> seen;
    for (QString family : families) {
        family.remove(foundry);
        if (!family.isEmpty() && !seen.contains(family)) {
            seen.insert(family);
            out.append(family);
        }
    }
    return out;
}

void DocFonts::listFonts(QComboBox *fontBox)
{
    // The name under which the editor reports a run set in a font is the
    // family name itself (Qt keeps the family a format was given), so each
    // font's canonical name is its family.
    const QStringList families = plainFontFamilies(QFontDatabase::families());
    m_tags = store::FontTags();
    const QSignalBlocker blocker(fontBox);
    fontBox->clear();
    for (int i = 0; i < families.size(); ++i) {
        const QString &family = families.at(i);
        // Item 0 comes with the menu bar; a window opened again in the same
        // run finds the further items already there.
        platform::MenuItem *item = platform::sharedMenuBar()->find(QStringLiteral("FontName"), i);
        if (!item && i > 0)
            item = new FontName();
        if (item) {
            item->setText(family);
            item->setTag(family);
        }
        fontBox->addItem(family, family);
        m_tags.add(family, family);
    }
    fontBox->setCurrentIndex(families.isEmpty() ? -1 : 0);
}

QString DocFonts::installedFamilyFor(const QString &fontName)
{
    // A generic name (the desktop's "Sans Serif") or a missing family gives
    // the installed family the desktop draws it in.
    const QString named = store::fontFamilyFor(fontName);
    if (QFontDatabase::hasFamily(named))
        return named;
    const QStringList drawn = plainFontFamilies({QFontInfo(QFont(named)).family()});
    if (!drawn.isEmpty() && QFontDatabase::hasFamily(drawn.first()))
        return drawn.first();
    const QStringList installed = plainFontFamilies(QFontDatabase::families());
    return installed.isEmpty() ? named : installed.first();
}
