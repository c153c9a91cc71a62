#include "mainwindow/fonts/DocFonts.h"

#include "mainwindow/fonts/FontName.h"
#include "platform/Menus.h"
#include "store/EditorText.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QSet>
#include <QSignalBlocker>

#include <optional>
#include <vector>

namespace mainwindow::fonts {

namespace {

// A family name without the foundry tag at its end ("Family [Foundry]": a
// tag holds no bracket of its own) and the white space before the tag; any
// other name as it is. A line feed after the tag, the name's last character,
// stays.
QString withoutFoundryTag(const QString &family)
{
    const qsizetype last = family.size() - (family.endsWith(u'\n') ? 2 : 1);
    if (last < 0 || family.at(last) != u']')
        return family;
    const qsizetype open = family.lastIndexOf(u'[', last);
    if (open < 0 || family.indexOf(u']', open) != last)
        return family;
    const auto blank = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    qsizetype end = open;
    while (end > 0 && blank(family.at(end - 1)))
        --end;
    return family.left(end) + family.mid(last + 1);
}

} // namespace

QStringList plainFontFamilies(const QStringList &families)
{
    // Several foundries of one family are listed as "Family [Foundry]"; users
    // know the family by its name alone, and Qt finds it by that name.
    QStringList out;
    QSet<QString> seen;
    for (QString family : families) {
        family = withoutFoundryTag(family);
        if (!family.isEmpty() && !seen.contains(family)) {
            seen.insert(family);
            out.append(family);
        }
    }
    return out;
}

const QStringList &installedFontFamilies()
{
    // Read from the font database once, and again only when the installed
    // fonts change (or a new application object runs).
    static QStringList families;
    static bool known = false;
    static QPointer<QGuiApplication> watched;
    if (watched != qGuiApp) {
        watched = qGuiApp;
        known = false;
        if (qGuiApp)
            QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] { known = false; });
    }
    if (!known) {
        families = plainFontFamilies(QFontDatabase::families());
        known = true;
    }
    return families;
}

namespace {

// The Font menu's items for the families. Item 0 comes with the menu bar; a
// window opened again in the same run finds the further items already
// there (the first item of each index).
void fillFontMenu(const QStringList &families)
{
    platform::MenuBarModel *bar = platform::sharedMenuBar();
    std::vector<platform::MenuItem *> existing;
    for (platform::MenuItem *item : bar->elements(bar->items().fontName)) {
        const int index = item->index();
        if (index < 0 || index >= families.size())
            continue;
        if (size_t(index) >= existing.size())
            existing.resize(size_t(index) + 1, nullptr);
        if (!existing[size_t(index)])
            existing[size_t(index)] = item;
    }
    for (int i = 0; i < families.size(); ++i) {
        platform::MenuItem *item = size_t(i) < existing.size() ? existing[size_t(i)] : nullptr;
        if (!item && i > 0)
            item = new FontName();
        if (item) {
            item->setText(families.at(i));
            item->setTag(families.at(i));
        }
    }
}

} // namespace

void DocFonts::listFonts(QComboBox *fontBox)
{
    // The name under which the editor reports a run set in a font is the
    // family name itself (Qt keeps the family a format was given), so each
    // font's canonical name is its family.
    const QStringList &families = installedFontFamilies();
    m_tags = store::FontTags();
    const QSignalBlocker blocker(fontBox);
    fontBox->clear();
    for (const QString &family : families) {
        fontBox->addItem(family, family);
        m_tags.add(family, family);
    }
    fontBox->setCurrentIndex(families.isEmpty() ? -1 : 0);
    // The menu's items are made when a menu first opens or they are first
    // looked up, not before the window first shows: a desktop with hundreds
    // of families would make hundreds of items.
    platform::MenuBarModel *bar = platform::sharedMenuBar();
    bar->deferItems(bar->items().fontName, [families] { fillFontMenu(families); });
}

QString DocFonts::installedFamilyFor(const QString &fontName)
{
    // A generic name (the desktop's "Sans Serif") or a missing family gives
    // the installed family the desktop draws it in. Families are looked for
    // in the list the font box shows, in its spelling: QFontDatabase's own
    // test asks the font configuration for aliases at every call, and takes
    // a generic name for an installed family.
    const QStringList &families = installedFontFamilies();
    const auto ifInstalled = [&families](const QString &family) -> std::optional<QString> {
        const QStringList plain = plainFontFamilies({family});
        if (plain.isEmpty())
            return std::nullopt;
        for (const QString &installed : families)
            if (installed.compare(plain.first(), Qt::CaseInsensitive) == 0)
                return installed;
        return std::nullopt;
    };
    const QString named = store::fontFamilyFor(fontName);
    if (const std::optional<QString> family = ifInstalled(named))
        return *family;
    if (const std::optional<QString> family = ifInstalled(QFontInfo(QFont(named)).family()))
        return *family;
    return families.isEmpty() ? named : families.first();
}

} // namespace mainwindow::fonts
