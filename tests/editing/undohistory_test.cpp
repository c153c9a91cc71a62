// The undo level files through real files in a folder of the test's own:
// snapshots shifting the levels with their carets, the rebase after Undos,
// clearing, the Edit menu's rules while the level work waits on the queue,
// and reading a level back (also a damaged or missing one, one that is no
// regular file, and files the history did not write whole).
#include "editing/UndoHistory.h"
#include "platform/SerialQueue.h"
#include "store/EditorText.h"
#include "store/NoteBody.h"
#include "support/FileRights.h"
#include "support/HeldQueue.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

class UndoHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(folder).removeRecursively();
        history.setFolderForTesting(
            [this] {
                QDir().mkpath(folder);
                return folder;
            },
            [this] { return QFileInfo(folder).isDir() ? folder : QString(); });
    }

    // The text held by each level file present, "" for a missing level.
    QStringList levels() const
    {
        QStringList out;
        for (int i = 0; i < editing::kUndoLevels; ++i) {
            const QString path = folder + "/" + QString::number(i);
            if (!QFileInfo::exists(path)) {
                out << QString();
                continue;
            }
            const std::optional<store::StyledText> runs = store::decodeNoteBody(testenv::readFile(path));
            out << (runs ? store::plainTextOf(*runs) : QStringLiteral("<damaged>"));
        }
        return out;
    }

    // Whether the history tells each level file as there, and whether it is.
    QList<bool> levelsTold() const
    {
        QList<bool> told;
        for (int i = 0; i < editing::kUndoLevels; ++i)
            told << history.levelWillExist(i);
        return told;
    }
    QList<bool> levelsOnDisk() const
    {
        QList<bool> there;
        for (int i = 0; i < editing::kUndoLevels; ++i)
            there << QFileInfo::exists(folder + "/" + QString::number(i));
        return there;
    }

    // Snapshot of a document holding `text`, caret at `start`.
    void snap(const QString &text, int start, int length = 0)
    {
        QTextDocument d;
        d.setPlainText(text);
        history.backup(d, start, length);
    }

    // Snapshots "s0" .. "s<n-1>", snapshot k with caret k and length 100 + k.
    void snaps(int n)
    {
        for (int k = 0; k < n; ++k)
            snap("s" + QString::number(k), k, 100 + k);
    }

    QString folder = testenv::home() + "/undo-levels";
    int level = 0;
    std::array<int, editing::kUndoLevels> cursor{};
    std::array<int, editing::kUndoLevels> length{};
    editing::UndoHistory history{level, cursor, length};
};

TEST_F(UndoHistoryTest, ElevenSnapshotsKeepTheNewestTenWithTheirCarets)
{
    snaps(11);
    EXPECT_EQ(levels(), (QStringList{"s10", "s9", "s8", "s7", "s6", "s5", "s4", "s3", "s2", "s1"}));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(cursor[size_t(i)], 10 - i) << i;
        EXPECT_EQ(length[size_t(i)], 110 - i) << i;
    }
    EXPECT_EQ(level, 0);
    EXPECT_TRUE(history.undoAvailable());
    EXPECT_FALSE(history.redoAvailable());
}

TEST_F(UndoHistoryTest, ASnapshotWhileAnOlderLevelIsShownDropsTheNewerOnes)
{
    struct Case
    {
        int files;
        int shown;
        QStringList after; // the level files after one more snapshot "new"
    };
    const Case cases[] = {
        {4, 2, {"new", "s1", "s0", "", "", "", "", "", "", ""}},
        {10, 1, {"new", "s8", "s7", "s6", "s5", "s4", "s3", "s2", "s1", "s0"}},
        {10, 9, {"new", "s0", "", "", "", "", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        history.clear();
        snaps(c.files);
        level = c.shown;
        const int shownCaret = cursor[size_t(c.shown)];
        snap("new", 42, 7);
        EXPECT_EQ(levels(), c.after);
        EXPECT_EQ(level, 0);
        EXPECT_EQ(cursor[0], 42);
        EXPECT_EQ(length[0], 7);
        EXPECT_EQ(cursor[1], shownCaret); // the level that was shown, with its caret
    }
}

TEST_F(UndoHistoryTest, TwoSnapshotsWithoutAChangeAreTwoLevels)
{
    snap("same", 1);
    snap("same", 1);
    EXPECT_EQ(levels().mid(0, 3), (QStringList{"same", "same", ""}));
}

TEST_F(UndoHistoryTest, ClearLeavesNoLevelAndZeroCarets)
{
    snaps(5);
    level = 3;
    history.clear();
    EXPECT_EQ(levels(), QStringList(10, QString()));
    EXPECT_EQ(level, 0);
    EXPECT_EQ(cursor, (std::array<int, 10>{}));
    EXPECT_EQ(length, (std::array<int, 10>{}));
    EXPECT_TRUE(QFileInfo(folder).isDir()); // the folder stays
    EXPECT_FALSE(history.undoAvailable());
}

TEST_F(UndoHistoryTest, UndoAndRedoRulesFollowTheFilesAndTheLevel)
{
    EXPECT_FALSE(history.undoAvailable()); // no folder
    level = 3;
    EXPECT_FALSE(history.redoAvailable());
    level = 0;
    snaps(1);
    EXPECT_FALSE(history.undoAvailable()); // only "0"
    snaps(1);
    EXPECT_TRUE(history.undoAvailable());
    level = 1;
    EXPECT_FALSE(history.undoAvailable()); // no "2"
    EXPECT_TRUE(history.redoAvailable());
    QFile::remove(folder + "/0");
    EXPECT_TRUE(history.redoAvailable()); // no file test for Redo
    level = 9;
    EXPECT_FALSE(history.undoAvailable());
}

// The Edit menu's rules are told at once while the level work waits on the
// queue, by what was given to it: a level to be written or moved there
// counts, one to be removed does not. Once the work is done, the disk tells.
TEST_F(UndoHistoryTest, TheRulesCountTheWorkGivenToABusyQueue)
{
    platform::SerialQueue queue;
    history.setQueue(&queue);
    const auto onDisk = [this](const QString &name) { return QFileInfo::exists(folder + "/" + name); };
    {
        testenv::HeldQueue held(queue);
        snaps(2);
        ASSERT_FALSE(QFileInfo::exists(folder)); // nothing written yet
        EXPECT_TRUE(history.undoAvailable());
        EXPECT_FALSE(history.redoAvailable());
        held.release();
        queue.wait();
        EXPECT_FALSE(held.gaveUp()); // nothing above waited for the queue
    }
    ASSERT_TRUE(onDisk("1"));
    {
        testenv::HeldQueue held(queue);
        history.clear();
        EXPECT_TRUE(onDisk("1"));
        EXPECT_FALSE(history.undoAvailable()); // "1" is to be removed
        snaps(3);
        EXPECT_FALSE(onDisk("2"));
        level = 1;
        EXPECT_TRUE(history.undoAvailable()); // "2" is to be written
        EXPECT_TRUE(history.redoAvailable());
        level = 2;
        snap("new", 0); // rebased to level 2 first: "new" and "s0" are left
        const QList<bool> newAndS0{true, true, false, false, false, false, false, false, false, false};
        EXPECT_EQ(levelsTold(), newAndS0);
        held.release();
        queue.wait();
        EXPECT_FALSE(held.gaveUp());
        EXPECT_EQ(levels().mid(0, 3), (QStringList{"new", "s0", ""}));
        EXPECT_EQ(levelsTold(), newAndS0); // now from the disk
    }

    QDir(folder).removeRecursively(); // a cleaner of the temporary folder
    level = 1;
    EXPECT_FALSE(history.undoAvailable());
    EXPECT_FALSE(history.redoAvailable());
    history.setQueue(nullptr);
}

// The picture of the files starts from what the folder holds: only the names
// "0" to "9" are levels, and a name counts as the level steps count it (a link
// to nothing is no level, a folder is one). While the work waits, the rules
// tell what the disk then holds.
TEST_F(UndoHistoryTest, ThePictureStartsFromTheLevelsTheFolderHolds)
{
    ASSERT_TRUE(QDir().mkpath(folder + "/2"));
    for (const char *name : {"0", "01", "1x", "10", "target"})
        testenv::writeFile(folder + "/" + name, "x");
    ASSERT_TRUE(QFile::link(folder + "/nothing", folder + "/1"));
    ASSERT_TRUE(QFile::link(folder + "/target", folder + "/4"));
    platform::SerialQueue queue;
    history.setQueue(&queue);
    const QList<bool> after{true, true, false, true, false, true, false, false, false, false};
    {
        testenv::HeldQueue held(queue);
        snap("new", 0);
        EXPECT_EQ(levelsTold(), after);
        held.release();
        queue.wait();
        EXPECT_FALSE(held.gaveUp());
    }
    EXPECT_EQ(levelsTold(), after); // now from the disk
    EXPECT_EQ(levels()[0], "new");
    history.setQueue(nullptr);
}

// The picture is carried on from work to work without a look at the disk,
// as long as the work finds the files as pictured. A level another program
// removed is noticed by the next work that looks at it, and the work after
// that starts from the disk again.
TEST_F(UndoHistoryTest, ALevelRemovedByAnotherProgramIsNoticedByTheNextWork)
{
    platform::SerialQueue queue;
    history.setQueue(&queue);
    snaps(3);
    queue.wait();
    ASSERT_TRUE(QFile::remove(folder + "/1"));
    snaps(1); // finds "1" missing as it moves the levels up
    queue.wait();
    ASSERT_EQ(levelsOnDisk(), (QList<bool>{true, true, false, true, false, false, false, false, false, false}));
    {
        testenv::HeldQueue held(queue);
        snaps(1);
        const QList<bool> after{true, true, true, false, true, false, false, false, false, false};
        EXPECT_EQ(levelsTold(), after);
        held.release();
        queue.wait();
        EXPECT_FALSE(held.gaveUp());
        EXPECT_EQ(levelsOnDisk(), after);
    }
    history.setQueue(nullptr);
}

TEST_F(UndoHistoryTest, ReadsALevelBackWithItsStylesAndMappedFonts)
{
    store::StyledText runs(2);
    runs[0].text = "bold\r";
    runs[0].bold = true;
    runs[0].size = 18;
    runs[0].font = "stored name";
    runs[1].text = "red";
    runs[1].color = store::rgb(255, 0, 0);
    runs[1].font = "Other";
    QTextDocument source;
    store::setStyledText(source, runs);
    ASSERT_TRUE(history.write(4, source));

    QTextDocument target;
    target.setPlainText("before");
    store::FontTags tags;
    tags.add("Menu Font", "STORED NAME");
    ASSERT_EQ(history.read(4, target, tags), editing::UndoHistory::Read::Loaded);
    const store::StyledText back = store::styledTextOf(target);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].text, "bold\r");
    EXPECT_TRUE(back[0].bold);
    EXPECT_EQ(back[0].size, 18);
    EXPECT_EQ(back[0].font, "Menu Font");
    EXPECT_EQ(back[1].font, "Other");
    EXPECT_TRUE(store::sameRgb(back[1].color, store::rgb(255, 0, 0)));
}

TEST_F(UndoHistoryTest, ADamagedOrMissingLevelLeavesTheText)
{
    snap("good text", 0);
    QByteArray bytes = testenv::readFile(folder + "/0");
    bytes.chop(3); // the last record now runs past the end
    testenv::writeFile(folder + "/0", bytes);

    QTextDocument d;
    d.setPlainText("kept");
    EXPECT_EQ(history.read(0, d, {}), editing::UndoHistory::Read::Damaged);
    EXPECT_EQ(d.toPlainText(), "kept");
    EXPECT_EQ(history.read(5, d, {}), editing::UndoHistory::Read::Missing);
    EXPECT_EQ(d.toPlainText(), "kept");

    // A level file that is a link holds nothing of ours: it is not read through.
    const QString elsewhere = testenv::home() + "/not-a-level";
    testenv::writeFile(elsewhere, store::encodeNoteBody({store::StyleRun{}}));
    ASSERT_TRUE(QFile::remove(folder + "/0"));
    ASSERT_TRUE(QFile::link(elsewhere, folder + "/0"));
    d.setPlainText("kept");
    EXPECT_EQ(history.read(0, d, {}), editing::UndoHistory::Read::Damaged);
    EXPECT_EQ(d.toPlainText(), "kept");
}

// What stands in a level's place that is no regular file, or nothing at all,
// leaves the text as it was: a folder, a FIFO (never waited on), links to
// them or to nothing, a level removed.
TEST_F(UndoHistoryTest, ALevelThatIsNoRegularFileLeavesTheText)
{
    const QString level1 = folder + "/1";
    const QString aside = testenv::home() + "/aside";
    using Read = editing::UndoHistory::Read;
    const struct
    {
        const char *what;
        std::function<void()> put;
        Read read;
    } cases[] = {
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(level1 + "/inside")); }, Read::Missing},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(level1).constData(), 0600), 0); }, Read::Missing},
        {"nothing", [] {}, Read::Missing},
        {"a link to a folder",
         [&] {
             ASSERT_TRUE(QDir().mkpath(aside));
             ASSERT_TRUE(QFile::link(aside, level1));
         },
         Read::Damaged},
        {"a link to nothing", [&] { ASSERT_TRUE(QFile::link(aside + "/nothing", level1)); }, Read::Damaged},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        history.clear();
        snaps(2);
        ASSERT_TRUE(QFile::remove(level1));
        c.put();
        QTextDocument d;
        d.setPlainText("the newest text");
        EXPECT_EQ(history.read(1, d, {}), c.read);
        EXPECT_EQ(d.toPlainText(), "the newest text");
        QFile::remove(level1);
        QDir(level1).removeRecursively();
        QDir(aside).removeRecursively();
    }
}

// Only the files the history wrote whole are levels. While the undo folder
// takes no changes, the levels written or moved then are none, and the files
// left from before are not read as them, neither then nor once the folder
// takes changes again. Files another program put under levels' names, or
// that took the place of a level, are not read either, also when the levels
// are written on a queue.
TEST_F(UndoHistoryTest, OnlyFilesTheHistoryWroteWholeAreReadAsLevels)
{
    using Read = editing::UndoHistory::Read;
    const auto readBack = [this](int at) -> std::pair<Read, QString> {
        QTextDocument d;
        d.setPlainText("shown");
        const Read read = history.read(at, d, {});
        return {read, d.toPlainText()};
    };
    {
        // Root writes into a read-only folder until it puts down its rights.
        const testenv::WithoutRootFileRights asUser;
        snaps(2); // "s1" and "s0"
        const QByteArray native = QFile::encodeName(folder);
        ASSERT_EQ(::chmod(native.constData(), 0500), 0);
        snap("s2", 0);
        snap("s3", 0);
        ASSERT_EQ(levels().mid(0, 3), (QStringList{"s1", "s0", ""})); // as left before
        for (int at : {0, 1, 2, 3})
            EXPECT_EQ(readBack(at), std::make_pair(Read::Missing, QStringLiteral("shown"))) << at;
        ASSERT_EQ(::chmod(native.constData(), 0700), 0);
        snap("s4", 0);
        EXPECT_EQ(readBack(0), std::make_pair(Read::Loaded, QStringLiteral("s4")));
        for (int at : {1, 2, 3, 4})
            EXPECT_EQ(readBack(at), std::make_pair(Read::Missing, QStringLiteral("shown"))) << at;
    }

    platform::SerialQueue queue;
    history.setQueue(&queue);
    history.clear();
    snaps(3);
    queue.wait();
    const QByteArray otherNote = store::encodeNoteBody({store::StyleRun{false, false, false, 12, 0, "", "other"}});
    for (int at = 3; at < editing::kUndoLevels; ++at)
        testenv::writeFile(folder + "/" + QString::number(at), otherNote);
    // Level 1 written over in its place, level 0 replaced by a rename.
    testenv::writeFile(folder + "/1", otherNote);
    testenv::writeFile(folder + "/elsewhere", otherNote);
    ASSERT_EQ(::rename(QFile::encodeName(folder + "/elsewhere").constData(), QFile::encodeName(folder + "/0").constData()), 0);
    EXPECT_EQ(readBack(0), std::make_pair(Read::Damaged, QStringLiteral("shown")));
    EXPECT_EQ(readBack(1), std::make_pair(Read::Damaged, QStringLiteral("shown")));
    EXPECT_EQ(readBack(2), std::make_pair(Read::Loaded, QStringLiteral("s0")));
    for (int at = 3; at < editing::kUndoLevels; ++at)
        EXPECT_EQ(readBack(at), std::make_pair(Read::Missing, QStringLiteral("shown"))) << at;
    // Moved up by the next snapshot, the one level of ours goes on being read.
    snap("new", 0);
    EXPECT_EQ(readBack(0), std::make_pair(Read::Loaded, QStringLiteral("new")));
    EXPECT_EQ(readBack(3), std::make_pair(Read::Loaded, QStringLiteral("s0")));
    EXPECT_EQ(readBack(4), std::make_pair(Read::Missing, QStringLiteral("shown")));
    history.setQueue(nullptr);
}

TEST_F(UndoHistoryTest, ALevelIsReplacedWholeAndNothingItsNameLinksToIsWritten)
{
    // A level's name that is a link, or a second name of another file,
    // stands for nothing of ours: the level takes its place, and the file
    // behind it keeps its bytes.
    snaps(2); // makes the folder
    const QString elsewhere = testenv::home() + "/not-a-level";
    testenv::writeFile(elsewhere, "someone else's");
    for (int level : {0, 1})
        ASSERT_TRUE(QFile::remove(folder + "/" + QString::number(level)));
    ASSERT_TRUE(QFile::link(elsewhere, folder + "/0"));
    ASSERT_EQ(::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(folder + "/1").constData()), 0);

    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        QTextDocument d;
        d.setPlainText("level text");
        ASSERT_TRUE(history.write(level, d));
        const QString path = folder + "/" + QString::number(level);
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_nlink, 1u);
        EXPECT_EQ(st.st_mode & 0777, 0600u); // for this user alone
    }
    EXPECT_EQ(levels().mid(0, 2), (QStringList{"level text", "level text"}));
    EXPECT_EQ(testenv::readFile(elsewhere), QByteArray("someone else's"));
    // Nothing of the writes is left beside the levels.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden), (QStringList{"0", "1"}));
}

} // namespace
