// A write that fails part-way leaves the old file whole and is reported as a
// failure: the disk "fills" (RLIMIT_FSIZE in a forked child, SIGXFSZ ignored
// so write() returns EFBIG) or the file's place is taken by a folder.
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "store/SettingsFile.h"
#include "store/XMLDictionary.h"

#include "support/StyleRuns.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace store;

namespace {

// Runs `body` in a child process whose files may not grow past `limit` bytes;
// returns the child's exit code (-1 when it did not exit normally).
template <class Body>
int runWithFileSizeLimit(rlim_t limit, Body body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit rl{limit, limit};
        setrlimit(RLIMIT_FSIZE, &rl);
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

StyledText bigText()
{
    return {testenv::styleRun(QString(20000, QLatin1Char('x'))).font("Arial")};
}

std::vector<NoteRow> manyRows()
{
    std::vector<NoteRow> rows(200);
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].name() = QStringLiteral("Note %1").arg(i);
        rows[i].noteNumber() = QString::number(i + 1);
    }
    return rows;
}

struct OldFiles
{
    QString body = testenv::notePath(QStringLiteral("1"));
    QString index = testenv::prefsPath(kNoteIndexFileName);
    QString settings = testenv::prefsPath(kSettingsFileName);
    QByteArray bodyBytes, indexBytes, settingsBytes;

    OldFiles()
    {
        testenv::writeFile(body, encodeNoteBody({testenv::styleRun("old").font("Arial")}));
        XMLPreferences setup;
        EXPECT_TRUE(writeNoteIndexFile(setup, {}, false));
        EXPECT_TRUE(writeSettingsFile(setup, SavedSettings()));
        bodyBytes = testenv::readFile(body);
        indexBytes = testenv::readFile(index);
        settingsBytes = testenv::readFile(settings);
        EXPECT_LT(indexBytes.size(), 4000);
        EXPECT_LT(settingsBytes.size(), 4000);
    }
    void expectUnchanged() const
    {
        EXPECT_EQ(testenv::readFile(body), bodyBytes);
        EXPECT_EQ(testenv::readFile(index), indexBytes);
        EXPECT_EQ(testenv::readFile(settings), settingsBytes);
    }
};

} // namespace

// Each write needs far more than the 4000 bytes the child may write; every
// one must say it failed and leave the old file as it was.
TEST(WriteFaults, FullDiskLeavesEveryOldFileWhole)
{
    const OldFiles old;
    const int wrongResults = runWithFileSizeLimit(4000, [] {
        int code = 0;
        if (writeNoteBodyFile(QStringLiteral("1"), bigText()))
            code |= 1;
        QStringList messages;
        XMLPreferences store([&](const QString &m) { messages << m; });
        if (writeNoteIndexFile(store, manyRows(), false) || messages.isEmpty())
            code |= 2;
        return code;
    });
    EXPECT_EQ(wrongResults, 0);
    old.expectUnchanged();
}

// The same for files that fit in the write buffer (a few kilobytes): the
// short write then only shows when the buffer is flushed at commit.
TEST(WriteFaults, FullDiskDuringTheFinalFlushIsCaughtToo)
{
    const OldFiles old;
    const int wrongResults = runWithFileSizeLimit(4000, [] {
        int code = 0;
        XMLPreferences store;
        SavedSettings s;
        s.PageS = QString(5000, QLatin1Char('p'));
        if (writeSettingsFile(store, s))
            code |= 1;
        if (XMLDictionary::SaveXML(PlistDict{{"big", QString(5000, QLatin1Char('b'))}}, QDir::tempPath() + "/x.plist"))
            code |= 2;
        return code;
    });
    EXPECT_EQ(wrongResults, 0) << "platform::writeFileAtomically reported success for a truncated file";
    old.expectUnchanged();
}

TEST(WriteFaults, FolderInTheWayOfANoteFile)
{
    const QString path = testenv::notePath(QStringLiteral("8"));
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    QString error;
    EXPECT_FALSE(writeNoteBodyFile(QStringLiteral("8"), bigText(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QDir(path + QStringLiteral("/inside")).exists());
    NoteBodyGuard guard;
    EXPECT_EQ(guard.open(QStringLiteral("8"), {}).status, NoteBodyStatus::Unreadable);
    guard.noteEdited(); // what could not be read is never written over
    EXPECT_EQ(guard.save(QStringLiteral("8"), bigText()), NoteBodySave::Refused);
    EXPECT_TRUE(QDir(path + QStringLiteral("/inside")).exists());
    QDir(path).removeRecursively();
}
