// The settings file: every key, its order, kind and default, and the
// rewrite right after reading.
#include "store/SettingsFile.h"

#include "store/XMLDictionary.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace store;

namespace {

// Fixture for the settings-file tests: each test starts with neither the settings file nor its
// ".damaged" copy on disk, and every message the preferences object reports is collected in
// messages.
class Settings : public ::testing::Test
{
protected:
    // Both files are removed first so that a read sees only what the test itself wrote. The
    // ".damaged" copy goes too, because the damaged-file test checks its exact bytes.
    void SetUp() override
    {
        QFile::remove(file());
        QFile::remove(file() + QStringLiteral(".damaged"));
    }
    // The settings file inside the test environment's preferences folder, under the same file name
    // the store itself uses.
    static QString file() { return testenv::prefsPath(kSettingsFileName); }
    // Reads the settings file back through the codec. A failed load counts as a test failure and
    // leaves d as constructed, so the caller then compares against an empty dictionary.
    static PlistDict onDisk()
    {
        PlistDict d;
        EXPECT_TRUE(XMLDictionary::LoadXML(d, file()));
        return d;
    }
    // The preferences object reports problems through this callback, which appends each one to
    // messages. Tests count these to tell a silent success from a reported problem.
    XMLPreferences prefs{[this](const QString &m) { messages << m; }};
    // Reports in the order they arrived; an empty list means nothing was reported.
    QStringList messages;
};

// What the main window holds when it reads the settings: its current values.
SavedSettings current()
{
    // These fields hold values a read of a file without their keys must still show, so
    // EmptyDictionaryGivesEveryDefault can compare them against these exact numbers.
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

// Checks the writer's exact output: 65 keys in a fixed order, each stored with its own value kind.
TEST_F(Settings, WritesAllKeysInOrderWithTheirKinds)
{
    SavedSettings s = current();
    // The file holds 494 for this key below, not 12, so the writer stores its own number here
    // rather than this field.
    s.pVersionLastUsed = 12;
    s.thelasttextcolor = rgb(255, 0, 0);
    // Index 2 is the third custom colour, so its keys carry the number 3: rgb(1, 2, 3) shows up as
    // customcolor3-green = 2.
    s.customcolor[2] = rgb(1, 2, 3);
    s.customcolorname[2] = QStringLiteral("Mine");
    s.LabelName1 = QStringLiteral("Urgent");
    ASSERT_TRUE(writeSettingsFile(prefs, s));
    const PlistDict d = onDisk();

    // Expected order: 31 fixed keys, then ten label names, then six groups of name, red, green and
    // blue; 31 + 10 + 24 = 65, which the size check confirms.
    QStringList keys = {"Window-Left", "Window-Top", "Window-Width", "Window-Height", "ListBoxWidth", "ListBoxTextSize",
                        "versionnumberlastused", "DoNotShowReminder", "autoversioncheck", "showconfirmdialog",
                        "PlayAlarmSound", "findinallnotes", "UseAbbreviatedNoteAsName", "KeepNotesSorted",
                        "UniqueNoteNumberForOpenNote", "TheLastTextColor-Red", "TheLastTextColor-Green",
                        "TheLastTextColor-Blue", "TheLastTextFieldColor-Red", "TheLastTextFieldColor-Green",
                        "TheLastTextFieldColor-Blue", "PrintColor", "PageS", "DefaultUnderline", "DefaultItalic",
                        "DefaultBold", "DefaultFont", "DefaultSize", "TheLastDefaultColor-Red",
                        "TheLastDefaultColor-Green", "TheLastDefaultColor-Blue"};
    for (int n = 1; n <= 10; ++n)
        keys << QStringLiteral("LabelName%1").arg(n);
    // Each custom colour writes its name key before its three channel keys, and the colours are
    // numbered from 1.
    for (int n = 1; n <= 6; ++n)
        keys << QStringLiteral("CustomColorName%1").arg(n) << QStringLiteral("customcolor%1-red").arg(n)
             << QStringLiteral("customcolor%1-green").arg(n) << QStringLiteral("customcolor%1-blue").arg(n);
    ASSERT_EQ(keys.size(), 65);
    // Comparing the whole key list catches a missing key, an extra key and a change of order in
    // one check, since the dictionary keeps insertion order.
    EXPECT_EQ(d.keys(), QList<QString>(keys.cbegin(), keys.cend()));

    EXPECT_EQ(d.value("versionnumberlastused"), PlistValue(494));
    EXPECT_EQ(d.value("Window-Width"), PlistValue(600));
    EXPECT_EQ(d.value("showconfirmdialog"), PlistValue(true));
    // An empty KeepNotesSorted is still written, as an empty string, rather than left out.
    EXPECT_EQ(d.value("KeepNotesSorted"), PlistValue(QString()));
    EXPECT_EQ(d.value("TheLastTextColor-Red"), PlistValue(255));
    // This colour is never set in the test, so its value comes from SavedSettings' own initial
    // value.
    EXPECT_EQ(d.value("TheLastTextFieldColor-Blue"), PlistValue(255));
    EXPECT_EQ(d.value("customcolor3-green"), PlistValue(2));
    EXPECT_EQ(d.value("CustomColorName3"), PlistValue("Mine"));
    EXPECT_EQ(d.value("LabelName1"), PlistValue("Urgent"));
    EXPECT_EQ(d.value("PrintColor"), PlistValue("printincolor"));
    // A successful write reports nothing.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Settings, EmptyDictionaryGivesEveryDefault)
{
    // The file exists and parses but holds none of the settings keys, so every field takes its
    // missing-key path.
    ASSERT_TRUE(XMLDictionary::SaveXML(PlistDict{{"Foreign", "kept"}}, file()));
    SavedSettings s = current();
    readSettingsFile(prefs, s);
    // These fields come out equal to what current() set; the fields below are compared against
    // fixed defaults.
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
    // Colours are compared on their low 24 bits only, so bits above the three channels cannot
    // affect the check.
    EXPECT_EQ(s.thelasttextcolor & 0xFFFFFF, 0u);
    EXPECT_EQ(s.thelasttextfieldcolor & 0xFFFFFF, 0xF0F5FFu);
    EXPECT_EQ(s.printcolor, QStringLiteral("printincolor"));
    EXPECT_EQ(s.defaultbold, QStringLiteral("false"));
    EXPECT_EQ(s.defaultfont, QStringLiteral("SmallSystem"));
    EXPECT_EQ(s.defaultsize, 11);
    // All ten label names must match defaultLabelNames(), and the last one is also checked by its
    // text.
    EXPECT_EQ(s.labelNameTexts(), defaultLabelNames());
    EXPECT_EQ(s.LabelName10, QStringLiteral("Navy"));
    // Index 5 is the sixth custom colour, hence the 6 in its default name.
    EXPECT_EQ(s.customcolorname[5], QStringLiteral("Favorite Color 6"));
    // A missing key is not reported; only a wrong kind or a damaged file produces messages.
    EXPECT_TRUE(messages.isEmpty());
    // Written back at once, in the codec's form, keeping the foreign key.
    EXPECT_EQ(onDisk(), (PlistDict{{"Foreign", "kept"}}));
}

TEST_F(Settings, WrittenValuesReadBack)
{
    SavedSettings s = current();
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

    // Reading into a fresh current() instead of into s means each checked field can only have its
    // value from the file.
    SavedSettings back = current();
    readSettingsFile(prefs, back);
    EXPECT_EQ(back.windowLeft, -3000);
    EXPECT_EQ(back.listBoxWidth, 300);
    EXPECT_FALSE(back.autoversioncheck);
    EXPECT_FALSE(back.findinallnotes);
    EXPECT_TRUE(back.pDoNotShowReminder);
    // 494 comes back although s never held it, because the writer stores its own number under this
    // key.
    EXPECT_EQ(back.pVersionLastUsed, 494);
    EXPECT_EQ(back.pKeepNotesSorted, QStringLiteral("Date"));
    EXPECT_EQ(back.pUniqueNoteNumberForOpenNote, 17);
    // rgb(10, 20, 30) is 0x0A, 0x14 and 0x1E per channel, so the low 24 bits read 0x0A141E with
    // red in the top byte.
    EXPECT_EQ(back.thelastdefaultcolor & 0xFFFFFF, 0x0A141Eu);
    EXPECT_EQ(back.defaultsize, 0); // the main window turns a stored 0 into 12
    EXPECT_EQ(back.defaultunderline, QStringLiteral("true"));
    // rgb(255, 0, 0) comes back as 0xFF0000: red survives the split into three channel keys and
    // the join on reading.
    EXPECT_EQ(back.customcolor[5] & 0xFFFFFF, 0xFF0000u);
}

TEST_F(Settings, WrongKindGivesTheDefaultOnReadAndStaysOnWrite)
{
    // ListBoxWidth is stored as a string where an integer is expected.
    ASSERT_TRUE(XMLDictionary::SaveXML(PlistDict{{"ListBoxWidth", "wide"}}, file()));
    SavedSettings s = current();
    readSettingsFile(prefs, s);
    // The wrong kind gives the default 165 and exactly one message, which names the key at its
    // end.
    EXPECT_EQ(s.listBoxWidth, 165);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("Key: ListBoxWidth")));
    s.listBoxWidth = 250;
    // The write still succeeds but reports a second message, and the stored string "wide" stays in
    // the file: the new 250 is not written over a key whose stored kind differs.
    EXPECT_TRUE(writeSettingsFile(prefs, s));
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(onDisk().value("ListBoxWidth").toString(), QStringLiteral("wide"));
}

TEST_F(Settings, DamagedFileGivesDefaultsIsKeptAsideAndReplaced)
{
    // Text that is not XML at all, so the load fails instead of yielding an empty dictionary.
    testenv::writeFile(file(), "not a property list");
    SavedSettings s = current();
    readSettingsFile(prefs, s);
    EXPECT_TRUE(s.autoversioncheck);
    // Exactly one message, naming the file in single quotes.
    EXPECT_EQ(messages, QStringList{QStringLiteral("An error occurred when reading or creating the settings file '")
                                    + kSettingsFileName + QLatin1Char('\'')});
    // The unreadable bytes are kept, unchanged, under the ".damaged" name.
    EXPECT_EQ(testenv::readFile(file() + QStringLiteral(".damaged")), QByteArray("not a property list"));
    // The file is replaced by an empty dictionary that parses cleanly; the defaults themselves are
    // not written into it.
    EXPECT_TRUE(onDisk().isEmpty());
}
