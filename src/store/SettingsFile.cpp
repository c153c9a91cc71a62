#include "store/SettingsFile.h"

#include "platform/Folders.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <optional>
#include <type_traits>
#include <variant>

namespace store {

namespace {

// How a setting is kept in the file.
enum class Kind {
    Integer,
    Boolean,
    String,
    Colour,          // three integers: the key and "-Red", "-Green", "-Blue"
    FavouriteColour, // three integers: the key and "-red", "-green", "-blue"
    BuildNumber,     // an integer read into its member, always written as kBuildNumber
};

// A value of a setting's own type (a text in Latin-1).
using Value = std::variant<int, bool, const char *, Rgb>;

struct Default
{
    // What the reader gives when the file lacks the key or holds another
    // kind; none: the member keeps the value it holds (the window's own).
    std::optional<Value> onRead;
    // What the setting holds before any settings are read.
    Value atFirstStart;
    // Whether an empty text (a size: 0) left after reading takes the first
    // start's value.
    bool filledWhenEmpty = false;
};

// The same value on read and at a first start.
Default fixed(Value v)
{
    return {v, v, false};
}
// The same, and what reading leaves empty takes it too.
Default filled(Value v)
{
    return {v, v, true};
}
// On read, the member's current value; `start` before any.
Default current(Value start)
{
    return {std::nullopt, start, false};
}

// A member of the settings, read-only when the settings are.
template <typename S>
using MemberOf = std::conditional_t<std::is_const_v<S>,
                                    std::variant<const int *, const bool *, const QString *, const Rgb *>,
                                    std::variant<int *, bool *, QString *, Rgb *>>;

template <typename S>
struct Setting
{
    const char *key; // a colour's: the start of its three keys
    MemberOf<S> member;
    Kind kind;
    Default byDefault;
};

constexpr Rgb kBlack = rgb(0, 0, 0);

// The settings file's 65 keys in the order the writer sets them (a
// colour's three in one row): each key, the member it is written from and
// read into, its kind and its defaults. Nothing else names a key.
template <typename S>
std::array<Setting<S>, 47> settingsOf(S &s)
{
    return {{
        {"Window-Left", &s.windowLeft, Kind::Integer, current(0)},
        {"Window-Top", &s.windowTop, Kind::Integer, current(0)},
        {"Window-Width", &s.windowWidth, Kind::Integer, current(590)},
        {"Window-Height", &s.windowHeight, Kind::Integer, current(368)},
        {"ListBoxWidth", &s.listBoxWidth, Kind::Integer, current(165)},
        {"ListBoxTextSize", &s.listBoxTextSize, Kind::Integer, current(0)},
        {"versionnumberlastused", &s.pVersionLastUsed, Kind::BuildNumber, fixed(0)},
        {"DoNotShowReminder", &s.pDoNotShowReminder, Kind::Boolean, fixed(false)},
        // A file that lacks these turns them on; a first start leaves them off.
        {"autoversioncheck", &s.autoversioncheck, Kind::Boolean, {true, false}},
        {"showconfirmdialog", &s.showconfirmdialog, Kind::Boolean, fixed(true)},
        {"PlayAlarmSound", &s.pPlayAlarmSound, Kind::Boolean, fixed(true)},
        {"findinallnotes", &s.findinallnotes, Kind::Boolean, {true, false}},
        {"UseAbbreviatedNoteAsName", &s.pUseAbbreviatedNoteAsName, Kind::Boolean, fixed(false)},
        {"KeepNotesSorted", &s.pKeepNotesSorted, Kind::String, fixed("")},
        {"UniqueNoteNumberForOpenNote", &s.pUniqueNoteNumberForOpenNote, Kind::Integer, fixed(0)},
        {"TheLastTextColor", &s.thelasttextcolor, Kind::Colour, fixed(kBlack)},
        {"TheLastTextFieldColor", &s.thelasttextfieldcolor, Kind::Colour, fixed(rgb(240, 245, 255))},
        {"PrintColor", &s.printcolor, Kind::String, fixed("printincolor")},
        {"PageS", &s.PageS, Kind::String, current("")},
        {"DefaultUnderline", &s.defaultunderline, Kind::String, filled("false")},
        {"DefaultItalic", &s.defaultitalic, Kind::String, filled("false")},
        {"DefaultBold", &s.defaultbold, Kind::String, filled("false")},
        {"DefaultFont", &s.defaultfont, Kind::String, filled("SmallSystem")},
        // A file that lacks the size gives 11; a size of 0 becomes 12.
        {"DefaultSize", &s.defaultsize, Kind::Integer, {11, 12, true}},
        {"TheLastDefaultColor", &s.thelastdefaultcolor, Kind::Colour, fixed(kBlack)},
        {"LabelName1", &s.LabelName1, Kind::String, filled("Red")},
        {"LabelName2", &s.LabelName2, Kind::String, filled("Orange")},
        {"LabelName3", &s.LabelName3, Kind::String, filled("Yellow")},
        {"LabelName4", &s.LabelName4, Kind::String, filled("Green")},
        {"LabelName5", &s.LabelName5, Kind::String, filled("Blue")},
        {"LabelName6", &s.LabelName6, Kind::String, filled("Purple")},
        {"LabelName7", &s.LabelName7, Kind::String, filled("Grey")},
        {"LabelName8", &s.LabelName8, Kind::String, filled("Brown")},
        {"LabelName9", &s.LabelName9, Kind::String, filled("Aqua")},
        {"LabelName10", &s.LabelName10, Kind::String, filled("Navy")},
        {"CustomColorName1", &s.customcolorname[0], Kind::String, filled("Favorite Color 1")},
        {"customcolor1", &s.customcolor[0], Kind::FavouriteColour, fixed(kBlack)},
        {"CustomColorName2", &s.customcolorname[1], Kind::String, filled("Favorite Color 2")},
        {"customcolor2", &s.customcolor[1], Kind::FavouriteColour, fixed(kBlack)},
        {"CustomColorName3", &s.customcolorname[2], Kind::String, filled("Favorite Color 3")},
        {"customcolor3", &s.customcolor[2], Kind::FavouriteColour, fixed(kBlack)},
        {"CustomColorName4", &s.customcolorname[3], Kind::String, filled("Favorite Color 4")},
        {"customcolor4", &s.customcolor[3], Kind::FavouriteColour, fixed(kBlack)},
        {"CustomColorName5", &s.customcolorname[4], Kind::String, filled("Favorite Color 5")},
        {"customcolor5", &s.customcolor[4], Kind::FavouriteColour, fixed(kBlack)},
        {"CustomColorName6", &s.customcolorname[5], Kind::String, filled("Favorite Color 6")},
        {"customcolor6", &s.customcolor[5], Kind::FavouriteColour, fixed(kBlack)},
    }};
}

// The reader takes the settings in the writer's order, except that it reads
// the build number and the reminder flag after the other options. The order
// shows in the messages about keys of another kind.
template <typename Rows>
std::array<const typename Rows::value_type *, std::tuple_size_v<Rows>> readingOrder(const Rows &rows)
{
    std::array<const typename Rows::value_type *, std::tuple_size_v<Rows>> order;
    std::transform(rows.begin(), rows.end(), order.begin(), [](const auto &row) { return &row; });
    const auto at = [&](const char *key) {
        return std::find_if(order.begin(), order.end(), [&](const auto *row) { return std::strcmp(row->key, key) == 0; });
    };
    std::rotate(at("versionnumberlastused"), at("autoversioncheck"), at("KeepNotesSorted"));
    return order;
}

// A table's value as the member's type.
template <typename T>
T as(const Value &v)
{
    if constexpr (std::is_same_v<T, QString>)
        return QString::fromLatin1(std::get<const char *>(v));
    else
        return std::get<T>(v);
}

template <class... F>
struct Overloaded : F...
{
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Named colours use "-Red"/"-Green"/"-Blue"; favourite colours the lower-case
// suffixes. Both spellings are in users' files, so both stay as they are.
struct ColourSuffixes
{
    const char *red, *green, *blue;
};
constexpr ColourSuffixes kNamedColour{"-Red", "-Green", "-Blue"};
constexpr ColourSuffixes kFavouriteColour{"-red", "-green", "-blue"};

ColourSuffixes suffixesOf(Kind kind)
{
    return kind == Kind::FavouriteColour ? kFavouriteColour : kNamedColour;
}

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

void readSetting(XMLPreferences &prefs, const Setting<SavedSettings> &row)
{
    const QString key = QLatin1String(row.key);
    const auto fallback = [&](const auto &now) {
        using T = std::decay_t<decltype(now)>;
        return row.byDefault.onRead ? as<T>(*row.byDefault.onRead) : now;
    };
    std::visit(Overloaded{
                   [&](int *v) { *v = prefs.GetPrefInteger(key, fallback(*v)); },
                   [&](bool *v) { *v = prefs.GetPrefBoolean(key, fallback(*v)); },
                   [&](QString *v) { *v = prefs.GetPrefString(key, fallback(*v)); },
                   [&](Rgb *v) { *v = getColour(prefs, key, suffixesOf(row.kind), fallback(*v)); },
               },
               row.member);
}

void writeSetting(XMLPreferences &prefs, const Setting<const SavedSettings> &row)
{
    const QString key = QLatin1String(row.key);
    std::visit(Overloaded{
                   [&](const int *v) { prefs.SetPrefInteger(key, row.kind == Kind::BuildNumber ? kBuildNumber : *v); },
                   [&](const bool *v) { prefs.SetPrefBoolean(key, *v); },
                   [&](const QString *v) { prefs.SetPrefString(key, *v); },
                   [&](const Rgb *v) { setColour(prefs, key, suffixesOf(row.kind), *v); },
               },
               row.member);
}

} // namespace

SavedSettings::SavedSettings()
{
    for (const Setting<SavedSettings> &row : settingsOf(*this))
        std::visit([&](auto *v) { *v = as<std::remove_pointer_t<decltype(v)>>(row.byDefault.atFirstStart); },
                   row.member);
}

void fillEmptySettings(SavedSettings &settings)
{
    for (const Setting<SavedSettings> &row : settingsOf(settings)) {
        if (!row.byDefault.filledWhenEmpty)
            continue;
        std::visit(Overloaded{
                       [&](int *v) {
                           if (*v == 0)
                               *v = as<int>(row.byDefault.atFirstStart);
                       },
                       [&](QString *v) {
                           if (v->isEmpty())
                               *v = as<QString>(row.byDefault.atFirstStart);
                       },
                       [](auto *) {},
                   },
                   row.member);
    }
}

const std::array<QString, 10> &defaultLabelNames()
{
    static const std::array<QString, 10> names = SavedSettings().labelNameTexts();
    return names;
}

bool settingsFileExists()
{
    const QString folder = platform::preferencesFolder();
    return !folder.isEmpty() && QFileInfo::exists(folder + QLatin1Char('/') + kSettingsFileName);
}

void readSettingsFile(XMLPreferences &prefs, SavedSettings &s)
{
    prefs.InitPrefFile(kSettingsFileName);
    const auto rows = settingsOf(s);
    for (const Setting<SavedSettings> *row : readingOrder(rows))
        readSetting(prefs, *row);
    prefs.WritePrefFile();
}

bool writeSettingsFile(XMLPreferences &prefs, const SavedSettings &s)
{
    prefs.InitPrefFile(kSettingsFileName);
    for (const Setting<const SavedSettings> &row : settingsOf(s))
        writeSetting(prefs, row);
    return prefs.WritePrefFile();
}

} // namespace store
