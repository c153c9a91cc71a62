/*
 * Checks UndoFolder::removeLevels on files under UndoFolder::path of a temporary folder: the level
 * files and then the emptied folder are removed, while a file it leaves keeps the folder in place,
 * and a missing folder or empty path is passed over.
 */
#include "shell/UndoFolder.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(UndoFolder, RemovesTheLevelsPresentThenTheFolder)
{
    const QString temp = testenv::home() + "/tmp";
    const QString folder = UndoFolder::path(temp);
    for (const char *level : {"0", "3", "9"})
        testenv::writeFile(folder + "/" + level, "level");
    UndoFolder::removeLevels(temp);
    EXPECT_FALSE(QFileInfo::exists(folder));
    // Only the undo folder goes; the folder given holding it stays.
    EXPECT_TRUE(QFileInfo(temp).isDir());
}

TEST(UndoFolder, LeavesAFolderWithOtherFilesAndIgnoresAMissingFolder)
{
    const QString temp = testenv::home() + "/tmp";
    UndoFolder::removeLevels(temp); // no folder: nothing happens
    UndoFolder::removeLevels(QString());

    const QString folder = UndoFolder::path(temp);
    testenv::writeFile(folder + "/1", "level");
    // This file is left by removeLevels, so the folder is not removed.
    testenv::writeFile(folder + "/10", "not a level");
    UndoFolder::removeLevels(temp);
    EXPECT_FALSE(QFileInfo::exists(folder + "/1"));
    EXPECT_TRUE(QFileInfo::exists(folder + "/10"));
}
