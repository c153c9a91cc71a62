// The settings file: every key, its order, kind and default, and the
// rewrite right after reading.
#include "store/SettingsFile.h"

#include "store/XMLDictionary.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace store;

namespace {

// Fixture for the settings-file tests. Each test starts with no settings file and no kept-aside
// copy, and collects every message the preferences object reports.
class Settings : public ::testing::Test
{
protected:
    // Both files are removed. A file left by an earlier test would otherwise be what the next read
    // finds. An existing ".damaged" copy would also push a new kept copy to a "-2" name, which the
    // damaged-file test does not expect.
    void SetUp() override
    {
        QFile::remove(file());
        QFile::remove(file() + QStringLiteral(".damaged"));
    }
    // The settings file's full path in the test environment's preferences folder.
    static QString file() { return testenv::prefsPath(kSettingsFileName); }
    // Loads the file as written. A failed load is recorded as a test failure but still returns an
    // empty dictionary, so the calling test goes on to compare it.
    static PlistDict onDisk()
    {
        PlistDict d;
        EXPECT_TRUE(XMLDictionary::LoadXML(d, file()));
        return d;
    }
    // Each reported message is appended to messages, so tests can check both the count and the
    // text of wrong-kind and damaged-file reports.
    XMLPreferences prefs{[this](const QString &m) { messages << m; }};
    QStringList messages;
};

// What the main window holds when it reads the settings: its current values.
SavedSettings current()
{
    // The reader keeps these values where a key is missing or holds another kind. For example,
    // windowLeft is still 11 after reading a file without "Window-Left".
    SavedSettings s;
    s.windowLeft = 11;
    s.windowTop = 22;
    s.windowWidth = 600;
    s.windowHeight = 400;
    s.listBoxWidth = 165;
    s.listBoxTextSize = 0;
    s.PageS = QStringLiteral("setup");
    return s;
}

} // namespace

// Writes to an absent file, so the key order on disk is the writer's own order.
TEST_F(Settings, WritesAllKeysInOrderWithTheirKinds)
{
    SavedSettings s = current();
    // Set to 12 only to show that the writer ignores it: the file holds 494 instead.
    s.pVersionLastUsed = 12;
    s.thelasttextcolor = rgb(255, 0, 0);
    s.customcolor[2] = rgb(1, 2, 3);
    s.customcolorname[2] = QStringLiteral("Mine");
    s.LabelName1 = QStringLiteral("Urgent");
    ASSERT_TRUE(writeSettingsFile(prefs, s));
    const PlistDict d = onDisk();

    // The 31 single keys, in the order the writer emits them.
    QStringList keys = {"Window-Left", "Window-Top", "Window-Width", "Window-Height", "ListBoxWidth", "ListBoxTextSize",
                        "versionnumberlastused", "DoNotShowReminder", "autoversioncheck", "showconfirmdialog",
                        "PlayAlarmSound", "findinallnotes", "UseAbbreviatedNoteAsName", "KeepNotesSorted",
                        "UniqueNoteNumberForOpenNote", "TheLastTextColor-Red", "TheLastTextColor-Green",
                        "TheLastTextColor-Blue", "TheLastTextFieldColor-Red", "TheLastTextFieldColor-Green",
                        "TheLastTextFieldColor-Blue", "PrintColor", "PageS", "DefaultUnderline", "DefaultItalic",
                        "DefaultBold", "DefaultFont", "DefaultSize", "TheLastDefaultColor-Red",
                        "TheLastDefaultColor-Green", "TheLastDefaultColor-Blue"};
    // After the 31 single keys come ten label names, then six groups of four: each colour's name
    // followed by its red, green and blue.
    for (int n = 1; n <= 10; ++n)
        keys << QStringLiteral("LabelName%1").arg(n);
    for (int n = 1; n <= 6; ++n)
        keys << QStringLiteral("CustomColorName%1").arg(n) << QStringLiteral("customcolor%1-red").arg(n)
             << QStringLiteral("customcolor%1-green").arg(n) << QStringLiteral("customcolor%1-blue").arg(n);
    // 31 + 10 + 6 × 4 = 65. Checking the count first makes a slip in this list fail here, not as a
    // key mismatch.
    ASSERT_EQ(keys.size(), 65);
    // The comparison is by position, so a key written out of order fails just as a missing one
    // does.
    EXPECT_EQ(d.keys(), QList<QString>(keys.cbegin(), keys.cend()));

    // The written value is 494, not the 12 set above.
    EXPECT_EQ(d.value("versionnumberlastused"), PlistValue(494));
    EXPECT_EQ(d.value("Window-Width"), PlistValue(600));
    EXPECT_EQ(d.value("showconfirmdialog"), PlistValue(true));
    // An empty pKeepNotesSorted is still written, as an empty string rather than left out.
    EXPECT_EQ(d.value("KeepNotesSorted"), PlistValue(QString()));
    EXPECT_EQ(d.value("TheLastTextColor-Red"), PlistValue(255));
    // The field colour was never set, so its blue byte is that of the default 0xF0F5FF, which is
    // 255.
    EXPECT_EQ(d.value("TheLastTextFieldColor-Blue"), PlistValue(255));
    EXPECT_EQ(d.value("customcolor3-green"), PlistValue(2));
    EXPECT_EQ(d.value("CustomColorName3"), PlistValue("Mine"));
    EXPECT_EQ(d.value("LabelName1"), PlistValue("Urgent"));
    // printcolor was never set, so the default string is written.
    EXPECT_EQ(d.value("PrintColor"), PlistValue("printincolor"));
    // Writing a fresh file reports nothing.
    EXPECT_TRUE(messages.isEmpty());
}

// The file holds only an unrelated key, so every setting is missing.
TEST_F(Settings, EmptyDictionaryGivesEveryDefault)
{
    ASSERT_TRUE(XMLDictionary::SaveXML(PlistDict{{"Foreign", "kept"}}, file()));
    SavedSettings s = current();
    readSettingsFile(prefs, s);
    // Missing window keys leave the values held before reading.
    EXPECT_EQ(s.windowLeft, 11);
    EXPECT_EQ(s.windowHeight, 400);
    EXPECT_EQ(s.listBoxWidth, 165);
    EXPECT_EQ(s.listBoxTextSize, 0);
    EXPECT_EQ(s.PageS, QStringLiteral("setup"));
    EXPECT_EQ(s.pVersionLastUsed, 0);
    EXPECT_FALSE(s.pDoNotShowReminder);
    EXPECT_TRUE(s.autoversioncheck);
    EXPECT_TRUE(s.showconfirmdialog);
    EXPECT_TRUE(s.pPlayAlarmSound);
    EXPECT_TRUE(s.findinallnotes);
    EXPECT_FALSE(s.pUseAbbreviatedNoteAsName);
    EXPECT_EQ(s.pKeepNotesSorted, QString());
    EXPECT_EQ(s.pUniqueNoteNumberForOpenNote, 0);
    // Only the low three bytes, the colour's components, are compared.
    EXPECT_EQ(s.thelasttextcolor & 0xFFFFFF, 0u);
    // 0xF0F5FF is red 240, green 245, blue 255.
    EXPECT_EQ(s.thelasttextfieldcolor & 0xFFFFFF, 0xF0F5FFu);
    EXPECT_EQ(s.printcolor, QStringLiteral("printincolor"));
    // The style defaults are the strings "false", not booleans.
    EXPECT_EQ(s.defaultbold, QStringLiteral("false"));
    EXPECT_EQ(s.defaultfont, QStringLiteral("SmallSystem"));
    EXPECT_EQ(s.defaultsize, 11);
    EXPECT_EQ(s.labelNameTexts(), defaultLabelNames());
    EXPECT_EQ(s.LabelName10, QStringLiteral("Navy"));
    // Index 5 is the sixth colour, so its default name ends in 6.
    EXPECT_EQ(s.customcolorname[5], QStringLiteral("Favorite Color 6"));
    // Missing keys produce no message; only keys of another kind do.
    EXPECT_TRUE(messages.isEmpty());
    // Written back at once, in the codec's form, keeping the foreign key.
    EXPECT_EQ(onDisk(), (PlistDict{{"Foreign", "kept"}}));
}

TEST_F(Settings, WrittenValuesReadBack)
{
    SavedSettings s = current();
    // Any int survives a round trip.
    s.windowLeft = -3000; // off screen: restored as stored
    s.listBoxWidth = 300;
    s.autoversioncheck = false;
    s.findinallnotes = false;
    s.pDoNotShowReminder = true;
    s.pKeepNotesSorted = QStringLiteral("Date");
    s.pUniqueNoteNumberForOpenNote = 17;
    s.thelastdefaultcolor = rgb(10, 20, 30);
    s.defaultsize = 0;
    s.defaultunderline = QStringLiteral("true");
    s.customcolor[5] = rgb(255, 0, 0);
    ASSERT_TRUE(writeSettingsFile(prefs, s));

    // back starts from current(), so a key the reader skipped would show current()'s value instead
    // of the written one.
    SavedSettings back = current();
    readSettingsFile(prefs, back);
    EXPECT_EQ(back.windowLeft, -3000);
    EXPECT_EQ(back.listBoxWidth, 300);
    EXPECT_FALSE(back.autoversioncheck);
    EXPECT_FALSE(back.findinallnotes);
    EXPECT_TRUE(back.pDoNotShowReminder);
    // The reader gets the 494 the writer put in place, not a value taken from s.
    EXPECT_EQ(back.pVersionLastUsed, 494);
    EXPECT_EQ(back.pKeepNotesSorted, QStringLiteral("Date"));
    EXPECT_EQ(back.pUniqueNoteNumberForOpenNote, 17);
    // rgb(10, 20, 30) gives 0x0A, 0x14, 0x1E.
    EXPECT_EQ(back.thelastdefaultcolor & 0xFFFFFF, 0x0A141Eu);
    EXPECT_EQ(back.defaultsize, 0); // the main window turns a stored 0 into 12
    EXPECT_EQ(back.defaultunderline, QStringLiteral("true"));
    // rgb(255, 0, 0) gives 0xFF0000.
    EXPECT_EQ(back.customcolor[5] & 0xFFFFFF, 0xFF0000u);
}

TEST_F(Settings, WrongKindGivesTheDefaultOnReadAndStaysOnWrite)
{
    // An integer setting stored as a string.
    ASSERT_TRUE(XMLDictionary::SaveXML(PlistDict{{"ListBoxWidth", "wide"}}, file()));
    SavedSettings s = current();
    readSettingsFile(prefs, s);
    // The wrong-kind key leaves the value held before reading, 165.
    EXPECT_EQ(s.listBoxWidth, 165);
    // The message ends with the key's name.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("Key: ListBoxWidth")));
    // The write still succeeds, but it skips the key of another kind and reports it again. The
    // file therefore keeps "wide" rather than 250.
    s.listBoxWidth = 250;
    EXPECT_TRUE(writeSettingsFile(prefs, s));
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(onDisk().value("ListBoxWidth").toString(), QStringLiteral("wide"));
}

TEST_F(Settings, DamagedFileGivesDefaultsIsKeptAsideAndReplaced)
{
    // The bytes are not a property list, so the load fails.
    testenv::writeFile(file(), "not a property list");
    SavedSettings s = current();
    readSettingsFile(prefs, s);
    // Every setting falls back as for a missing key.
    EXPECT_TRUE(s.autoversioncheck);
    // The message names the settings file and the full path of the kept copy.
    EXPECT_EQ(messages, QStringList{QStringLiteral("An error occurred when reading or creating the settings file '")
                                    + kSettingsFileName + QStringLiteral("'\n\nThe file as it was is kept as '") + file()
                                    + QStringLiteral(".damaged'.")});
    // The name is exactly ".damaged" because SetUp removed any earlier copy. The bytes are kept
    // unchanged.
    EXPECT_EQ(testenv::readFile(file() + QStringLiteral(".damaged")), QByteArray("not a property list"));
    // After keeping the copy aside, reading rewrites the file as an empty dictionary.
    EXPECT_TRUE(onDisk().isEmpty());
}

namespace {

// Every setting given a value of its own, so the file shows which member
// each key is written from.
SavedSettings everySettingSet()
{
    // No two settings share a value, so each value in the expected file points to one member.
    SavedSettings s;
    s.windowLeft = -1;
    s.windowTop = 2;
    s.windowWidth = 3;
    s.windowHeight = 4;
    s.listBoxWidth = 5;
    s.listBoxTextSize = 6;
    s.pVersionLastUsed = 7; // never written: the build number is
    s.pDoNotShowReminder = true;
    s.autoversioncheck = false;
    s.showconfirmdialog = true;
    s.pPlayAlarmSound = false;
    s.findinallnotes = true;
    s.pUseAbbreviatedNoteAsName = true;
    s.pKeepNotesSorted = QStringLiteral("Date");
    s.pUniqueNoteNumberForOpenNote = 8;
    s.thelasttextcolor = rgb(9, 10, 11);
    s.thelasttextfieldcolor = rgb(12, 13, 14);
    s.printcolor = QStringLiteral("printinblack");
    // Characters that must be escaped in XML appear as entities in the expected file.
    s.PageS = QStringLiteral("page <&> setup");
    s.defaultunderline = QStringLiteral("true");
    // Upper-case "TRUE" is written as stored, not normalised.
    s.defaultitalic = QStringLiteral("TRUE");
    // An empty string is written as an empty string element, not dropped.
    s.defaultbold = QStringLiteral("");
    // A non-ASCII character checks that the file is encoded as UTF-8.
    s.defaultfont = QStringLiteral("Caf\u00e9 Sans");
    s.defaultsize = 15;
    s.thelastdefaultcolor = rgb(16, 17, 18);
    // labelNames() returns the ten label members in key order, so LabelName1 through LabelName10
    // get "Label 1" through "Label 10".
    const std::array<QString *, 10> labels = s.labelNames();
    for (size_t i = 0; i < labels.size(); ++i)
        *labels[i] = QStringLiteral("Label %1").arg(i + 1);
    for (int n = 0; n < 6; ++n) {
        s.customcolorname[size_t(n)] = QStringLiteral("Colour %1").arg(n + 1);
        // Colour n gets 20+3n, 21+3n and 22+3n, so the 18 components run from 20 to 37 without
        // repeats. For example, n = 5 gives 35, 36 and 37.
        s.customcolor[size_t(n)] = rgb(20 + 3 * n, 21 + 3 * n, 22 + 3 * n);
    }
    return s;
}

// The exact expected bytes: declaration, doctype, one tab per nesting level, and 494 where s held
// 7.
const char kEverySettingSetFile[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple Computer//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>Window-Left</key>
	<integer>-1</integer>
	<key>Window-Top</key>
	<integer>2</integer>
	<key>Window-Width</key>
	<integer>3</integer>
	<key>Window-Height</key>
	<integer>4</integer>
	<key>ListBoxWidth</key>
	<integer>5</integer>
	<key>ListBoxTextSize</key>
	<integer>6</integer>
	<key>versionnumberlastused</key>
	<integer>494</integer>
	<key>DoNotShowReminder</key>
	<true/>
	<key>autoversioncheck</key>
	<false/>
	<key>showconfirmdialog</key>
	<true/>
	<key>PlayAlarmSound</key>
	<false/>
	<key>findinallnotes</key>
	<true/>
	<key>UseAbbreviatedNoteAsName</key>
	<true/>
	<key>KeepNotesSorted</key>
	<string>Date</string>
	<key>UniqueNoteNumberForOpenNote</key>
	<integer>8</integer>
	<key>TheLastTextColor-Red</key>
	<integer>9</integer>
	<key>TheLastTextColor-Green</key>
	<integer>10</integer>
	<key>TheLastTextColor-Blue</key>
	<integer>11</integer>
	<key>TheLastTextFieldColor-Red</key>
	<integer>12</integer>
	<key>TheLastTextFieldColor-Green</key>
	<integer>13</integer>
	<key>TheLastTextFieldColor-Blue</key>
	<integer>14</integer>
	<key>PrintColor</key>
	<string>printinblack</string>
	<key>PageS</key>
	<string>page &lt;&amp;&gt; setup</string>
	<key>DefaultUnderline</key>
	<string>true</string>
	<key>DefaultItalic</key>
	<string>TRUE</string>
	<key>DefaultBold</key>
	<string></string>
	<key>DefaultFont</key>
	<string>Café Sans</string>
	<key>DefaultSize</key>
	<integer>15</integer>
	<key>TheLastDefaultColor-Red</key>
	<integer>16</integer>
	<key>TheLastDefaultColor-Green</key>
	<integer>17</integer>
	<key>TheLastDefaultColor-Blue</key>
	<integer>18</integer>
	<key>LabelName1</key>
	<string>Label 1</string>
	<key>LabelName2</key>
	<string>Label 2</string>
	<key>LabelName3</key>
	<string>Label 3</string>
	<key>LabelName4</key>
	<string>Label 4</string>
	<key>LabelName5</key>
	<string>Label 5</string>
	<key>LabelName6</key>
	<string>Label 6</string>
	<key>LabelName7</key>
	<string>Label 7</string>
	<key>LabelName8</key>
	<string>Label 8</string>
	<key>LabelName9</key>
	<string>Label 9</string>
	<key>LabelName10</key>
	<string>Label 10</string>
	<key>CustomColorName1</key>
	<string>Colour 1</string>
	<key>customcolor1-red</key>
	<integer>20</integer>
	<key>customcolor1-green</key>
	<integer>21</integer>
	<key>customcolor1-blue</key>
	<integer>22</integer>
	<key>CustomColorName2</key>
	<string>Colour 2</string>
	<key>customcolor2-red</key>
	<integer>23</integer>
	<key>customcolor2-green</key>
	<integer>24</integer>
	<key>customcolor2-blue</key>
	<integer>25</integer>
	<key>CustomColorName3</key>
	<string>Colour 3</string>
	<key>customcolor3-red</key>
	<integer>26</integer>
	<key>customcolor3-green</key>
	<integer>27</integer>
	<key>customcolor3-blue</key>
	<integer>28</integer>
	<key>CustomColorName4</key>
	<string>Colour 4</string>
	<key>customcolor4-red</key>
	<integer>29</integer>
	<key>customcolor4-green</key>
	<integer>30</integer>
	<key>customcolor4-blue</key>
	<integer>31</integer>
	<key>CustomColorName5</key>
	<string>Colour 5</string>
	<key>customcolor5-red</key>
	<integer>32</integer>
	<key>customcolor5-green</key>
	<integer>33</integer>
	<key>customcolor5-blue</key>
	<integer>34</integer>
	<key>CustomColorName6</key>
	<string>Colour 6</string>
	<key>customcolor6-red</key>
	<integer>35</integer>
	<key>customcolor6-green</key>
	<integer>36</integer>
	<key>customcolor6-blue</key>
	<integer>37</integer>
</dict>
</plist>
)";

} // namespace

TEST_F(Settings, TheWrittenFileStaysByteForByte)
{
    // The file is absent before this write, so the bytes reflect the writer's order alone.
    ASSERT_TRUE(writeSettingsFile(prefs, everySettingSet()));
    // Key order, kinds, the colours' suffixes, the build number in place of
    // the version last used, and the codec's form.
    EXPECT_EQ(testenv::readFile(file()), QByteArray(kEverySettingSetFile));
    EXPECT_TRUE(messages.isEmpty());
}

// Every kind of setting appears present, missing and of another kind in the file written below.
TEST_F(Settings, MissingAndWrongKindKeysOnReadAndOnTheNextWrite)
{
    // Present of the right kind, missing, and of another kind, for every
    // kind of setting; "Other" is no setting.
    ASSERT_TRUE(XMLDictionary::SaveXML(
        PlistDict{{"Window-Left", 100},
                  {"Window-Top", "x"},
                  {"ListBoxTextSize", true},
                  {"autoversioncheck", 0},
                  {"showconfirmdialog", false},
                  {"findinallnotes", "yes"},
                  {"UseAbbreviatedNoteAsName", true},
                  {"versionnumberlastused", "494"},
                  {"DoNotShowReminder", true},
                  {"KeepNotesSorted", 3},
                  {"UniqueNoteNumberForOpenNote", 12},
                  {"TheLastTextColor-Red", 255},
                  {"TheLastTextColor-Green", "g"},
                  {"TheLastTextColor-Blue", 300},
                  {"TheLastTextFieldColor-Green", 1},
                  {"PageS", false},
                  {"DefaultUnderline", "TRUE"},
                  {"DefaultBold", 1},
                  {"DefaultFont", ""},
                  {"DefaultSize", "12"},
                  {"TheLastDefaultColor-Blue", -5},
                  {"LabelName3", "Lemon"},
                  {"LabelName7", 7},
                  {"CustomColorName2", "Sea"},
                  {"customcolor2-red", 1},
                  {"customcolor2-green", 2},
                  {"customcolor2-blue", 3},
                  {"CustomColorName4", true},
                  {"customcolor5-green", "x"},
                  {"Other", "kept"}},
        file()));
    // current() values show which fields the reader left alone.
    SavedSettings s = current();
    readSettingsFile(prefs, s);

    // "Window-Left" is an int, so it is read. "Window-Top" is a string, so 22 stays.
    EXPECT_EQ(s.windowLeft, 100);
    EXPECT_EQ(s.windowTop, 22); // the current values
    EXPECT_EQ(s.windowWidth, 600);
    EXPECT_EQ(s.windowHeight, 400);
    EXPECT_EQ(s.listBoxWidth, 165);
    // A boolean is not an integer, so ListBoxTextSize keeps 0.
    EXPECT_EQ(s.listBoxTextSize, 0);
    // Integer 0 is not a boolean, so the flag stays true.
    EXPECT_TRUE(s.autoversioncheck);
    EXPECT_FALSE(s.showconfirmdialog);
    EXPECT_TRUE(s.pPlayAlarmSound);
    // The string "yes" is not a boolean either.
    EXPECT_TRUE(s.findinallnotes);
    EXPECT_TRUE(s.pUseAbbreviatedNoteAsName);
    // The string "494" is of another kind, so 0 stays.
    EXPECT_EQ(s.pVersionLastUsed, 0);
    EXPECT_TRUE(s.pDoNotShowReminder);
    // Integer 3 is of another kind for a string setting.
    EXPECT_EQ(s.pKeepNotesSorted, QString());
    EXPECT_EQ(s.pUniqueNoteNumberForOpenNote, 12);
    // Each component on its own; one outside 0-255 held to the nearest end.
    EXPECT_EQ(s.thelasttextcolor, rgb(255, 0, 255));
    // Green 1 comes from the file. Red 240 and blue 255 come from the default 0xF0F5FF, since
    // those keys are missing.
    EXPECT_EQ(s.thelasttextfieldcolor, rgb(240, 1, 255));
    EXPECT_EQ(s.printcolor, QStringLiteral("printincolor"));
    // A boolean for a string setting leaves "setup".
    EXPECT_EQ(s.PageS, QStringLiteral("setup"));
    // Kept exactly as stored, with no case folding.
    EXPECT_EQ(s.defaultunderline, QStringLiteral("TRUE"));
    EXPECT_EQ(s.defaultitalic, QStringLiteral("false"));
    // Integer 1 for a string setting gives "false".
    EXPECT_EQ(s.defaultbold, QStringLiteral("false"));
    EXPECT_EQ(s.defaultfont, QString()); // stored empty: the main window fills it in
    // The string "12" is of another kind, so the size stays 11.
    EXPECT_EQ(s.defaultsize, 11);
    // Blue -5 is held to 0, and the missing red and green are 0.
    EXPECT_EQ(s.thelastdefaultcolor, rgb(0, 0, 0));
    // LabelName3's string is taken. LabelName7's integer leaves "Grey".
    EXPECT_EQ(s.labelNameTexts(), (std::array<QString, 10>{"Red", "Orange", "Lemon", "Green", "Blue", "Purple", "Grey",
                                                            "Brown", "Aqua", "Navy"}));
    // A boolean for CustomColorName4 leaves its default name.
    EXPECT_EQ(s.customcolorname, (std::array<QString, 6>{"Favorite Color 1", "Sea", "Favorite Color 3",
                                                          "Favorite Color 4", "Favorite Color 5", "Favorite Color 6"}));
    // Colour 2's three integers are read. Colour 5's string green leaves it at 0.
    EXPECT_EQ(s.customcolor, (std::array<Rgb, 6>{rgb(0, 0, 0), rgb(1, 2, 3), rgb(0, 0, 0), rgb(0, 0, 0), rgb(0, 0, 0),
                                                 rgb(0, 0, 0)}));

    // One message for each key of another kind, in the order they are read:
    // the options come before the build number and the reminder flag.
    const auto wrongKind = [](const QStringList &keys) {
        // Expected texts come from the same function that formats the messages, so their wording
        // can change without breaking the test.
        QStringList texts;
        for (const QString &key : keys)
            texts << XMLPreferences::messageWrongType(key);
        return texts;
    };
    EXPECT_EQ(messages, wrongKind({"Window-Top", "ListBoxTextSize", "autoversioncheck", "findinallnotes",
                                   "versionnumberlastused", "KeepNotesSorted", "TheLastTextColor-Green", "PageS",
                                   "DefaultBold", "DefaultSize", "LabelName7", "CustomColorName4",
                                   "customcolor5-green"}));

    // The next write sets every key but those, in the order it sets them,
    // and leaves their values as the file has them.
    messages.clear();
    // The write reports the same 13 keys as the read, in writer order. Here versionnumberlastused
    // precedes autoversioncheck.
    ASSERT_TRUE(writeSettingsFile(prefs, s));
    EXPECT_EQ(messages, wrongKind({"Window-Top", "ListBoxTextSize", "versionnumberlastused", "autoversioncheck",
                                   "findinallnotes", "KeepNotesSorted", "TheLastTextColor-Green", "PageS",
                                   "DefaultBold", "DefaultSize", "LabelName7", "CustomColorName4",
                                   "customcolor5-green"}));
    const PlistDict d = onDisk();
    // The 65 setting keys plus "Other".
    EXPECT_EQ(d.size(), 66);
    EXPECT_EQ(d.value("Window-Top"), PlistValue("x"));
    EXPECT_EQ(d.value("versionnumberlastused"), PlistValue("494"));
    EXPECT_EQ(d.value("DefaultBold"), PlistValue(1));
    EXPECT_EQ(d.value("customcolor5-green"), PlistValue("x"));
    // The clamped 255 was of the right kind, so the write replaced the 300.
    EXPECT_EQ(d.value("TheLastTextColor-Blue"), PlistValue(255));
    EXPECT_EQ(d.value("Other"), PlistValue("kept"));
    // Keys the file held keep their places; the others follow in the
    // writer's order.
    EXPECT_EQ(d.keys().mid(0, 4), (QList<QString>{"Window-Left", "Window-Top", "ListBoxTextSize", "autoversioncheck"}));
    // The file held 30 keys, at positions 0 to 29. The 36 settings it lacked follow from position
    // 30 in the writer's order, starting with Window-Width.
    EXPECT_EQ(d.keys().mid(30, 4), (QList<QString>{"Window-Width", "Window-Height", "ListBoxWidth", "PlayAlarmSound"}));
}
