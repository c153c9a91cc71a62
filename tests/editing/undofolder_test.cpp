/*
 * Tests of the undo folder: create makes a folder at path(temp) readable only by its owner and
 * returns it, or returns an empty string when it cannot be used; removeLevels deletes level files
 * and half-written temporaries, then the folder unless other files remain; removeLeftOver deletes
 * half-written temporaries only. Notes with distinct contents sit beside these tests, and each
 * case checks afterwards that none was lost or emptied, whatever links or folders stand in the
 * way.
 */
#include "editing/UndoFolder.h"
#include "platform/Folders.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

using testenv::notesFolder;

// Notes "0" to "9" with texts of their own, so a lost or emptied one shows.
void writeNotes()
{
    // The notes carry the same names as levels, so any removal that strayed into the notes folder
    // would hit them.
    for (int i = 0; i <= 9; ++i)
        testenv::writeFile(notesFolder() + "/" + QString::number(i), "note " + QByteArray::number(i));
}

void expectNotesIntact()
{
    for (int i = 0; i <= 9; ++i)
        EXPECT_EQ(testenv::readFile(notesFolder() + "/" + QString::number(i)), "note " + QByteArray::number(i))
            << "note " << i;
}

class UndoFolderTest : public ::testing::Test
{
protected:
    // Clears the preferences folder as well, since some cases place links there;
    // NeverReachesTheNotes also calls this once per case.
    void SetUp() override
    {
        QDir(testenv::home() + "/tmp").removeRecursively();
        QDir(platform::preferencesFolder()).removeRecursively();
        QDir().mkpath(testenv::home() + "/tmp");
    }
    QString temp = testenv::home() + "/tmp";
};

} // namespace

TEST_F(UndoFolderTest, RemovesTheLevelsPresentThenTheFolder)
{
    const QString folder = editing::UndoFolder::create(temp);
    ASSERT_EQ(folder, editing::UndoFolder::path(temp));
    QFileInfo info(folder);
    EXPECT_TRUE(info.isDir() && !info.isSymLink());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    // Only the permission bits are compared: owner read, write and search, nothing for group or
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(editing::UndoFolder::create(temp), folder); // an existing folder of ours is used as it is

    for (const char *level : {"0", "3", "9"})
        testenv::writeFile(folder + "/" + level, "level");
    editing::UndoFolder::removeLevels(temp);
    EXPECT_FALSE(QFileInfo::exists(folder));
    // Only the undo folder goes; the temporary folder that held it stays.
    EXPECT_TRUE(QFileInfo(temp).isDir());
}

TEST_F(UndoFolderTest, LeavesAFolderWithOtherFilesAndIgnoresAMissingFolder)
{
    editing::UndoFolder::removeLevels(temp); // no folder: nothing happens
    // An empty temporary path is ignored by removeLevels and makes create return an empty path.
    editing::UndoFolder::removeLevels(QString());
    EXPECT_EQ(editing::UndoFolder::create(QString()), QString());

    const QString folder = editing::UndoFolder::create(temp);
    testenv::writeFile(folder + "/1", "level");
    // A name such as "10" is not taken for a level, so it stays and so does the folder.
    testenv::writeFile(folder + "/10", "not a level");
    editing::UndoFolder::removeLevels(temp);
    EXPECT_FALSE(QFileInfo::exists(folder + "/1"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/10"));
}

TEST_F(UndoFolderTest, ALevelLeftHalfWrittenGoesWithTheLevels)
{
    // A run that ended while it wrote a level left the level's temporary
    // file beside the levels; it goes too, and then the folder. A name of
    // another shape keeps the folder.
    const QString folder = editing::UndoFolder::create(temp);
    testenv::writeFile(folder + "/0", "level");
    // Two shapes of half-written level are shown here, a suffix of six letters and a "~tessaline-"
    // suffix of eight; the one with "qwerty" goes as well.
    testenv::writeFile(folder + "/0.AbCdEf", "half a level");
    testenv::writeFile(folder + "/1.~tessaline-AbCdEfGh", "half a level");
    testenv::writeFile(folder + "/9.qwerty", "half a level");
    editing::UndoFolder::removeLevels(temp);
    EXPECT_FALSE(QFileInfo::exists(folder));

    editing::UndoFolder::create(temp);
    testenv::writeFile(folder + "/3.AbCdEf", "half a level");
    testenv::writeFile(folder + "/4.~tessaline-AbCdEfGh", "half a level");
    // A three-letter suffix is neither shape, so it is the only file removeLeftOver leaves.
    testenv::writeFile(folder + "/3.abc", "not ours");
    editing::UndoFolder::removeLeftOver(temp, platform::instanceName());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{"3.abc"});
}

// Whatever the temporary folder turns out to be, and whatever links stand in
// it, quitting never costs a note.
TEST_F(UndoFolderTest, NeverReachesTheNotes)
{
    struct Case
    {
        const char *name;
        // Prepares the temporary folder; returns it.
        std::function<QString(const QString &temp)> arrange;
        bool undoFolderUsable;
    } cases[] = {
        {"the temporary folder is the config folder", [](const QString &) { return platform::preferencesFolder(); },
         true},
        {"the temporary folder is the notes folder", [](const QString &) { return notesFolder(); }, true},
        {"\"Tessaline Files\" in the temporary folder links to the notes",
         [](const QString &temp) {
             // A link beside the undo folder leaves it usable; the test then checks the folder
             // does not resolve to the notes.
             QFile::link(notesFolder(), temp + "/Tessaline Files");
             return temp;
         },
         true},
        {"the undo folder is a link to the notes",
         [](const QString &temp) {
             // The undo folder's own path is a link, so create must refuse it and return an empty
             // path.
             QFile::link(notesFolder(), editing::UndoFolder::path(temp));
             return temp;
         },
         false},
        {"the undo folder is the notes folder under our name",
         [](const QString &) {
             // The config folder holds the notes under the undo folder's name
             // too: a link from there to the notes folder.
             QFile::link(notesFolder(), editing::UndoFolder::path(platform::preferencesFolder()));
             return platform::preferencesFolder();
         },
         false},
        {"the undo folder is a file",
         [](const QString &temp) {
             testenv::writeFile(editing::UndoFolder::path(temp), "a file");
             return temp;
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty temporary and preferences folders, so a link from an earlier
        // case cannot change the next one.
        SetUp();
        writeNotes();
        const QString tempFolder = c.arrange(temp);
        const QString undo = editing::UndoFolder::create(tempFolder);
        if (c.undoFolderUsable) {
            ASSERT_FALSE(undo.isEmpty());
            // Canonical paths resolve links, so a folder that only reaches the notes through a
            // link still fails this check.
            EXPECT_NE(QFileInfo(undo).canonicalFilePath(), QFileInfo(notesFolder()).canonicalFilePath());
            for (int i = 0; i <= 9; ++i)
                testenv::writeFile(undo + "/" + QString::number(i), "level");
        } else {
            EXPECT_EQ(undo, QString());
        }
        // Runs even when create refused, since quitting removes levels whatever create returned.
        editing::UndoFolder::removeLevels(tempFolder);
        expectNotesIntact();
        if (c.undoFolderUsable) {
            EXPECT_FALSE(QFileInfo::exists(undo));
        }
    }
}

TEST_F(UndoFolderTest, ALevelThatIsALinkGoesWithoutItsTarget)
{
    writeNotes();
    const QString undo = editing::UndoFolder::create(temp);
    ASSERT_FALSE(undo.isEmpty());
    // A level named "3" that links to note 3: the link must go while the note stays intact.
    ASSERT_TRUE(QFile::link(notesFolder() + "/3", undo + "/3"));
    // A level named "4" that links to the whole notes folder must not lead removal into it.
    ASSERT_TRUE(QFile::link(notesFolder(), undo + "/4")); // a link to the whole notes folder
    testenv::writeFile(undo + "/5", "level");
    editing::UndoFolder::removeLevels(temp);
    expectNotesIntact();
    EXPECT_FALSE(QFileInfo(undo + "/3").isSymLink());
    EXPECT_FALSE(QFileInfo::exists(undo));
}
