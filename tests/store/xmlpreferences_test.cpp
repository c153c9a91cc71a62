// The settings store: binding, typed gets and sets, the kind check, and its
// messages word for word.
#include "store/XMLPreferences.h"

#include "NonRegularFiles.h"
#include "store/StoredFile.h"
#include "store/XMLDictionary.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

using namespace store;

namespace {

// The file name every test binds; file() turns it into the full path the store writes, and the
// ".damaged" copy sits beside it.
const QString kName = QStringLiteral("store-test.plist");

// Each test starts with neither the settings file nor its kept-aside copy, and messages gathers
// every report the store makes, in the order made.
class Prefs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(file());
        // Cleared too, because a save keeps an earlier damaged copy, and a leftover would be read
        // by the next test's checks.
        QFile::remove(file() + QStringLiteral(".damaged"));
    }
    static QString file() { return testenv::prefsPath(kName); }
    XMLPreferences prefs{[this](const QString &m) { messages << m; }};
    QStringList messages;
};

// The report given for each get, set or save made while no file is bound.
const QString kNotInitializedMessage = QStringLiteral(
    "Error Creating Preferences File!!!\n\nYou must call InitPrefFile() to initialize the preferences first!");

} // namespace

// Five calls on an unbound store give five reports: three gets, one set and one save.
TEST_F(Prefs, UnboundStoreSaysSoAndReturnsDefaults)
{
    prefs.InitPrefFile(QString()); // an empty name binds nothing
    EXPECT_EQ(prefs.GetPrefString("k", "dflt"), QStringLiteral("dflt"));
    EXPECT_EQ(prefs.GetPrefInteger("k", 5), 5);
    EXPECT_TRUE(prefs.GetPrefBoolean("k", true));
    prefs.SetPrefString("k", "v");
    EXPECT_FALSE(prefs.WritePrefFile());
    EXPECT_EQ(messages, QStringList(5, kNotInitializedMessage));
    // The failed save also writes nothing at the bound path.
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(Prefs, MissingFileBindsEmptyAndTheSaveCreatesIt)
{
    prefs.InitPrefFile(kName);
    // A key absent from an empty binding gives the default with no report; messages stays empty
    // through the save.
    EXPECT_EQ(prefs.GetPrefInteger("ListBoxWidth", 165), 165);
    prefs.SetPrefInteger("ListBoxWidth", 200);
    prefs.SetPrefBoolean("flag", true);
    prefs.SetPrefString("name", "x");
    ASSERT_TRUE(prefs.WritePrefFile());
    EXPECT_TRUE(messages.isEmpty());
    PlistDict d;
    ASSERT_TRUE(XMLDictionary::LoadXML(d, file()));
    EXPECT_EQ(d, (PlistDict{{"ListBoxWidth", 200}, {"flag", true}, {"name", "x"}}));
}

TEST_F(Prefs, WrongKindIsReportedAndTheStoredValueKept)
{
    // The key holds a string while the test reads and writes it as an integer.
    ASSERT_TRUE(XMLDictionary::SaveXML(PlistDict{{"ListBoxWidth", "wide"}, {"other", 1}}, file()));
    prefs.InitPrefFile(kName);
    EXPECT_EQ(prefs.GetPrefInteger("ListBoxWidth", 165), 165);
    // The set is refused like the get, so "wide" survives. Two reports follow: one from this set
    // and one from the get above; the string get matches the stored kind and reports nothing.
    prefs.SetPrefInteger("ListBoxWidth", 300);
    EXPECT_EQ(prefs.GetPrefString("ListBoxWidth", QString()), QStringLiteral("wide"));
    const QString e = QStringLiteral("Preferences Error!\n\nThis Key does not match the assigned Type!\nKey: ListBoxWidth");
    EXPECT_EQ(messages, QStringList({e, e}));
    ASSERT_TRUE(prefs.WritePrefFile());
    PlistDict d;
    ASSERT_TRUE(XMLDictionary::LoadXML(d, file()));
    EXPECT_EQ(d.value("ListBoxWidth").toString(), QStringLiteral("wide"));
    // Keys the test never touched are saved back as they were.
    EXPECT_EQ(d.value("other").toInteger(), 1);
}

TEST_F(Prefs, RebindingDropsUnsavedValuesAndKeepsUnsetKeys)
{
    ASSERT_TRUE(XMLDictionary::SaveXML(PlistDict{{"a", 1}, {"keep", "me"}, {"huge", qint64(1) << 40}}, file()));
    prefs.InitPrefFile(kName);
    prefs.SetPrefInteger("a", 2);
    // Binding again rereads the file, so the unsaved 2 is lost and "a" reads 1 again.
    prefs.InitPrefFile(kName);
    EXPECT_EQ(prefs.GetPrefInteger("a", 0), 1);
    EXPECT_EQ(prefs.GetPrefInteger("huge", 0), 2147483647); // nearest 32-bit value
    prefs.SetPrefInteger("new", 3);
    ASSERT_TRUE(prefs.WritePrefFile());
    PlistDict d;
    ASSERT_TRUE(XMLDictionary::LoadXML(d, file()));
    // The clamp applies only to the read: the 2^40 value is written back whole, next to the new
    // key.
    EXPECT_EQ(d, (PlistDict{{"a", 1}, {"keep", "me"}, {"huge", qint64(1) << 40}, {"new", 3}}));
}

TEST_F(Prefs, DamagedFileIsReportedOnceAndKeptAsideBeforeBeingReplaced)
{
    // The dict and plist elements are never closed, so the file cannot load.
    const QByteArray damaged = "<plist><dict><key>a</key><integer>1</integer>";
    testenv::writeFile(file(), damaged);
    prefs.InitPrefFile(kName);
    // Nothing from the damaged file is loaded, so "a" gives its default.
    EXPECT_EQ(prefs.GetPrefInteger("a", 9), 9);
    EXPECT_EQ(messages,
              QStringList{XMLPreferences::messageLoadFailed(kName, file() + QStringLiteral(".damaged"))});
    prefs.SetPrefInteger("b", 2);
    ASSERT_TRUE(prefs.WritePrefFile());
    // The first save sets the damaged bytes aside unchanged before replacing the file.
    EXPECT_EQ(testenv::readFile(file() + QStringLiteral(".damaged")), damaged);
    ASSERT_TRUE(prefs.WritePrefFile()); // a second save keeps the kept copy
    EXPECT_EQ(testenv::readFile(file() + QStringLiteral(".damaged")), damaged);
    PlistDict d;
    ASSERT_TRUE(XMLDictionary::LoadXML(d, file()));
    // Only the value set after binding is saved; the damaged file's "a" never came in.
    EXPECT_EQ(d, (PlistDict{{"b", 2}}));
}

// A file whose reader took it at binding counts as loaded: asking whether it
// failed does not load it (a long note index would be parsed twice at every
// start). One whose reader turned it down, and that would not load, did fail.
TEST_F(Prefs, AFileItsReaderTookIsNotLoadedToTellWhetherItFailed)
{
    testenv::writeFile(file(), "<plist><dict><key>a</key><integer>1</integer></dict></plist>");
    // The reader accepts whatever it is given at binding, so the store counts the file as loaded.
    prefs.InitPrefFileReading(kName, [](QByteArrayView, const platform::FileIdentity &) { return true; });
    // The file now on disk would fail to load, but the question below must not read it again.
    testenv::writeFile(file(), "<plist><dict><key>a</key>"); // seen only by a load
    EXPECT_FALSE(prefs.boundFileFailedToLoad());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // This reader turns the file down, so the store loads the truncated file itself, and that load
    // fails.
    prefs.InitPrefFileReading(kName, [](QByteArrayView, const platform::FileIdentity &) { return false; });
    EXPECT_TRUE(prefs.boundFileFailedToLoad());
    EXPECT_EQ(messages, QStringList{XMLPreferences::messageLoadFailed(kName, file() + QStringLiteral(".damaged"))});
}

TEST_F(Prefs, NameOutsideThePreferencesFolderIsReportedAndTheEarlierBindingKept)
{
    prefs.InitPrefFile(kName);
    prefs.SetPrefInteger("a", 1);
    // A name that climbs out of the preferences folder is refused.
    prefs.InitPrefFile(QStringLiteral("../elsewhere.plist"));
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "An error occurred whilst reading or creating the settings file '../elsewhere.plist'")});
    EXPECT_EQ(prefs.GetPrefInteger("a", 0), 1);
    // The earlier binding, and its unsaved value, stay as they were.
    EXPECT_EQ(prefs.boundFile(), file());
}

TEST_F(Prefs, FailedSaveIsReportedAndReturnsFalse)
{
    prefs.InitPrefFile(kName);
    QFile::remove(file());
    // With a folder standing at the file's path, the save cannot put a file there.
    ASSERT_TRUE(QDir().mkpath(file())); // a folder in the way of the file
    EXPECT_FALSE(prefs.WritePrefFile());
    EXPECT_EQ(messages.value(0), QStringLiteral("An error occurred whilst saving to the settings file."));
    // The folder is removed here because the next SetUp's QFile::remove takes away only files.
    QDir(file()).removeRecursively();
}

TEST_F(Prefs, FilesThatCannotBeReadSafelyAreReportedAndKeptAside)
{
    // A small file whose entities would expand to megabytes, a FIFO, and a
    // (sparse) file larger than any settings file.
    const QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY w \"" + QByteArray(4000, 'w')
                            + "\">]>\n<plist><dict><key>k</key><string>" + QByteArray("&w;").repeated(2000)
                            + "</string></dict></plist>";
    // Each maker puts one unreadable kind of file at the bound path.
    const auto makeBomb = [&] { testenv::writeFile(file(), bomb); };
    const auto makeFifo = [] { ASSERT_TRUE(storetest::makeFifo(file())); };
    const auto makeHuge = [] {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Growing the file by resize gives one byte over the limit without writing that many
        // bytes.
        ASSERT_TRUE(f.resize(kMaxStoredFileSize + 1));
    };
    const std::function<void()> makers[] = {makeBomb, makeFifo, makeHuge};
    for (const auto &make : makers) {
        // SetUp runs again so that each kind starts with no file and no kept copy from the kind
        // before.
        SetUp();
        messages.clear();
        make();
        bool blocked = false;
        // Binding must return promptly on every kind, even a FIFO with no writer; the helper
        // reports through blocked whether the call stalled.
        storetest::runBlockingAtMostBriefly(file(), [&] { prefs.InitPrefFile(kName); }, &blocked);
        EXPECT_FALSE(blocked);
        // A refused file leaves the store empty, with one report naming where the file goes aside.
        EXPECT_TRUE(prefs.values().isEmpty());
        EXPECT_EQ(messages, QStringList{XMLPreferences::messageLoadFailed(kName, file() + QStringLiteral(".damaged"))});
        prefs.SetPrefInteger("b", 2);
        // The save must not stall on the bad file either, and it must succeed.
        EXPECT_TRUE(storetest::runBlockingAtMostBriefly(file(), [&] { return prefs.WritePrefFile(); }, &blocked));
        EXPECT_FALSE(blocked);
        EXPECT_TRUE(QFileInfo::exists(file() + QStringLiteral(".damaged")));
        PlistDict d;
        ASSERT_TRUE(XMLDictionary::LoadXML(d, file()));
        EXPECT_EQ(d, (PlistDict{{"b", 2}}));
    }
    // The last kind was the oversized file, so the kept copy is that file, all kMaxStoredFileSize
    // + 1 bytes of it.
    EXPECT_EQ(QFileInfo(file() + QStringLiteral(".damaged")).size(), kMaxStoredFileSize + 1);
}

// A save leaves the file alone (the same file, its time untouched) only when
// it already holds exactly the bytes the save would write.
TEST_F(Prefs, SaveRewritesTheFileOnlyWhenItsBytesWouldChange)
{
    const PlistDict values{{"a", 1}, {"s", "x"}};
    const QByteArray ours = XMLDictionary::ExportXMLString(values);
    QByteArray otherLayout = ours;
    // Tabs become two spaces: the same values but other bytes, so the save must rewrite the file.
    otherLayout.replace('\t', "  ");
    struct Case
    {
        const char *what;
        QByteArray before;                  // the file when bound
        std::function<void()> change;       // between binding and saving
        bool rewritten;
    };
    const Case cases[] = {
        {"our own bytes", ours, [] {}, false},
        {"our bytes, a value set to what it was", ours, [this] { prefs.SetPrefInteger("a", 1); }, false},
        {"our bytes, a value changed", ours, [this] { prefs.SetPrefInteger("a", 2); }, true},
        {"the same values in another layout", otherLayout, [] {}, true},
        {"the file grew after binding", ours, [&] { testenv::writeFile(file(), ours + "\n"); }, true},
        {"the file went after binding", ours, [] { QFile::remove(file()); }, true},
    };
    // The files' time is set back to this moment, so any newer time can only come from the save.
    const QDateTime longAgo = QDateTime::fromSecsSinceEpoch(1000000000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testenv::writeFile(file(), c.before);
        // Each case binds again, so values set in an earlier case do not carry over.
        prefs.InitPrefFile(kName);
        c.change();
        {
            QFile f(file());
            // When the file has gone, there is no time to set; the save makes a new file, whose
            // time is new.
            if (f.exists()) {
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                ASSERT_TRUE(f.setFileTime(longAgo, QFileDevice::FileModificationTime));
            }
        }
        // What the save should write: the store's values as they stand after the change.
        const QByteArray expected = XMLDictionary::ExportXMLString(prefs.values());
        ASSERT_TRUE(prefs.WritePrefFile());
        EXPECT_EQ(testenv::readFile(file()), expected);
        // The file counts as rewritten exactly when its time moved off longAgo.
        EXPECT_EQ(QFileInfo(file()).lastModified() != longAgo, c.rewritten);
        EXPECT_TRUE(messages.isEmpty());
    }
}
