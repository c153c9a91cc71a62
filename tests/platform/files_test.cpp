#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/MacFileInfo.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

TEST(AtomicFile, ReplacesWholeFileAndReportsFailure)
{
    const QString path = testenv::home() + "/a.txt";
    ASSERT_TRUE(writeFileAtomically(path, "first"));
    ASSERT_TRUE(writeFileAtomically(path, "second"));
    EXPECT_EQ(readWholeFile(path).value(), QByteArray("second"));
    EXPECT_FALSE(readWholeFile(testenv::home() + "/missing").has_value());

    // A folder that cannot be written to: failure reported, nothing left behind.
    const QString locked = testenv::home() + "/locked";
    QDir().mkpath(locked);
    testenv::writeFile(locked + "/n", "old");
    ::chmod(QFile::encodeName(locked).constData(), 0500);
    QString error;
    const bool wrote = writeFileAtomically(locked + "/n", "new", &error);
    ::chmod(QFile::encodeName(locked).constData(), 0700);
    if (::geteuid() != 0) { // root writes anywhere
        EXPECT_FALSE(wrote);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(readWholeFile(locked + "/n").value(), QByteArray("old"));
    }
}

TEST(AtomicFile, KeepsADamagedCopyAside)
{
    const QString path = testenv::home() + "/index.plist";
    testenv::writeFile(path, "broken");
    testenv::writeFile(path + ".damaged", "older");
    EXPECT_TRUE(keepDamagedCopy(path));
    EXPECT_EQ(readWholeFile(path + ".damaged").value(), QByteArray("broken"));
    EXPECT_TRUE(keepDamagedCopy(testenv::home() + "/nothing-here"));
}

TEST(Folders, PreferencesFolderIsTheConfigFolder)
{
    EXPECT_EQ(preferencesFolder(), testenv::home() + "/.config");
}

TEST(Folders, TemporaryFolderIsPrivate)
{
    EXPECT_EQ(temporaryFolder(), testenv::home() + "/runtime");

    // A runtime folder open to others is refused; the fallback is ours, mode 0700.
    ::chmod(QFile::encodeName(testenv::home() + "/runtime").constData(), 0777);
    const QString fallback = temporaryFolder();
    ::chmod(QFile::encodeName(testenv::home() + "/runtime").constData(), 0700);
    ASSERT_FALSE(fallback.isEmpty());
    EXPECT_NE(fallback, testenv::home() + "/runtime");
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(fallback).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
}

TEST(Folders, TemporaryFolderRefusesASymlink)
{
    const QString target = testenv::home() + "/elsewhere";
    QDir().mkpath(target);
    ::chmod(QFile::encodeName(target).constData(), 0700);
    const QString link = testenv::home() + "/runtime-link";
    ASSERT_TRUE(QFile::link(target, link));
    qputenv("XDG_RUNTIME_DIR", link.toLocal8Bit());
    const QString chosen = temporaryFolder();
    qputenv("XDG_RUNTIME_DIR", (testenv::home() + "/runtime").toLocal8Bit());
    EXPECT_NE(chosen, link);
    EXPECT_NE(chosen, target);
}

// Without a usable $XDG_RUNTIME_DIR the private folder is one in the user's
// own cache folder: a folder someone else made, in a shared folder or in its
// place, is never used.
TEST(Folders, WithoutARuntimeFolderThePrivateFolderIsOneOnlyThisUserCanHaveMade)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making folders that belong to another user needs root";
    const QString cache = testenv::home() + "/.cache";
    const QString ours = cache + "/tessaline-runtime";
    const QString shared = testenv::home() + "/shared-tmp";
    QDir().mkpath(shared);
    ::chmod(QFile::encodeName(shared).constData(), 01777);
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", shared.toLocal8Bit());
    auto madeByNobody = [](const QString &path) {
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), 0700);
        return ::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
    };

    const struct
    {
        const char *name;
        std::function<bool()> arrange; // false when it could not be set up
        bool inTheCache;               // else no private folder at all
    } cases[] = {
        {"another user's tessaline-<uid> in the shared temporary folder",
         [&] {
             qunsetenv("XDG_RUNTIME_DIR");
             return madeByNobody(shared + "/tessaline-" + QString::number(::geteuid()));
         },
         true},
        {"a runtime folder whose path leaves no room for a socket",
         [&] {
             const QString runtime = testenv::home() + "/" + QString(100, 'r');
             QDir().mkpath(runtime);
             ::chmod(QFile::encodeName(runtime).constData(), 0700);
             qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
             return true;
         },
         true},
        {"another user made the cache's folder first",
         [&] {
             qunsetenv("XDG_RUNTIME_DIR");
             return madeByNobody(ours);
         },
         false},
        {"the cache's folder is a link to a private folder",
         [&] {
             qunsetenv("XDG_RUNTIME_DIR");
             return QFile::link(testenv::home() + "/runtime", ours);
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(QFile::encodeName(ours).constData());
        ::rmdir(QFile::encodeName(ours).constData());
        if (!c.arrange()) {
            ADD_FAILURE() << "could not be set up";
            continue;
        }
        const QString chosen = temporaryFolder();
        if (c.inTheCache) {
            EXPECT_EQ(chosen.toStdString(), ours.toStdString());
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(chosen).constData(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0700u);
            EXPECT_EQ(st.st_uid, ::geteuid());
        } else {
            EXPECT_EQ(chosen.toStdString(), "");
        }
    }
    ::unlink(QFile::encodeName(ours).constData());
    ::rmdir(QFile::encodeName(ours).constData());
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
}

TEST(Folders, MoveToTrashUsesTheUsersTrash)
{
    const QString path = testenv::home() + "/.config/7";
    testenv::writeFile(path, "note");
    ASSERT_TRUE(moveToTrash(path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(testenv::home() + "/.local/share/Trash/files/7"));
}

TEST(MacFileInfo, CodesRoundTripThroughAttributeOrCompanion)
{
    const QString path = testenv::home() + "/12";
    testenv::writeFile(path, "body");
    EXPECT_FALSE(readMacCodes(path).has_value());
    ASSERT_TRUE(writeMacCodes(path, "TsND", "TSLN"));
    const auto codes = readMacCodes(path);
    ASSERT_TRUE(codes.has_value());
    EXPECT_EQ(codes->type, QByteArray("TsND"));
    EXPECT_EQ(codes->creator, QByteArray("TSLN"));
}

TEST(MacFileInfo, ReadsAnAppleDoubleCompanionAndKeepsItsResourceFork)
{
    const QString path = testenv::home() + "/note";
    testenv::writeFile(path, "x");
    QByteArray finder(32, '\0');
    finder.replace(0, 8, "TEXTttxt");
    testenv::writeFile(appleDoubleCompanion(path),
                       buildAppleDouble({{kAppleDoubleFinderInfo, finder}, {kAppleDoubleResourceFork, "fork"}}));
    const auto codes = readMacCodes(path);
    ASSERT_TRUE(codes.has_value());
    EXPECT_EQ(codes->type, QByteArray("TEXT"));

    const auto entries = parseAppleDouble(testenv::readFile(appleDoubleCompanion(path)));
    ASSERT_TRUE(entries.has_value());
    EXPECT_EQ(entries->value(kAppleDoubleResourceFork), QByteArray("fork"));
    EXPECT_TRUE(isAppleDoubleCompanion("._note"));
}

TEST(MacFileInfo, DamagedCompanionsAreRejected)
{
    const QByteArray good = buildAppleDouble({{kAppleDoubleFinderInfo, QByteArray(32, 'a')}});
    QByteArray lyingLength = good;
    lyingLength[26 + 8] = char(0x7f); // entry length far past the end
    QByteArray tooManyEntries = good;
    tooManyEntries[25] = char(200);
    for (const QByteArray &bad : {QByteArray(), good.left(20), lyingLength, tooManyEntries, QByteArray(40, 'z')})
        EXPECT_FALSE(parseAppleDouble(bad).has_value());
    EXPECT_TRUE(parseAppleDouble(good).has_value());
}
