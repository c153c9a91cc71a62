// Reading stored files without trusting what lies at their paths, keeping
// unreadable ones aside, and removing our own stale save temporaries.
#include "store/StoredFile.h"

#include "NonRegularFiles.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "store/SettingsFile.h"
#include "store/StaleTemporaries.h"
#include "store/XMLPreferences.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

using namespace store;

namespace {

class StoredFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
    }
    void TearDown() override { QDir(folder()).removeRecursively(); }
    static QString folder() { return testenv::home() + QStringLiteral("/stored"); }
    static QString path(const QString &name) { return folder() + QLatin1Char('/') + name; }
};

// A file one byte over the limit, sparse, so it costs no disk space.
void makeHugeFile(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(kMaxStoredFileSize + 1));
}

} // namespace

TEST_F(StoredFiles, OnlyRegularFilesWithinTheLimitAreRead)
{
    using platform::Links;
    testenv::writeFile(path("plain"), "abc");
    testenv::writeFile(path("empty"), QByteArray());
    QDir().mkpath(path("folder"));
    ASSERT_TRUE(storetest::makeFifo(path("fifo")));
    // Only ever read here: a save through a link to a device would replace it.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), path("device")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zeros")));
    ASSERT_TRUE(QFile::link(path("fifo"), path("link-to-fifo")));
    ASSERT_TRUE(QFile::link(path("plain"), path("link-to-plain")));
    ASSERT_TRUE(QFile::link(path("nothing"), path("dangling")));
    makeHugeFile(path("huge"));
    struct Case
    {
        const char *name;
        Links links;
        StoredFileStatus status;
        QByteArray bytes;
    } cases[] = {
        {"plain", Links::Follow, StoredFileStatus::Read, "abc"},
        {"plain", Links::Refuse, StoredFileStatus::Read, "abc"},
        {"empty", Links::Follow, StoredFileStatus::Read, ""},
        {"link-to-plain", Links::Follow, StoredFileStatus::Read, "abc"},
        {"link-to-plain", Links::Refuse, StoredFileStatus::Link, ""},
        {"dangling", Links::Follow, StoredFileStatus::Missing, ""},
        {"dangling", Links::Refuse, StoredFileStatus::Link, ""},
        {"missing", Links::Follow, StoredFileStatus::Missing, ""},
        {"folder", Links::Follow, StoredFileStatus::NotRegular, ""},
        {"fifo", Links::Follow, StoredFileStatus::NotRegular, ""},
        {"fifo", Links::Refuse, StoredFileStatus::NotRegular, ""},
        {"link-to-fifo", Links::Follow, StoredFileStatus::NotRegular, ""},
        {"link-to-fifo", Links::Refuse, StoredFileStatus::Link, ""},
        {"device", Links::Follow, StoredFileStatus::NotRegular, ""},
        {"zeros", Links::Follow, StoredFileStatus::NotRegular, ""},
        {"zeros", Links::Refuse, StoredFileStatus::Link, ""},
        {"huge", Links::Follow, StoredFileStatus::TooLarge, ""},
    };
    for (const Case &c : cases) {
        const std::string what = std::string(c.name) + (c.links == Links::Refuse ? " (links refused)" : "");
        bool blocked = false;
        const StoredFileRead read = storetest::runBlockingAtMostBriefly(
            path("fifo"), [&] { return readStoredFile(path(c.name), c.links); }, &blocked);
        EXPECT_FALSE(blocked) << what;
        EXPECT_EQ(read.status, c.status) << what;
        EXPECT_EQ(read.bytes, c.bytes) << what;
        const MappedStoredFile mapped(path(c.name), c.links);
        EXPECT_EQ(mapped.status(), c.status) << what;
        EXPECT_EQ(mapped.bytes(), QByteArrayView(c.bytes)) << what;
    }
    // A reader's own limit holds below the general one.
    EXPECT_EQ(platform::readRegularFile(path("plain"), Links::Follow, 2).status, StoredFileStatus::TooLarge);
    EXPECT_EQ(platform::readRegularFile(path("plain"), Links::Follow, 3).bytes, QByteArray("abc"));
}

TEST_F(StoredFiles, DamagedItemsAreKeptAsideCopiedOrMoved)
{
    // A regular file is copied: it stays where it was until replaced. A copy
    // kept before stays too: the new one takes a name of its own.
    testenv::writeFile(path("regular"), "old");
    testenv::writeFile(path("regular.damaged"), "older");
    QString keptAs;
    ASSERT_TRUE(keepDamagedFile(path("regular"), &keptAs));
    EXPECT_EQ(keptAs, path("regular.damaged-2"));
    EXPECT_EQ(testenv::readFile(path("regular.damaged-2")), QByteArray("old"));
    EXPECT_EQ(testenv::readFile(path("regular.damaged")), QByteArray("older"));
    EXPECT_TRUE(QFile::exists(path("regular")));

    // A FIFO or a huge file is moved: copying would block or write it out.
    ASSERT_TRUE(storetest::makeFifo(path("fifo")));
    testenv::writeFile(path("fifo.damaged"), "older");
    bool blocked = false;
    EXPECT_TRUE(storetest::runBlockingAtMostBriefly(
        path("fifo"), [&] { return keepDamagedFile(path("fifo"), &keptAs); }, &blocked));
    EXPECT_FALSE(blocked);
    EXPECT_EQ(keptAs, path("fifo.damaged-2"));
    EXPECT_TRUE(storetest::isFifo(path("fifo.damaged-2")));
    EXPECT_EQ(platform::readRegularFile(path("fifo.damaged")).bytes, QByteArray("older")); // never blocks on a FIFO
    EXPECT_FALSE(QFileInfo::exists(path("fifo")));
    makeHugeFile(path("huge"));
    ASSERT_TRUE(keepDamagedFile(path("huge")));
    EXPECT_EQ(QFileInfo(path("huge.damaged")).size(), kMaxStoredFileSize + 1);
    EXPECT_FALSE(QFileInfo::exists(path("huge")));

    EXPECT_TRUE(keepDamagedFile(path("missing")));
    QDir().mkpath(path("folder"));
    EXPECT_FALSE(keepDamagedFile(path("folder")));
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());
}

// A copy another program puts at the name a damaged file's copy is about to
// take is not replaced: the copy takes the next free name.
TEST_F(StoredFiles, ACopyPutAtTheFreeNameMeanwhileIsNeverReplaced)
{
    const auto makeRegular = [&] { testenv::writeFile(path("kept"), "damaged"); };
    const auto makeFifo = [&] { ASSERT_TRUE(storetest::makeFifo(path("kept"))); };
    const std::pair<const char *, std::function<void()>> cases[] = {{"copied", makeRegular}, {"moved", makeFifo}};
    for (const auto &[what, make] : cases) {
        SCOPED_TRACE(what);
        SetUp();
        make();
        bool put = false;
        platform::setBeforeRenameForTesting([&](const QString &) {
            if (!std::exchange(put, true))
                testenv::writeFile(path("kept.damaged"), "theirs");
        });
        QString keptAs;
        const bool kept = keepDamagedFile(path("kept"), &keptAs);
        platform::setBeforeRenameForTesting({});
        EXPECT_TRUE(kept);
        EXPECT_EQ(platform::readRegularFile(path("kept.damaged")).bytes, QByteArray("theirs")); // never blocks on a FIFO
        EXPECT_EQ(keptAs, path("kept.damaged-2"));
        if (QString(what) == "moved")
            EXPECT_TRUE(storetest::isFifo(path("kept.damaged-2")));
        else
            EXPECT_EQ(testenv::readFile(path("kept.damaged-2")), QByteArray("damaged"));
    }
}

// Dotfile managers keep the settings file and the note index as links: a
// save replaces the link's target, but never a file of the note folder.
TEST_F(StoredFiles, ALinkedSettingsFileHasItsTargetReplacedButNeverAFileOfTheNoteFolder)
{
    const QString notes = noteFolder();
    testenv::writeFile(notes + QStringLiteral("/1"), "note one");
    testenv::writeFile(path("dotfiles/settings.plist"), "<plist/>");
    const QString settings = testenv::prefsPath(kSettingsFileName);
    struct Case
    {
        const char *what;
        QString target;
        bool targetWritten;
    } cases[] = {
        {"a dotfile kept elsewhere", path("dotfiles/settings.plist"), true},
        {"a dotfile not made yet", path("dotfiles/new.plist"), true},
        {"a note's file", notes + QStringLiteral("/1"), false},
        {"a file not yet in the note folder", notes + QStringLiteral("/9"), false},
    };
    for (const Case &c : cases) {
        QFile::remove(settings);
        ASSERT_TRUE(QFile::link(c.target, settings)) << c.what;
        XMLPreferences prefs;
        prefs.InitPrefFile(kSettingsFileName);
        prefs.SetPrefString(QStringLiteral("Saved"), QStringLiteral("yes"));
        ASSERT_TRUE(prefs.WritePrefFile()) << c.what;
        EXPECT_EQ(QFileInfo(settings).isSymLink(), c.targetWritten) << c.what;
        EXPECT_TRUE(testenv::readFile(settings).contains("<key>Saved</key>")) << c.what;
    }
    EXPECT_TRUE(testenv::readFile(path("dotfiles/new.plist")).contains("<key>Saved</key>"));
    EXPECT_EQ(testenv::readFile(notes + QStringLiteral("/1")), QByteArray("note one"));
    EXPECT_FALSE(QFileInfo::exists(notes + QStringLiteral("/9")));
    QFile::remove(settings);
}

namespace {

// Puts `bytes` in place at `path` as a sync tool does: written beside it,
// then renamed over it.
void renameIntoPlace(const QString &path, const QByteArray &bytes)
{
    const QString incoming = path + QStringLiteral(".incoming");
    testenv::writeFile(incoming, bytes);
    ASSERT_EQ(::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(path).constData()), 0);
}

// Whether `temporary` is the temporary of a write of the file at `path` itself.
bool isTemporaryOf(const QString &temporary, const QString &path)
{
    const QString mark = path + QLatin1StringView(platform::kTemporaryMark);
    return temporary.startsWith(mark) && temporary.size() == mark.size() + platform::kTemporaryLetters;
}

// Every rename of the writes refuses renameat2's flags while it lives (0:
// none does), as network shares, FAT and most FUSE file systems do.
class ExchangeRefused
{
public:
    explicit ExchangeRefused(int error) { platform::setExchangeRefusedForTesting(error); }
    ~ExchangeRefused() { platform::setExchangeRefusedForTesting(0); }
    ExchangeRefused(const ExchangeRefused &) = delete;
    ExchangeRefused &operator=(const ExchangeRefused &) = delete;
};

// Runs `hook` before each rename of a write while it lives.
class BeforeRename
{
public:
    explicit BeforeRename(std::function<void(const QString &)> hook)
    {
        platform::setBeforeRenameForTesting(std::move(hook));
    }
    ~BeforeRename() { platform::setBeforeRenameForTesting({}); }
    BeforeRename(const BeforeRename &) = delete;
    BeforeRename &operator=(const BeforeRename &) = delete;
};

} // namespace

// A write over a file other programs write too keeps another program's
// version beside it, whether that came before the write or was renamed into
// place the moment the new file was written (where the file system cannot
// exchange two files, the look just before the rename finds it); the version
// the writer knew, and one that merely holds its bytes, simply go. A kept
// copy never replaces one already there; through a dotfile manager's link
// the link's target is written, and the other version kept beside the link.
TEST_F(StoredFiles, AWriteKeepsAnotherProgramsVersionAndNothingElse)
{
    using platform::Links;
    const QString file = path(QStringLiteral("17"));
    const QString target = path(QStringLiteral("dotfiles/17"));
    const QString copy = file + QStringLiteral(".other-version");
    enum When { Never, Before, AsItGoesIn };
    struct Case
    {
        const char *name;
        bool knownThere; // the writer knew a version at the path (else: nothing was there)
        bool linked;     // the path is a link to a file in another folder
        When when;       // when another program puts its version there
        QByteArray theirs;
        bool copyMadeMeanwhile; // someone makes a file at ".other-version" along with it
        QStringList copies;     // the copies then: ".other-version", "-2"...
    } cases[] = {
        {"the version known", true, false, Never, {}, false, {}},
        {"the version known, touched", true, false, Before, "known", false, {}},
        {"another version, before the write", true, false, Before, "theirs", false, {"theirs"}},
        {"another version, as the new file goes in", true, false, AsItGoesIn, "theirs", false, {"theirs"}},
        {"another version, beside a copy made meanwhile", true, false, AsItGoesIn, "theirs", true,
         {"someone's copy", "theirs"}},
        {"another version where none was", false, false, AsItGoesIn, "theirs", false, {"theirs"}},
        {"another version of a linked file", true, true, AsItGoesIn, "theirs", false, {"theirs"}},
    };
    for (const int refused : {0, EINVAL}) {
        const ExchangeRefused exchange(refused);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (refused ? " (no exchange)" : ""));
            SetUp();
            const Links links = c.linked ? Links::Follow : Links::Refuse;
            const QString at = c.linked ? target : file;
            if (c.linked) {
                QDir().mkpath(path(QStringLiteral("dotfiles")));
                ASSERT_TRUE(QFile::link(target, file));
            }
            std::optional<KnownVersion> known = KnownVersion();
            if (c.knownThere) {
                known = store::write(file, "known", std::nullopt, links).known;
                ASSERT_TRUE(known && known->file);
            }
            const auto theyWrite = [&] {
                if (c.copyMadeMeanwhile)
                    testenv::writeFile(copy, "someone's copy");
                renameIntoPlace(at, c.theirs);
            };
            if (c.when == Before) {
                ASSERT_NO_FATAL_FAILURE(theyWrite());
            }
            bool came = false;
            const BeforeRename hook([&](const QString &temporary) {
                if (c.when == AsItGoesIn && isTemporaryOf(temporary, at) && !std::exchange(came, true))
                    theyWrite();
            });

            const StoredWrite done = store::write(file, "new", known, links);
            EXPECT_TRUE(done.written);
            EXPECT_EQ(testenv::readFile(file), QByteArray("new"));
            EXPECT_EQ(QFileInfo(file).isSymLink(), c.linked);
            ASSERT_TRUE(done.known);
            EXPECT_EQ(done.known->bytes, QByteArray("new"));
            const std::optional<platform::FileIdentity> now = platform::fileIdentity(at, Links::Refuse);
            ASSERT_TRUE(now && done.known->file);
            EXPECT_TRUE(platform::sameVersion(*now, *done.known->file));
            QStringList names{QStringLiteral("17")};
            for (int n = 0; n < c.copies.size(); ++n) {
                names << QFileInfo(copy).fileName() + (n ? QStringLiteral("-%1").arg(n + 1) : QString());
                EXPECT_EQ(testenv::readFile(path(names.back())), c.copies[n].toUtf8()) << n;
            }
            EXPECT_EQ(done.otherVersion, c.copies.isEmpty() ? QString() : path(names.back()));
            // Nothing else beside them: no temporary, nothing that came out.
            EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), names);
            if (c.linked) {
                EXPECT_EQ(QDir(path(QStringLiteral("dotfiles"))).entryList(QDir::Files | QDir::Hidden),
                          QStringList{"17"});
            }
        }
    }
}

// Another program's version is kept under a name nothing holds: a copy
// someone makes under that name while it is being kept stays as it is.
TEST_F(StoredFiles, AKeptVersionNeverReplacesACopyMadeMeanwhile)
{
    const QString file = path(QStringLiteral("17"));
    const QString copy = file + QStringLiteral(".other-version");
    for (const int refused : {0, EINVAL}) {
        SCOPED_TRACE(refused ? "no exchange" : "exchange");
        SetUp();
        const ExchangeRefused exchange(refused);
        testenv::writeFile(file, "known");
        const KnownVersion known{"known", platform::fileIdentity(file)};
        renameIntoPlace(file, "theirs");
        // The moment the copy is about to be put in place.
        const BeforeRename hook([&](const QString &) {
            if (!QFileInfo::exists(copy))
                testenv::writeFile(copy, "someone's copy");
        });
        const OtherVersionKept kept = keepOtherVersion(file, known, platform::Links::Refuse);
        EXPECT_TRUE(kept.safe);
        EXPECT_EQ(testenv::readFile(copy), QByteArray("someone's copy"));
        EXPECT_EQ(kept.path, copy + QStringLiteral("-2"));
        EXPECT_EQ(testenv::readFile(copy + QStringLiteral("-2")), QByteArray("theirs"));
        EXPECT_EQ(testenv::readFile(file), QByteArray("theirs"));
    }
}

// The sweep knows a leftover by the mark our writes put in their temporaries'
// names, which no person gives a file: not by a dot and six letters, as a
// person may name a copy kept beside a note.
TEST(StaleTemporaries, NamesAreThoseOurWritesGiveTheirTemporaries)
{
    QStringList names;
    platform::setBeforeRenameForTesting([&](const QString &temporary) { names << QFileInfo(temporary).fileName(); });
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(platform::replaceFileAtomically(testenv::home() + QStringLiteral("/17"), "body"));
        ASSERT_TRUE(platform::replaceScratchFileAtomically(testenv::home() + QStringLiteral("/17"), "level"));
    }
    platform::setBeforeRenameForTesting({});
    ASSERT_EQ(names.size(), 20);
    for (const QString &name : names)
        EXPECT_TRUE(isSaveTemporaryOf(name, QStringLiteral("17"))) << name.toStdString();
    EXPECT_TRUE(isSaveTemporaryOf(QStringLiteral("1.~tessaline-bhjUTZqa"), QStringLiteral("1")));
    for (const char *other : {"1", "1.bhjUTZ", "1.backup", "1.Backup", "1.~tessaline-bhjUTZq", "1.~tessaline-bhjUTZqaa",
                              "1.~tessaline-bhjUTZq1", "1~tessaline-bhjUTZqa", "11.~tessaline-bhjUTZqa",
                              ".~tessaline-bhjUTZqa"})
        EXPECT_FALSE(isSaveTemporaryOf(QString::fromLatin1(other), QStringLiteral("1"))) << other;
}

TEST(StaleTemporaries, OnlyOurOwnLeftoversAreRemoved)
{
    const QString notes = noteFolder();
    const QString prefs = platform::preferencesFolder();
    QDir(notes).removeRecursively();
    QDir().mkpath(notes);
    const QString mark = QStringLiteral(".~tessaline-"); // what our writes name their temporaries with
    const QStringList ours = {
        notes + "/1" + mark + "bhjUTZqa", notes + "/1234" + mark + "AbCdEfGh", notes + "/._3" + mark + "qwertyui",
        prefs + '/' + kSettingsFileName + mark + "XyZabcde", prefs + '/' + kNoteIndexFileName + mark + "AAAAAAAA",
    };
    const QStringList others = {
        // A person's copies beside the notes, and older versions' leftovers,
        // named alike.
        notes + "/2.backup", notes + "/1.Backup", notes + "/3.edited", notes + "/7.before", notes + "/1.bhjUTZ",
        notes + "/._3.qwerty", prefs + '/' + kSettingsFileName + ".XyZabc",
        notes + "/1",          notes + "/1.damaged",    notes + "/01" + mark + "abcdefgh", notes + "/1" + mark + "abc",
        notes + "/x" + mark + "abcdefgh", notes + "/notes" + mark + "abcdefgh", notes + "/._x" + mark + "abcdefgh",
        prefs + "/other.plist" + mark + "abcdefgh", prefs + '/' + kSettingsFileName,
        prefs + '/' + kSettingsFileName + ".damaged",
    };
    for (const QString &p : ours + others)
        testenv::writeFile(p, "x");
    QDir().mkpath(notes + "/2" + mark + "abcdefgh");                       // a folder so named
    ASSERT_TRUE(QFile::link(notes + "/1", notes + "/5" + mark + "abcdefgh")); // a link so named

    EXPECT_EQ(removeStaleTemporaryFiles(), ours.size());
    for (const QString &p : ours)
        EXPECT_FALSE(QFileInfo::exists(p)) << p.toStdString();
    for (const QString &p : others)
        EXPECT_TRUE(QFileInfo::exists(p)) << p.toStdString();
    EXPECT_TRUE(QFileInfo(notes + "/2" + mark + "abcdefgh").isDir());
    EXPECT_TRUE(QFileInfo(notes + "/5" + mark + "abcdefgh").isSymLink());
    for (const QString &p : others)
        QFile::remove(p);
}
