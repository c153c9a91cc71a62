#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/MacFileInfo.h"
#include "store/NonRegularFiles.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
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

namespace {

// Runs `body` as a user whom a folder's permissions bind: in a child process
// that has given up root (root writes anywhere), else here. Its result, or
// -1 when the child did not finish.
int asBoundUser(const std::function<int()> &body)
{
    if (::geteuid() != 0)
        return body();
    const pid_t pid = ::fork();
    if (pid == 0)
        _exit(::setgid(65534) == 0 && ::setuid(65534) == 0 ? body() : 100);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// A save cut short by its folder turning read-only leaves its temporary (it
// cannot be removed then); the first save that succeeds once the folder
// takes changes again removes it, with no restart needed.
TEST(AtomicFile, ATemporaryLeftInAFolderMadeReadOnlyGoesOnceItIsWritableAgain)
{
    const int result = asBoundUser([] {
        QByteArray pattern = QFile::encodeName(QDir::tempPath() + "/tessaline-left-XXXXXX");
        if (!::mkdtemp(pattern.data()))
            return 1;
        const QString folder = QFile::decodeName(pattern);
        const QString path = folder + "/1";
        int failed = 0;
        if (!replaceFileAtomically(path, "old"))
            failed = 2;
        setBeforeRenameForTesting([&](const QString &) { ::chmod(pattern.constData(), 0500); });
        if (!failed && replaceFileAtomically(path, "new"))
            failed = 3; // the rename cannot have succeeded
        setBeforeRenameForTesting({});
        if (!failed && entries(folder).size() != 2)
            failed = 4; // "1" and the temporary
        ::chmod(pattern.constData(), 0700);
        if (!failed && !replaceFileAtomically(folder + "/2", "other"))
            failed = 5;
        if (!failed && entries(folder) != QStringList({QStringLiteral("1"), QStringLiteral("2")}))
            failed = 6;
        if (!failed && readWholeFile(path).value_or(QByteArray()) != "old")
            failed = 7;
        QDir(folder).removeRecursively();
        return failed;
    });
    EXPECT_EQ(result, 0);
}

TEST(AtomicFile, ReplacingALinkReplacesTheLinkAndNeverItsTarget)
{
    const QString folder = testenv::home() + "/replace";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    testenv::writeFile(folder + "/target", "someone else's");
    ASSERT_TRUE(QFile::link(folder + "/target", folder + "/link"));
    ASSERT_TRUE(QFile::link(folder + "/not-there", folder + "/dangling"));
    for (const char *name : {"link", "dangling"}) {
        const QString path = folder + '/' + name;
        ASSERT_TRUE(replaceFileAtomically(path, "ours")) << name;
        EXPECT_FALSE(QFileInfo(path).isSymLink()) << name;
        EXPECT_EQ(testenv::readFile(path), QByteArray("ours")) << name;
    }
    EXPECT_EQ(testenv::readFile(folder + "/target"), QByteArray("someone else's"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/not-there"));

    // A regular file replaced keeps its permissions; nothing is left beside it.
    testenv::writeFile(folder + "/private", "old");
    ::chmod(QFile::encodeName(folder + "/private").constData(), 0640);
    ASSERT_TRUE(replaceFileAtomically(folder + "/private", "new"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder + "/private").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 4);

    // A folder in the way is not replaced, and the failure is told.
    QDir().mkpath(folder + "/folder");
    QString error;
    EXPECT_FALSE(replaceFileAtomically(folder + "/folder", "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(folder + "/folder").isDir());
    QDir(folder).removeRecursively();
}

// FUSE FAT drivers (an iPod's volume) and some network shares refuse to set
// a file's permissions: a replace then still writes, with the permissions the
// file system gives. Any other failure of that step fails the write, which
// leaves the old file and no temporary.
TEST(AtomicFile, AReplaceGoesOnWhereTheFileSystemTakesNoPermissions)
{
    const QString folder = testenv::home() + "/no-permissions";
    const struct
    {
        int error;
        bool writes;
    } cases[] = {{ENOSYS, true}, {EPERM, true}, {EOPNOTSUPP, true}, {EIO, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString path = folder + "/kept";
        testenv::writeFile(path, "old");
        ::chmod(QFile::encodeName(path).constData(), 0640);
        setPermissionsRefusedForTesting(c.error);
        QString error;
        const bool wrote = replaceFileAtomically(path, "new", &error);
        setPermissionsRefusedForTesting(0);
        EXPECT_EQ(wrote, c.writes);
        EXPECT_EQ(error.isEmpty(), c.writes);
        EXPECT_EQ(testenv::readFile(path), c.writes ? QByteArray("new") : QByteArray("old"));
        EXPECT_EQ(entries(folder), QStringList{"kept"});
    }
    QDir(folder).removeRecursively();
}

// A kept copy takes the first free of "<name>.damaged", "-2", "-3" and so
// on, and never replaces what is there: not a copy kept before, not a link,
// not one put at the free name between the look and the move, whichever way
// the file system lets the copy be put in place without replacing.
TEST(AtomicFile, AKeptCopyTakesTheFirstFreeNameAndReplacesNothing)
{
    const QString folder = testenv::home() + "/kept-copies";
    const struct
    {
        const char *way;
        bool renames, links; // refused by the file system
    } cases[] = {{"a rename that replaces nothing", false, false},
                 {"a hard link, the rename refused", true, false},
                 {"a name claimed first, links refused too", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.way);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString path = folder + "/index.plist";
        testenv::writeFile(path, "broken");
        testenv::writeFile(path + ".damaged", "older");
        ASSERT_TRUE(QFile::link(folder + "/not-there", path + ".damaged-2"));
        setNoReplaceRefusedForTesting(c.renames, c.links);
        QString keptAs;
        EXPECT_TRUE(keepDamagedCopy(path, &keptAs));
        EXPECT_EQ(keptAs, path + ".damaged-3");

        // Another copy lands at the next free name just before ours is put
        // there: ours takes the one after.
        testenv::writeFile(path, "broken again");
        int hooked = 0;
        setBeforeRenameForTesting([&](const QString &) {
            if (hooked++ == 0)
                testenv::writeFile(path + ".damaged-4", "theirs");
        });
        EXPECT_TRUE(keepDamagedCopy(path, &keptAs));
        EXPECT_EQ(keptAs, path + ".damaged-5");
        // An item moved aside (a FIFO) the same way.
        ASSERT_TRUE(storetest::makeFifo(folder + "/fifo"));
        testenv::writeFile(folder + "/fifo.damaged", "older");
        hooked = 0;
        setBeforeRenameForTesting([&](const QString &) {
            if (hooked++ == 0)
                testenv::writeFile(folder + "/fifo.damaged-2", "theirs");
        });
        EXPECT_TRUE(moveToFreeKeptName(folder + "/fifo", folder + "/fifo", ".damaged", &keptAs));
        setBeforeRenameForTesting({});
        setNoReplaceRefusedForTesting(false, false);
        EXPECT_EQ(keptAs, folder + "/fifo.damaged-3");

        EXPECT_EQ(testenv::readFile(path), QByteArray("broken again"));
        EXPECT_EQ(testenv::readFile(path + ".damaged"), QByteArray("older"));
        EXPECT_EQ(QFileInfo(path + ".damaged-2").symLinkTarget(), folder + "/not-there");
        EXPECT_EQ(testenv::readFile(path + ".damaged-3"), QByteArray("broken"));
        EXPECT_EQ(testenv::readFile(path + ".damaged-4"), QByteArray("theirs"));
        EXPECT_EQ(testenv::readFile(path + ".damaged-5"), QByteArray("broken again"));
        EXPECT_EQ(readRegularFile(folder + "/fifo.damaged").bytes, QByteArray("older"));
        EXPECT_EQ(readRegularFile(folder + "/fifo.damaged-2").bytes, QByteArray("theirs"));
        EXPECT_TRUE(storetest::isFifo(folder + "/fifo.damaged-3"));
        EXPECT_FALSE(QFileInfo::exists(folder + "/fifo"));
        // No temporary, link or claimed name is left behind.
        const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(left.size(), 9) << left.join(' ').toStdString();
    }
    QString keptAs;
    EXPECT_TRUE(keepDamagedCopy(folder + "/nothing-here", &keptAs));
    EXPECT_TRUE(keptAs.isEmpty());
    QDir(folder).removeRecursively();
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

namespace {

// A companion AppleDouble file giving the codes "TEXT"/"ttxt".
QByteArray textCompanion()
{
    QByteArray finder(32, '\0');
    finder.replace(0, 8, "TEXTttxt");
    return buildAppleDouble({{kAppleDoubleFinderInfo, finder}});
}

// Companions of each kind that is no regular file of ours: none is read, a
// write replaces it with a real companion, and nothing a link points to is
// read or written. Each call runs in a child process, so a reader blocked on
// a FIFO or reading /dev/zero for ever fails the test instead of hanging it.
void checkCompanionsOfEachKind(const QString &folder, bool writes)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + "/elsewhere");
    const QString elsewhere = folder + "/elsewhere/._valid";
    testenv::writeFile(elsewhere, textCompanion());
    struct Case
    {
        const char *what;
        std::function<void(const QString &companion)> make;
    } cases[] = {
        {"a FIFO", [](const QString &c) { ASSERT_TRUE(storetest::makeFifo(c)); }},
        {"a link to /dev/zero", [](const QString &c) { ASSERT_TRUE(QFile::link("/dev/zero", c)); }},
        {"a link to a valid companion", [&](const QString &c) { ASSERT_TRUE(QFile::link(elsewhere, c)); }},
        {"a folder", [](const QString &c) { ASSERT_TRUE(QDir().mkpath(c)); }},
        {"a companion far larger than any",
         [](const QString &c) {
             testenv::writeFile(c, textCompanion());
             ASSERT_TRUE(QFile::resize(c, kMaxAppleDoubleSize + 1)); // sparse
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString path = folder + "/note" + QString::number(++n);
        testenv::writeFile(path, "text");
        c.make(appleDoubleCompanion(path));
        const std::optional<int> read = storetest::runInChildAtMost(10, [&] { return readMacCodes(path) ? 1 : 0; });
        EXPECT_EQ(read, std::optional<int>(0)) << c.what << (read ? "" : ": the read did not end");
        if (!writes)
            continue;
        const std::optional<int> wrote =
            storetest::runInChildAtMost(10, [&] { return writeMacCodes(path, "TsND", "TSLN") ? 1 : 0; });
        ASSERT_TRUE(wrote) << c.what << ": the write did not end";
        if (QFileInfo(appleDoubleCompanion(path)).isDir()) {
            EXPECT_EQ(*wrote, 0) << c.what;
            continue;
        }
        EXPECT_EQ(*wrote, 1) << c.what;
        EXPECT_FALSE(QFileInfo(appleDoubleCompanion(path)).isSymLink()) << c.what;
        const auto codes = readMacCodes(path);
        ASSERT_TRUE(codes) << c.what;
        EXPECT_EQ(codes->type, QByteArray("TsND")) << c.what;
    }
    EXPECT_EQ(testenv::readFile(elsewhere), textCompanion());
    EXPECT_FALSE(QFileInfo("/dev/zero").isFile());
}

} // namespace

TEST(MacFileInfo, CompanionsThatAreNoRegularFilesAreNeverReadNorWrittenThrough)
{
    checkCompanionsOfEachKind(testenv::home() + "/companions", false);
    // Where the file system takes no extended attributes every write of the
    // codes goes to the companion, and first reads what it holds.
    const QString noXattrs = testenv::home() + "/no-xattrs";
    storetest::FolderWithoutXattrs mount(noXattrs);
    if (!mount.mounted())
        GTEST_SKIP() << "no file system without extended attributes could be mounted here (needs root)";
    checkCompanionsOfEachKind(noXattrs + "/companions", true);
}
