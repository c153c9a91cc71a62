// The settings file: the main window's saved properties (bounds, list width
// and text size, options, default style, colours, category names, favourite
// colours, the open note's number, the build last used and the reminder
// flag) as a property list in the Preferences folder, through the settings
// store.
#pragma once

#include "store/XMLPreferences.h"

#include "store/Rgb.h"
#include <QString>
#include <array>

namespace store {

inline const QString kSettingsFileName = QStringLiteral("com.varnholt.tessaline-preferences.plist");

// The build number the writer always stores under "versionnumberlastused".
inline constexpr int kBuildNumber = 494;

// What the settings file carries, named as the main window names it. Made
// with what a first start holds (the values a missing settings file leaves):
// the table of the settings in SettingsFile.cpp gives each one.
struct SavedSettings
{
    SavedSettings();

    int windowLeft = 0;
    int windowTop = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    int listBoxWidth = 0;
    int listBoxTextSize = 0;
    int pVersionLastUsed = 0;
    bool pDoNotShowReminder = false;
    bool autoversioncheck = false;
    bool showconfirmdialog = false;
    bool pPlayAlarmSound = false;
    bool findinallnotes = false;
    bool pUseAbbreviatedNoteAsName = false;
    QString pKeepNotesSorted;
    int pUniqueNoteNumberForOpenNote = 0;
    Rgb thelasttextcolor = 0;
    Rgb thelasttextfieldcolor = 0;
    QString printcolor;
    QString PageS;
    QString defaultunderline;
    QString defaultitalic;
    QString defaultbold;
    QString defaultfont;
    int defaultsize = 0;
    Rgb thelastdefaultcolor = 0;
    // The names of categories 1 to 10.
    QString LabelName1, LabelName2, LabelName3, LabelName4, LabelName5;
    QString LabelName6, LabelName7, LabelName8, LabelName9, LabelName10;
    std::array<QString, 6> customcolorname;
    std::array<Rgb, 6> customcolor{};

    // The category names 1 to 10 in order (at indexes 0 to 9).
    std::array<QString *, 10> labelNames()
    {
        return {&LabelName1, &LabelName2, &LabelName3, &LabelName4, &LabelName5,
                &LabelName6, &LabelName7, &LabelName8, &LabelName9, &LabelName10};
    }
    std::array<QString, 10> labelNameTexts() const
    {
        return {LabelName1, LabelName2, LabelName3, LabelName4, LabelName5,
                LabelName6, LabelName7, LabelName8, LabelName9, LabelName10};
    }
};

// The default names of categories 1 to 10.
const std::array<QString, 10> &defaultLabelNames();

// True when the settings file exists in the Preferences folder.
bool settingsFileExists();

// Reads the settings file into `settings` and writes it straight back. On
// entry `settings` holds the current values: the window bounds, the list's
// width and text size and the page setup keep them when the file lacks the
// key; every other key falls back to its fixed default.
void readSettingsFile(XMLPreferences &prefs, SavedSettings &settings);

// Writes every setting (and keeps the file's other keys). False when the file
// could not be saved.
bool writeSettingsFile(XMLPreferences &prefs, const SavedSettings &settings);

// Gives the default style's texts and size, the category names and the
// favourite colours' names that are empty (a size: 0) their first start's
// values: for what the settings file or older versions' settings left empty.
void fillEmptySettings(SavedSettings &settings);

} // namespace store
