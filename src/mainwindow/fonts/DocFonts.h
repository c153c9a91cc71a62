// The installed fonts as the main window offers them: the Font menu and the
// font box filled with plain family names, the tags through which stored
// font names are mapped, and the family new notes start in.
#pragma once

#include "store/StyleRun.h"

#include <QString>
#include <QStringList>

class QComboBox;

namespace mainwindow::fonts {

// Font family names as users know them: a "Family [Foundry]" entry of the
// font database becomes "Family", listed once, in the given order.
QStringList plainFontFamilies(const QStringList &families);

// The installed families by those names: plainFontFamilies of the font
// database's families, read once and again only when the installed fonts
// change. The Font menu and the family new notes fall back to share it.
const QStringList &installedFontFamilies();

class DocFonts
{
public:
    // Fills `fontBox` with the installed families, and the Font menu with
    // them the first time a menu opens or its items are looked up.
    void listFonts(QComboBox *fontBox);
    // The Font menu's items as listFonts made them (caption, canonical name).
    const store::FontTags &tags() const { return m_tags; }
    // The family a font name stands for when it is installed, else the
    // installed family the desktop draws it in, so new notes never store a
    // family that is not there.
    static QString installedFamilyFor(const QString &fontName);

private:
    store::FontTags m_tags;
};

} // namespace mainwindow::fonts
