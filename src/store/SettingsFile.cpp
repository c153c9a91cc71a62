#include "store/SettingsFile.h"

#include "platform/Folders.h"

#include <QFileInfo>

namespace store {

const std::array<QString, 10> &defaultLabelNames()
{
    static const std::array<QString, 10> names{
        QStringLiteral("Red"),    QStringLiteral("Orange"), QStringLiteral("Yellow"), QStringLiteral("Green"),
        QStringLiteral("Blue"),   QStringLiteral("Purple"), QStringLiteral("Grey"),   QStringLiteral("Brown"),
        QStringLiteral("Aqua"),   QStringLiteral("Navy")};
    return names;
}

bool settingsFileExists()
{
    const QString folder = platform::preferencesFolder();
    return !folder.isEmpty() && QFileInfo::exists(folder + QLatin1Char('/') + kSettingsFileName);
}

namespace {

// Named colours use "-Red"/"-Green"/"-Blue"; favourite colours the lower-case
// suffixes. Both spellings are in users' files, so both stay as they are.
struct ColourSuffixes
{
    const char *red, *green, *blue;
};
constexpr ColourSuffixes kNamedColour{"-Red", "-Green", "-Blue"};
constexpr ColourSuffixes kFavouriteColour{"-red", "-green", "-blue"};

void setColour(XMLPreferences &prefs, const QString &base, ColourSuffixes s, Rgb c)
{
    prefs.SetPrefInteger(base + QLatin1String(s.red), red(c));
    prefs.SetPrefInteger(base + QLatin1String(s.green), green(c));
    prefs.SetPrefInteger(base + QLatin1String(s.blue), blue(c));
}

Rgb getColour(XMLPreferences &prefs, const QString &base, ColourSuffixes s, Rgb fallback)
{
    const int r = prefs.GetPrefInteger(base + QLatin1String(s.red), red(fallback));
    const int g = prefs.GetPrefInteger(base + QLatin1String(s.green), green(fallback));
    const int b = prefs.GetPrefInteger(base + QLatin1String(s.blue), blue(fallback));
    // A hand-edited component outside 0-255 is held to the nearest end.
    return rgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
}

QString customColourBase(int n)
{
    return QStringLiteral("customcolor") + QString::number(n);
}

QString customNameKey(int n)
{
    return QStringLiteral("CustomColorName") + QString::number(n);
}

} // namespace

void readSettingsFile(XMLPreferences &prefs, SavedSettings &s)
{
    prefs.InitPrefFile(kSettingsFileName);

    s.windowLeft = prefs.GetPrefInteger(QStringLiteral("Window-Left"), s.windowLeft);
    s.windowTop = prefs.GetPrefInteger(QStringLiteral("Window-Top"), s.windowTop);
    s.windowWidth = prefs.GetPrefInteger(QStringLiteral("Window-Width"), s.windowWidth);
    s.windowHeight = prefs.GetPrefInteger(QStringLiteral("Window-Height"), s.windowHeight);
    s.listBoxWidth = prefs.GetPrefInteger(QStringLiteral("ListBoxWidth"), s.listBoxWidth);
    s.listBoxTextSize = prefs.GetPrefInteger(QStringLiteral("ListBoxTextSize"), s.listBoxTextSize);

    s.autoversioncheck = prefs.GetPrefBoolean(QStringLiteral("autoversioncheck"), true);
    s.showconfirmdialog = prefs.GetPrefBoolean(QStringLiteral("showconfirmdialog"), true);
    s.pPlayAlarmSound = prefs.GetPrefBoolean(QStringLiteral("PlayAlarmSound"), true);
    s.findinallnotes = prefs.GetPrefBoolean(QStringLiteral("findinallnotes"), true);
    s.pUseAbbreviatedNoteAsName = prefs.GetPrefBoolean(QStringLiteral("UseAbbreviatedNoteAsName"), false);
    s.pVersionLastUsed = prefs.GetPrefInteger(QStringLiteral("versionnumberlastused"), 0);
    s.pDoNotShowReminder = prefs.GetPrefBoolean(QStringLiteral("DoNotShowReminder"), false);
    s.pKeepNotesSorted = prefs.GetPrefString(QStringLiteral("KeepNotesSorted"), QString());
    s.pUniqueNoteNumberForOpenNote = prefs.GetPrefInteger(QStringLiteral("UniqueNoteNumberForOpenNote"), 0);

    s.thelasttextcolor = getColour(prefs, QStringLiteral("TheLastTextColor"), kNamedColour, rgb(0, 0, 0));
    s.thelasttextfieldcolor =
        getColour(prefs, QStringLiteral("TheLastTextFieldColor"), kNamedColour, rgb(240, 245, 255));
    s.printcolor = prefs.GetPrefString(QStringLiteral("PrintColor"), QStringLiteral("printincolor"));
    s.PageS = prefs.GetPrefString(QStringLiteral("PageS"), s.PageS);
    s.defaultunderline = prefs.GetPrefString(QStringLiteral("DefaultUnderline"), QStringLiteral("false"));
    s.defaultitalic = prefs.GetPrefString(QStringLiteral("DefaultItalic"), QStringLiteral("false"));
    s.defaultbold = prefs.GetPrefString(QStringLiteral("DefaultBold"), QStringLiteral("false"));
    s.defaultfont = prefs.GetPrefString(QStringLiteral("DefaultFont"), QStringLiteral("SmallSystem"));
    s.defaultsize = prefs.GetPrefInteger(QStringLiteral("DefaultSize"), 11);
    s.thelastdefaultcolor = getColour(prefs, QStringLiteral("TheLastDefaultColor"), kNamedColour, rgb(0, 0, 0));
    for (int i = 0; i < 10; ++i)
        *s.labelNames()[size_t(i)] = prefs.GetPrefString(QStringLiteral("LabelName") + QString::number(i + 1), defaultLabelNames()[i]);
    for (int n = 1; n <= 6; ++n) {
        s.customcolorname[n - 1] =
            prefs.GetPrefString(customNameKey(n), QStringLiteral("Favorite Color ") + QString::number(n));
        s.customcolor[n - 1] = getColour(prefs, customColourBase(n), kFavouriteColour, rgb(0, 0, 0));
    }

    prefs.WritePrefFile();
}

bool writeSettingsFile(XMLPreferences &prefs, const SavedSettings &s)
{
    prefs.InitPrefFile(kSettingsFileName);

    prefs.SetPrefInteger(QStringLiteral("Window-Left"), s.windowLeft);
    prefs.SetPrefInteger(QStringLiteral("Window-Top"), s.windowTop);
    prefs.SetPrefInteger(QStringLiteral("Window-Width"), s.windowWidth);
    prefs.SetPrefInteger(QStringLiteral("Window-Height"), s.windowHeight);
    prefs.SetPrefInteger(QStringLiteral("ListBoxWidth"), s.listBoxWidth);
    prefs.SetPrefInteger(QStringLiteral("ListBoxTextSize"), s.listBoxTextSize);
    prefs.SetPrefInteger(QStringLiteral("versionnumberlastused"), kBuildNumber);
    prefs.SetPrefBoolean(QStringLiteral("DoNotShowReminder"), s.pDoNotShowReminder);
    prefs.SetPrefBoolean(QStringLiteral("autoversioncheck"), s.autoversioncheck);
    prefs.SetPrefBoolean(QStringLiteral("showconfirmdialog"), s.showconfirmdialog);
    prefs.SetPrefBoolean(QStringLiteral("PlayAlarmSound"), s.pPlayAlarmSound);
    prefs.SetPrefBoolean(QStringLiteral("findinallnotes"), s.findinallnotes);
    prefs.SetPrefBoolean(QStringLiteral("UseAbbreviatedNoteAsName"), s.pUseAbbreviatedNoteAsName);
    prefs.SetPrefString(QStringLiteral("KeepNotesSorted"), s.pKeepNotesSorted);
    prefs.SetPrefInteger(QStringLiteral("UniqueNoteNumberForOpenNote"), s.pUniqueNoteNumberForOpenNote);
    setColour(prefs, QStringLiteral("TheLastTextColor"), kNamedColour, s.thelasttextcolor);
    setColour(prefs, QStringLiteral("TheLastTextFieldColor"), kNamedColour, s.thelasttextfieldcolor);
    prefs.SetPrefString(QStringLiteral("PrintColor"), s.printcolor);
    prefs.SetPrefString(QStringLiteral("PageS"), s.PageS);
    prefs.SetPrefString(QStringLiteral("DefaultUnderline"), s.defaultunderline);
    prefs.SetPrefString(QStringLiteral("DefaultItalic"), s.defaultitalic);
    prefs.SetPrefString(QStringLiteral("DefaultBold"), s.defaultbold);
    prefs.SetPrefString(QStringLiteral("DefaultFont"), s.defaultfont);
    prefs.SetPrefInteger(QStringLiteral("DefaultSize"), s.defaultsize);
    setColour(prefs, QStringLiteral("TheLastDefaultColor"), kNamedColour, s.thelastdefaultcolor);
    for (int i = 0; i < 10; ++i)
        prefs.SetPrefString(QStringLiteral("LabelName") + QString::number(i + 1), s.labelNameTexts()[size_t(i)]);
    for (int n = 1; n <= 6; ++n) {
        prefs.SetPrefString(customNameKey(n), s.customcolorname[n - 1]);
        setColour(prefs, customColourBase(n), kFavouriteColour, s.customcolor[n - 1]);
    }

    return prefs.WritePrefFile();
}

} // namespace store
