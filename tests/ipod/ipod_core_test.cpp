// The iPod rules without a window: which volumes are iPods, the names and
// pieces notes are written under, the Notes folder's listing, deletes and
// sweeps, path checks, and the eject commands.
#include "ipod/Ejector.h"
#include "ipod/IpodNames.h"
#include "ipod/IpodNotes.h"
#include "ipod/IpodVolumes.h"
#include "platform/MacFileInfo.h"
#include "platform/ResourceFork.h"
#include "support/StyleRuns.h"
#include "support/TestEnv.h"
#include "ipod/SmallVolume.h"
#include "store/NonRegularFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace ipod;

namespace {

// Uses EXPECT rather than ASSERT so that it can return a value. It hands back the path, so calls
// can chain into building a path inside the new folder.
QString makeFolder(const QString &path)
{
    EXPECT_TRUE(QDir().mkpath(path)) << path.toStdString();
    return path;
}

// A plain file carrying the given Mac type ("" for none).
void makeFile(const QString &path, const QByteArray &type, const QByteArray &bytes = "x")
{
    testenv::writeFile(path, bytes);
    if (!type.isEmpty()) {
        // An ASSERT here leaves only this helper; the calling test goes on after a failed write.
        ASSERT_TRUE(platform::writeMacCodes(path, type, "ttxt"));
    }
}

// The type kept the way a FAT volume keeps it: only in the "._" companion.
void makeFileWithCompanion(const QString &path, const QByteArray &type)
{
    testenv::writeFile(path, "x");
    // The 32-byte Finder info entry holds the type in its first four bytes and the same second
    // code that makeFile writes in the next four.
    QByteArray info(32, '\0');
    info.replace(0, 4, type);
    info.replace(4, 4, "ttxt");
    testenv::writeFile(platform::appleDoubleCompanion(path),
                       platform::buildAppleDouble({{platform::kAppleDoubleFinderInfo, info}}));
}

// A note's text in one run of the default style.
store::StyledText runsOf(const QString &text)
{
    // A default-built run with only its text set.
    store::StyleRun run;
    run.text = text;
    return {run};
}

QStringList names(const QList<IpodNoteFile> &files)
{
    QStringList out;
    for (const IpodNoteFile &f : files)
        out << f.name;
    return out;
}

// Each test gets its own temporary directory, which is removed when the test ends. root() creates
// a folder under it and returns its path.
class IpodFolders : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString root(const QString &name) { return makeFolder(tmp.filePath(name)); }
};

} // namespace

// ---- detection ----

TEST_F(IpodFolders, VolumesHoldingIpodControlInAnyCaseAreIpods)
{
    // STICK has no control item, and OTHER holds only a longer name that begins with it. So the
    // match is on the whole name, in any case, and a file counts as well as a folder. The path
    // that was never created gives nothing. The expected list keeps the order in which the volumes
    // were mounted.
    FolderVolumes source;
    makeFolder(root("NANO") + "/iPod_Control");
    makeFolder(root("CLASSIC") + "/IPOD_CONTROL");
    testenv::writeFile(root("SHUFFLE") + "/ipod_control", "a file counts too");
    root("STICK");
    makeFolder(root("OTHER") + "/iPod_Control_Backup");
    for (const char *n : {"NANO", "CLASSIC", "SHUFFLE", "STICK", "OTHER"})
        source.mount(tmp.filePath(n));
    source.mount(tmp.filePath("unmounted-folder"));

    QStringList found;
    for (const MountedVolume &v : ipodVolumes(source.mountedVolumes()))
        found << v.name;
    EXPECT_EQ(found, (QStringList{"NANO", "CLASSIC", "SHUFFLE"}));
}

TEST_F(IpodFolders, TheChosenIpodIsFoundByItsMountPointNeverByNameAlone)
{
    // Two volumes named NANO: the first is no iPod, the second is.
    const QString plain = root("a/NANO");
    const QString player = root("b/NANO");
    makeFolder(player + "/iPod_Control");
    FolderVolumes source;
    source.mount(plain);
    source.mount(player);

    // The name is compared without regard to case ("nano" finds NANO), but only the mount point
    // decides. A volume with the same name and no control folder is refused, and so is an empty
    // mount point. Once the chosen volume is unmounted, the other NANO is not taken in its place.
    const auto chosen = findChosenIpod(source.mountedVolumes(), "nano", player);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->rootPath, player);
    EXPECT_FALSE(findChosenIpod(source.mountedVolumes(), "NANO", plain)) << "not an iPod";
    EXPECT_FALSE(findChosenIpod(source.mountedVolumes(), "NANO", QString()));
    source.unmount(player);
    EXPECT_FALSE(findChosenIpod(source.mountedVolumes(), "NANO", player)) << "gone, and no stand-in";
}

// The system's own list of mounted file systems, against a real mount.
TEST(IpodStorageInfo, FindsAnIpodOnAMountedTmpfs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a tmpfs; the system volume source was not exercised";
    QTemporaryDir tmp;
    const QString mountPoint = makeFolder(tmp.filePath("TESTPOD"));
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=1m", "tessaline-ipod-test", mountPoint}) != 0)
        GTEST_SKIP() << "mount -t tmpfs failed here; the system volume source was not exercised";
    // Unmounts on every way out of the test, failed ASSERTs included.
    struct Unmount
    {
        QString at;
        ~Unmount() { QProcess::execute("umount", {at}); }
    } unmount{mountPoint};
    ASSERT_TRUE(QDir(mountPoint).mkdir("iPod_Control"));
    QStorageInfo::mountedVolumes(); // the list is read afresh on each call

    // This is the system's own source. The device it reports is the source name given to the mount
    // command.
    StorageInfoVolumes source;
    const QList<MountedVolume> ipods = ipodVolumes(source.mountedVolumes());
    const auto it = std::find_if(ipods.begin(), ipods.end(),
                                 [&](const MountedVolume &v) { return v.rootPath == mountPoint; });
    ASSERT_NE(it, ipods.end());
    EXPECT_EQ(it->name, "TESTPOD");
    EXPECT_EQ(it->device, "tessaline-ipod-test");
    EXPECT_TRUE(findChosenIpod(source.mountedVolumes(), "testpod", mountPoint));
}

// ---- names ----

TEST(IpodNames, NoteNamesBecomeSafeFileNames)
{
    const struct
    {
        QString note;
        QString file;
    } cases[] = {
        {"Shopping", "Shopping"},
        {"a/b\\c", "a b c"},
        {"Meeting: \"Mon\" <9> *now*? a|b", "Meeting   Mon   9   now   a b"},
        {"", "Untitled Note"},
        {".", "Untitled Note"},
        {"..", "Untitled Note"},
        {"...", "Untitled Note"},
        {"/", "Untitled Note"},
        {"  ", "Untitled Note"},
        {QString("tab\there\nnl") + QChar(0x7f) + QChar(0), "tab here nl  "},
        {QString(QChar(0x1b)), "Untitled Note"},
        {"._hidden", "_._hidden"},
        {".profile", ".profile"},
        {QString::fromUtf8("Caf\xc3\xa9 \xf0\x9f\x8e\xb5"), QString::fromUtf8("Caf\xc3\xa9 \xf0\x9f\x8e\xb5")},
        {QString(QChar(0xd800)) + "x", " x"}, // a lone surrogate
    };
    for (const auto &c : cases)
        EXPECT_EQ(fileNameForNote(c.note), c.file) << c.note.toStdString();

    // Too long for a file system: shortened at a character boundary.
    const QString longName = QString(150, QChar(0x00e9)) + QString::fromUtf8("\xf0\x9f\x8e\xb5");
    // 150 é take 300 UTF-8 bytes, so the name is cut to 100 é, which is 200 bytes. The trailing
    // emoji goes entirely and is not split.
    const QString shortened = fileNameForNote(longName);
    EXPECT_LE(shortened.toUtf8().size(), 200);
    EXPECT_EQ(shortened, QString(100, QChar(0x00e9)));
    const QString emoji = QString::fromUtf8("\xf0\x9f\x8e\xb5").repeated(60);
    // 60 four-byte emoji are 240 bytes, so 50 are kept to reach 200.
    EXPECT_EQ(fileNameForNote(emoji), QString::fromUtf8("\xf0\x9f\x8e\xb5").repeated(50));

    // Going back from a file name, only control characters become spaces again, and a number
    // suffix stays part of the note's name.
    EXPECT_EQ(noteNameForFile(QString("a\tb")), "a b");
    EXPECT_EQ(noteNameForFile(QString("\n")), "Untitled Note");
    EXPECT_EQ(noteNameForFile("Shopping 1"), "Shopping 1");
}

TEST_F(IpodFolders, UniqueNamesCountFromOneAndAnyItemBlocksAName)
{
    const QString notes = root("Notes");
    const struct
    {
        QStringList present; // names ending in "/" are folders
        QString base;
        QString expected;
    } cases[] = {
        {{}, "Shopping", "Shopping"},
        {{"Shopping"}, "Shopping", "Shopping 1"},
        {{"Shopping", "Shopping 1"}, "Shopping", "Shopping 2"},
        {{"Shopping/"}, "Shopping", "Shopping 1"},
        {{"Shopping", "Shopping 2"}, "Shopping", "Shopping 1"},
        {{"sub/Shopping"}, "Shopping", "Shopping"}, // subfolders are not looked at
        // The place of a name's companion, which holds its type, must be free too.
        {{"._Shopping"}, "Shopping", "Shopping 1"},
        {{"._Shopping/", "._Shopping 1"}, "Shopping", "Shopping 2"},
    };
    // The folder is rebuilt for each case so that items from an earlier case cannot block a name.
    for (const auto &c : cases) {
        QDir(notes).removeRecursively();
        makeFolder(notes);
        for (const QString &p : c.present) {
            // A trailing "/" in a case marks an item to create as a folder.
            if (p.endsWith('/'))
                makeFolder(notes + "/" + p);
            else
                testenv::writeFile(notes + "/" + p, "x");
        }
        EXPECT_EQ(uniqueNameIn(notes, c.base), c.expected) << c.present.join(",").toStdString();
    }
    // A dangling link blocks its name as well.
    QDir(notes).removeRecursively();
    makeFolder(notes);
    // The link points at nothing, so the check for a taken name must not follow links.
    ASSERT_TRUE(QFile::link(notes + "/nowhere", notes + "/Shopping"));
    EXPECT_EQ(uniqueNameIn(notes, "Shopping"), "Shopping 1");
}

// ---- splitting ----

TEST(IpodSplit, LongTextsSplitByCharactersIntoFullPartsAndARest)
{
    // A part holds 4096 characters. Empty text still gives one empty part.
    const struct
    {
        int length;
        QList<int> parts;
    } cases[] = {
        {0, {0}}, {1, {1}}, {4096, {4096}}, {4097, {4096, 1}}, {8192, {4096, 4096}}, {8193, {4096, 4096, 1}},
    };
    for (const auto &c : cases) {
        const QString text(c.length, 'a');
        QList<int> lengths;
        for (const QString &p : splitByCharacters(text))
            lengths << int(p.size());
        EXPECT_EQ(lengths, c.parts) << c.length;
    }
}

TEST(IpodSplit, SurrogatePairsAndUtf8SequencesAreNeverCut)
{
    // 4095 ASCII characters, then characters of 4 UTF-8 bytes (2 UTF-16 units each).
    const QString clef = QString::fromUtf8("\xf0\x9d\x84\x9e");
    // 4095 ASCII characters plus 3 clefs make 4098 characters but 4101 UTF-16 units. The first
    // part takes 4096 characters, which is 4097 units, so a split counted in units would have cut
    // a pair.
    const QString text = QString(4095, 'a') + clef.repeated(3);
    ASSERT_EQ(characterCount(text), 4098);
    const QStringList parts = splitByCharacters(text);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], QString(4095, 'a') + clef);
    EXPECT_EQ(parts[1], clef.repeated(2));
    EXPECT_EQ(parts.join(QString()), text);
    for (const QString &p : parts)
        EXPECT_EQ(QString::fromUtf8(p.toUtf8()), p) << "every part is whole UTF-8";

    // Exactly 4096 characters that take more than 4096 UTF-16 units stay one file.
    EXPECT_EQ(splitByCharacters(clef.repeated(4096)).size(), 1);
    EXPECT_EQ(splitByCharacters(QString::fromUtf8("\xc3\xa9").repeated(4097)).size(), 2);
}

// ---- the Notes folder ----

TEST_F(IpodFolders, NotesFolderIsCreatedWhenMissingAndRefusedWhenNoFolder)
{
    const QString pod = root("POD");
    // A missing Notes folder is created. A file named Notes, or a link named Notes even when it
    // points at a folder, gives an empty path, and so does a volume that does not exist.
    EXPECT_EQ(notesFolder(pod), pod + "/Notes");
    EXPECT_TRUE(QFileInfo(pod + "/Notes").isDir());

    const QString filePod = root("FILEPOD");
    testenv::writeFile(filePod + "/Notes", "not a folder");
    EXPECT_EQ(notesFolder(filePod), QString());

    const QString linkPod = root("LINKPOD");
    ASSERT_TRUE(QFile::link(root("elsewhere"), linkPod + "/Notes"));
    EXPECT_EQ(notesFolder(linkPod), QString());
    EXPECT_EQ(notesFolder(tmp.filePath("missing-volume")), QString());
}

TEST_F(IpodFolders, ListingShowsTextFilesThenSubfolderFilesAndSkipsTheRest)
{
    const QString notes = root("POD/Notes");
    // Types match in any case ("text" counts). Files with no type or another type are left out, as
    // are links, linked folders and anything two levels down. The fat note counts by its companion
    // alone.
    makeFile(notes + "/b upper", "TEXT");
    makeFile(notes + "/a lower", "text");
    makeFile(notes + "/untyped", "");
    makeFile(notes + "/picture", "JPEG");
    makeFileWithCompanion(notes + "/fat note", "TEXT"); // its type only in "._fat note"
    makeFile(makeFolder(notes + "/Long") + "/Long Part 1", "TEXT");
    makeFile(notes + "/Long/Long Part 2", "TEXT");
    makeFile(makeFolder(notes + "/Long/deeper") + "/too deep", "TEXT");
    makeFile(makeFolder(notes + "/Other") + "/a lower", "TEXT");
    ASSERT_TRUE(QFile::link(notes + "/a lower", notes + "/link to note"));
    const QString outside = root("outside");
    makeFile(outside + "/secret", "TEXT");
    ASSERT_TRUE(QFile::link(outside, notes + "/linked folder"));

    // Companions that would hang a read: a FIFO, a link to an endless device.
    testenv::writeFile(notes + "/fifo note", "x");
    // Reading a FIFO blocks until something writes to it, and /dev/zero never ends. The listing
    // must still finish, and it leaves out these two files because their type cannot be read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(notes + "/._fifo note").constData(), 0600), 0);
    testenv::writeFile(notes + "/zero note", "x");
    ASSERT_TRUE(QFile::link("/dev/zero", notes + "/._zero note"));

    const QList<IpodNoteFile> files = listNoteFiles(notes);
    // Files directly in Notes come first, by name, then each subfolder's files, with Long before
    // Other.
    EXPECT_EQ(names(files),
              (QStringList{"a lower", "b upper", "fat note", "Long Part 1", "Long Part 2", "a lower"}));
    // The two "a lower" entries differ only by path.
    EXPECT_EQ(files.value(5).path, notes + "/Other/a lower");
    EXPECT_EQ(files.value(2).path, notes + "/fat note");
}

TEST_F(IpodFolders, OnlyFilesDirectlyInNotesOrOneSubfolderDownPassThePathCheck)
{
    const QString pod = root("POD");
    const QString notes = root("POD/Notes");
    makeFile(notes + "/note", "TEXT");
    makeFile(makeFolder(notes + "/sub") + "/part", "TEXT");
    makeFile(makeFolder(notes + "/sub/deeper") + "/deep", "TEXT");
    makeFile(pod + "/beside", "TEXT");
    const QString outside = root("outside");
    makeFile(outside + "/secret", "TEXT");
    ASSERT_TRUE(QFile::link(outside, notes + "/linked"));
    ASSERT_TRUE(QFile::link(outside + "/secret", notes + "/filelink"));
    makeFolder(notes + "/folder");

    // . and .. are resolved before judging, so "/./sub/../note" passes and ".." out of Notes
    // fails. Only regular files directly in Notes or one subfolder down pass. Links, companions,
    // folders, missing items, relative paths and the empty path all fail.
    const struct
    {
        QString path;
        bool inside;
    } cases[] = {
        {notes + "/note", true},
        {notes + "/sub/part", true},
        {notes + "/./sub/../note", true},
        {notes + "/sub/deeper/deep", false},
        {pod + "/beside", false},
        {notes + "/../beside", false},
        {notes + "/sub/../../beside", false},
        {notes + "/linked/secret", false},
        {notes + "/filelink", false},
        {notes + "/._note", false},
        {notes + "/folder", false},
        {notes + "/missing", false},
        {"note", false},
        {"", false},
        {outside + "/secret", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isNoteFilePath(c.path, notes), c.inside) << c.path.toStdString();
}

// Whatever stands in the place of a name's companion (a folder, a FIFO, a
// link, a file a Mac left there) makes the copy take the next name, where
// its type can be kept and read: the copy is always listed, and the item is
// left as it was. On a volume without extended attributes too, where the
// type goes into the companion.
TEST_F(IpodFolders, ACopyTakesANameWhoseCompanionsPlaceIsFreeAndIsAlwaysListed)
{
    // Each kind makes an item in a companion's place and then tells whether that item was left as
    // it was.
    const struct
    {
        const char *what;
        std::function<void(const QString &)> make;
        std::function<bool(const QString &)> unchanged;
    } kinds[] = {
        {"a folder", [](const QString &c) { makeFolder(c); }, [](const QString &c) { return QFileInfo(c).isDir(); }},
        {"a FIFO", [](const QString &c) { ASSERT_TRUE(storetest::makeFifo(c)); },
         [](const QString &c) { return storetest::isFifo(c); }},
        {"a dangling link", [](const QString &c) { ASSERT_TRUE(QFile::link("nowhere", c)); },
         [](const QString &c) { return QFileInfo(c).isSymLink(); }},
        {"a file left by a Mac", [](const QString &c) { testenv::writeFile(c, "someone's"); },
         [](const QString &c) { return testenv::readFile(c) == "someone's"; }},
    };
    // Notes is rebuilt for each kind, so only that kind's item is present.
    const auto tryEach = [&](const QString &volume) {
        for (const auto &k : kinds) {
            SCOPED_TRACE(k.what);
            const QString notes = volume + "/Notes";
            QDir(notes).removeRecursively();
            makeFolder(notes);
            // Only the companion place of "Seed 2" is taken, not the name itself. Even so, the
            // copy moves to "Seed 2 1", with the number added after the whole base name.
            k.make(notes + "/._Seed 2");
            const CopyResult copy = copyNoteToFolder(notes, "Seed 2", runsOf("seed"));
            ASSERT_TRUE(copy.ok);
            EXPECT_EQ(copy.name, "Seed 2 1");
            EXPECT_EQ(names(listNoteFiles(notes)), QStringList{"Seed 2 1"});
            EXPECT_TRUE(k.unchanged(notes + "/._Seed 2"));
            EXPECT_FALSE(QFileInfo::exists(notes + "/Seed 2"));
        }
    };
    tryEach(root("POD"));
    // The second pass runs on a volume without extended attributes, where the type can only go
    // into the companion.
    storetest::FolderWithoutXattrs fat(tmp.filePath("FAT"));
    if (!fat.mounted())
        GTEST_SKIP() << "no file system without extended attributes could be mounted here (needs root)";
    tryEach(tmp.filePath("FAT"));
}

// A file whose type is known from its extended attribute is listed, shown
// and deleted whatever stands in its companion's place, which is never read
// past what is safe; an item there that is no regular file stays.
TEST_F(IpodFolders, AFileWhoseCompanionCannotBeReadIsListedByItsAttribute)
{
    const QString notes = root("POD/Notes");
    const struct
    {
        const char *what;
        std::function<void(const QString &)> make;
        bool stays; // after the file's delete
    } kinds[] = {
        {"a folder", [](const QString &c) { makeFolder(c); }, true},
        {"a FIFO", [](const QString &c) { ASSERT_TRUE(storetest::makeFifo(c)); }, true},
        {"a link to /dev/zero", [](const QString &c) { ASSERT_TRUE(QFile::link("/dev/zero", c)); }, true},
        {"a companion too large to read",
         [](const QString &c) {
             testenv::writeFile(c, "x");
             // Resizing one byte past the limit makes a sparse file of that size without writing
             // it. The reader has to refuse it by its size.
             ASSERT_TRUE(QFile::resize(c, platform::kMaxAppleDoubleSize + 1)); // sparse
         },
         false},
    };
    QStringList expected;
    int n = 0;
    for (const auto &k : kinds) {
        const QString path = notes + "/note " + QString::number(++n);
        testenv::writeFile(path, "text of " + QByteArray(k.what));
        // The 32-byte Finder info is set directly as the attribute: "TEXTttxt" padded with zero
        // bytes.
        if (::setxattr(QFile::encodeName(path).constData(), "user.com.apple.FinderInfo",
                       QByteArray("TEXTttxt").leftJustified(32, '\0').constData(), 32, 0)
            != 0)
            GTEST_SKIP() << "this file system takes no user extended attributes";
        k.make(platform::appleDoubleCompanion(path));
        expected << "note " + QString::number(n);
    }
    // The listing runs through runInChildAtMost, so a listing that hangs shows up as a result
    // other than the expected count instead of stopping the test run.
    const std::optional<int> listed = storetest::runInChildAtMost(10, [&] { return int(listNoteFiles(notes).size()); });
    ASSERT_EQ(listed, std::optional<int>(int(expected.size()))) << "the listing did not end, or left files out";
    EXPECT_EQ(names(listNoteFiles(notes)), expected);
    n = 0;
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.what);
        const QString path = notes + "/note " + QString::number(++n);
        store::NoteLimit beyond = store::NoteLimit::None;
        const auto read = readStyledNoteFile(path, beyond);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->text, "text of " + QString(k.what));
        // The styles cannot be read, so the text comes back with no runs.
        EXPECT_TRUE(read->runs.isEmpty());
        EXPECT_TRUE(deleteNoteFile(path, notes));
        const QFileInfo companion(platform::appleDoubleCompanion(path));
        // isSymLink covers a link whose target is gone. The oversized regular companion is removed
        // with its file, while the folder, the FIFO and the link stay.
        EXPECT_EQ(companion.exists() || companion.isSymLink(), k.stays);
    }
}

TEST_F(IpodFolders, CopiesGoOutWholeOrAsPartFilesUnderUniqueNames)
{
    const QString notes = root("POD/Notes");
    // "/" becomes a space in the name. The carriage return is kept in the data, and the type is
    // written as TEXT.
    CopyResult one = copyNoteToFolder(notes, "Shop/ping", runsOf("milk\rbread"));
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(one.name, "Shop ping");
    EXPECT_EQ(testenv::readFile(notes + "/Shop ping"), "milk\rbread");
    const auto codes = platform::readMacCodes(notes + "/Shop ping");
    ASSERT_TRUE(codes);
    EXPECT_EQ(codes->type, "TEXT");

    // An empty note is still written, as an empty file.
    EXPECT_EQ(copyNoteToFolder(notes, "Shop ping", runsOf("")).name, "Shop ping 1");
    EXPECT_EQ(testenv::readFile(notes + "/Shop ping 1"), "");

    const QString longText = QString(4096, 'a') + QString(4096, 'b') + "c";
    // 8193 characters make three parts. They go into a folder named after the note, with parts
    // named "<name> Part n" from 1. The next copy takes "Long 1" for both its folder and its part
    // names.
    CopyResult parts = copyNoteToFolder(notes, "Long", runsOf(longText));
    ASSERT_TRUE(parts.ok);
    EXPECT_EQ(parts.written, (QStringList{notes + "/Long/Long Part 1", notes + "/Long/Long Part 2",
                                          notes + "/Long/Long Part 3"}));
    EXPECT_EQ(testenv::readFile(notes + "/Long/Long Part 3"), "c");
    CopyResult again = copyNoteToFolder(notes, "Long", runsOf(longText));
    EXPECT_EQ(again.written.value(0), notes + "/Long 1/Long 1 Part 1");

    // Whole files at the top come first, then the files of each folder.
    EXPECT_EQ(names(listNoteFiles(notes)),
              (QStringList{"Shop ping", "Shop ping 1", "Long Part 1", "Long Part 2", "Long Part 3", "Long 1 Part 1",
                           "Long 1 Part 2", "Long 1 Part 3"}));
    EXPECT_EQ(readNoteFile(notes + "/Shop ping"), QString("milk\rbread"));
}

TEST_F(IpodFolders, NothingIsWrittenOverAnItemOrLeftHalfWritten)
{
    const QString notes = root("POD/Notes");
    // writeNoteFile neither creates a missing folder nor replaces an existing file. An empty
    // folder path makes the copy fail.
    EXPECT_FALSE(writeNoteFile(notes + "/missing folder/note", "x"));
    testenv::writeFile(notes + "/taken", "keep");
    EXPECT_FALSE(writeNoteFile(notes + "/taken", "new"));
    EXPECT_EQ(testenv::readFile(notes + "/taken"), "keep");
    EXPECT_FALSE(copyNoteToFolder(QString(), "x", runsOf("x")).ok);
}

// A copy cut short by a full volume removes what it wrote; when the volume
// will not let that go (here a Notes folder that keeps what is put in it),
// the copy names what stays.
TEST_F(IpodFolders, ACopyCutShortRemovesWhatItWroteOrNamesWhatStays)
{
    // 20 parts of kPartLength characters each.
    const QString longText(20 * kPartLength, 'x'); // 80 KiB, on a volume of 32
    const QString oneFile(kPartLength, 'y');
    const struct
    {
        const char *what;
        QString text;
        bool fullBefore; // nothing fits from the start
        bool keeps;      // the Notes folder keeps what is put in it
    } cases[] = {
        {"parts, the volume fills up", longText, false, false},
        {"one file, the volume full", oneFile, true, false},
        {"parts, the volume keeps them", longText, false, true},
        {"one file, the volume keeps it", oneFile, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        SmallVolume volume(dir.filePath("POD"), "32k");
        if (!volume.mounted())
            GTEST_SKIP() << volume.skipReason.toStdString() << "; copies cut short were not tried";
        const QString notes = makeFolder(dir.filePath("POD/Notes"));
        if (c.fullBefore) {
            // The write is cut short once the tmpfs is full, so its result is not checked.
            QFile filler(dir.filePath("POD/filler"));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            filler.write(QByteArray(64 * 1024, 'f')); // as much as fits
        }
        if (c.keeps && !SmallVolume::keepEverythingIn(notes))
            GTEST_SKIP() << "the append-only attribute is not taken here";

        // Each failed copy reports the name it tried, and lists nothing as written.
        const CopyResult copy = copyNoteToFolder(notes, "Long", runsOf(c.text));
        EXPECT_FALSE(copy.ok);
        EXPECT_EQ(copy.name, "Long");
        EXPECT_TRUE(copy.written.isEmpty());
        if (c.keeps) {
            // The item the copy could not take back is named: the folder "Long" for parts, the
            // file "Long" for one file.
            EXPECT_EQ(copy.leftBehind, QStringList{notes + "/Long"});
            EXPECT_TRUE(QFileInfo::exists(notes + "/Long"));
        } else {
            EXPECT_EQ(copy.leftBehind, QStringList());
            // Nothing is left, not even hidden companions.
            EXPECT_EQ(QDir(notes).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        }
    }
}

TEST_F(IpodFolders, ReadingAnIpodFileTakesUtf8ElseMacRomanAndRefusesNonFiles)
{
    const QString notes = root("POD/Notes");
    testenv::writeFile(notes + "/utf8", "caf\xc3\xa9");
    testenv::writeFile(notes + "/mac roman", "Caf\x8e cr\x8fme");
    // Valid UTF-8 is taken as it is, and anything else is read as Mac OS Roman. A folder or a
    // missing path gives no value.
    EXPECT_EQ(readNoteFile(notes + "/utf8"), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(readNoteFile(notes + "/mac roman"), QString::fromUtf8("Caf\xc3\xa9 cr\xc3\xa8me"));
    EXPECT_FALSE(readNoteFile(notes));
    EXPECT_FALSE(readNoteFile(notes + "/missing"));
}

// A note an older Mac left on the iPod holds Mac OS Roman text, with or
// without a classic style scrap counting its bytes: it reads as the import
// reads such a file, and each style run keeps its own characters.
TEST_F(IpodFolders, MacRomanNotesReadRightWithTheirStyleRuns)
{
    const QString notes = root("POD/Notes");
    // A count of 2 in the first two bytes, then two 20-byte run entries. Run starts are byte
    // offsets into the file's data: "Caf\x8e" is 4 bytes, so the plain run begins at byte 4 and
    // covers " cr\x8fme".
    QByteArray scrap(2 + 2 * 20, '\0');
    scrap[1] = 2;
    scrap[2 + 10] = 1;      // bold from byte 0,
    scrap[2 + 20 + 3] = 4;  // plain from byte 4, both in font 0 ("System")
    QByteArray finder(32, '\0');
    finder.replace(0, 8, "TEXTttxt");
    const struct
    {
        const char *what;
        QByteArray data;
        QByteArray fork;
        store::StyledText runs;
    } cases[] = {
        {"no styles", "Caf\x8e cr\x8fme", {}, {}},
        {"a scrap", "Caf\x8e cr\x8fme", platform::buildResourceFork({{"styl", {{128, scrap}}}}),
         {testenv::styleRun(QString::fromUtf8("Caf\xc3\xa9")).bold().font("System"),
          testenv::styleRun(QString::fromUtf8(" cr\xc3\xa8me")).font("System")}},
        {"a scrap past a byte-order mark", "\xEF\xBB\xBF" "Caf\x8e cr\x8fme",
         platform::buildResourceFork({{"styl", {{128, QByteArray(scrap).replace(2 + 20 + 3, 1, "\x07")}}}}),
         {testenv::styleRun(QString::fromUtf8("Caf\xc3\xa9")).bold().font("System"),
          testenv::styleRun(QString::fromUtf8(" cr\xc3\xa8me")).font("System")}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = notes + "/old " + QString::number(++n);
        testenv::writeFile(path, c.data);
        // Every case has the TEXT type. A resource fork entry is added only when the case has a
        // fork.
        QMap<quint32, QByteArray> entries{{platform::kAppleDoubleFinderInfo, finder}};
        if (!c.fork.isEmpty())
            entries.insert(platform::kAppleDoubleResourceFork, c.fork);
        testenv::writeFile(platform::appleDoubleCompanion(path), platform::buildAppleDouble(entries));
        store::NoteLimit beyond = store::NoteLimit::None;
        const auto read = readStyledNoteFile(path, beyond);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->text, QString::fromUtf8("Caf\xc3\xa9 cr\xc3\xa8me"));
        EXPECT_EQ(read->runs, c.runs);
    }
}

// A whole note goes out with its styles beside its text, and comes back with
// them; part files are plain text.
TEST_F(IpodFolders, WholeNotesCarryTheirStylesAndPartFilesArePlain)
{
    const QString notes = root("POD/Notes");
    const store::StyledText styled = {
        testenv::styleRun("Title\r").bold().size(20).font("DejaVu Serif"),
        testenv::styleRun("red text").color(store::rgb(200, 0, 0)).font("Courier"),
    };
    ASSERT_TRUE(copyNoteToFolder(notes, "Styled", styled).ok);
    EXPECT_EQ(testenv::readFile(notes + "/Styled"), "Title\rred text") << "the data is the plain text";
    store::NoteLimit beyond = store::NoteLimit::None;
    const auto read = readStyledNoteFile(notes + "/Styled", beyond);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text, "Title\rred text");
    EXPECT_EQ(read->runs, styled);
    EXPECT_EQ(names(listNoteFiles(notes)), QStringList{"Styled"});

    // The most runs a whole note has, one a character: some 80 KiB of styles,
    // more than any extended attribute here takes.
    store::StyledText manyRuns;
    // Neighbouring runs differ in bold and size, so none can merge and each of the kPartLength
    // runs must come back as written.
    for (int i = 0; i < kPartLength; ++i)
        manyRuns.append(testenv::styleRun(QString(QChar('a' + i % 26))).bold(i % 2).size(10 + i % 2));
    ASSERT_TRUE(copyNoteToFolder(notes, "Many", manyRuns).ok);
    const auto many = readStyledNoteFile(notes + "/Many", beyond);
    ASSERT_TRUE(many);
    EXPECT_EQ(many->runs, manyRuns);

    store::StyledText longNote = styled;
    // The long italic run pushes the note past one part's length, so it is split. No part gets a
    // resource fork, and each reads back without runs.
    longNote.append(testenv::styleRun(QString(kPartLength, 'x')).italic());
    ASSERT_TRUE(copyNoteToFolder(notes, "Long", longNote).ok);
    for (const QString part : {"/Long/Long Part 1", "/Long/Long Part 2"}) {
        EXPECT_FALSE(platform::readResourceFork(notes + part)) << part.toStdString();
        const auto plain = readStyledNoteFile(notes + part, beyond);
        ASSERT_TRUE(plain);
        EXPECT_TRUE(plain->runs.isEmpty());
    }
}

// Styles a Mac or another program left beside the text are read from the
// companion and from the attribute; a missing or damaged resource leaves the
// text as it is, without styles.
TEST_F(IpodFolders, StylesAreReadFromEitherPlaceAndAnyDamageLeavesPlainText)
{
    const QString notes = root("POD/Notes");
    const QByteArray text = "Bold plain";
    QByteArray scrap(2 + 2 * 20, '\0');
    scrap[1] = 2;
    scrap[2 + 10] = 1;          // the first run bold,
    scrap[2 + 13] = 14;         // 14 points,
    scrap[2 + 9] = 22;          // in Courier
    scrap[2 + 20 + 3] = 5;      // the second from byte 5,
    scrap[2 + 20 + 9] = 20;     // in Times,
    scrap[2 + 20 + 14] = '\xFF'; // red
    const store::StyledText styled = {testenv::styleRun("Bold ").bold().size(14).font("Courier"),
                                      testenv::styleRun("plain").font("Times").color(store::rgb(255, 0, 0))};
    // Puts a scrap into a resource fork as styl 128.
    const auto forkOf = [](const QByteArray &styl) { return platform::buildResourceFork({{"styl", {{128, styl}}}}); };
    // isNull separates "no fork entry at all" from a fork with no bytes, such as "damaged".
    const auto companion = [](const QByteArray &fork) {
        QByteArray finder(32, '\0');
        finder.replace(0, 8, "TEXTttxt");
        QMap<quint32, QByteArray> entries{{platform::kAppleDoubleFinderInfo, finder}};
        if (!fork.isNull())
            entries.insert(platform::kAppleDoubleResourceFork, fork);
        return platform::buildAppleDouble(entries);
    };
    const struct
    {
        const char *what;
        QByteArray companion;
        // Each damaged case gives the text with no runs. Cutting one byte leaves the second entry
        // short. A start of 11 lies past the 10 bytes of "Bold plain". A name table of two bytes
        // is taken as damaged.
        store::StyledText runs;
    } cases[] = {
        {"the companion a Mac writes", companion(forkOf(scrap)), styled},
        {"no resource fork", companion(QByteArray()), {}},
        {"a fork that is no fork", companion("damaged"), {}},
        {"a fork without styles", companion(platform::buildResourceFork({{"STR ", {{128, "x"}}}})), {}},
        {"styles cut short", companion(forkOf(scrap.chopped(1))), {}},
        {"styles past the text", companion(forkOf(QByteArray(scrap).replace(2 + 20 + 3, 1, "\x0B"))), {}},
        {"a damaged name table",
         companion(platform::buildResourceFork({{"styl", {{128, scrap}}}, {"TsFN", {{128, QByteArray("\x00\x05", 2)}}}})), {}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = notes + "/note " + QString::number(++n);
        testenv::writeFile(path, text);
        testenv::writeFile(platform::appleDoubleCompanion(path), c.companion);
        store::NoteLimit beyond = store::NoteLimit::None;
        const auto read = readStyledNoteFile(path, beyond);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->text, "Bold plain");
        EXPECT_EQ(read->runs, c.runs);
    }

    const QString path = notes + "/in the attribute";
    testenv::writeFile(path, text);
    const QByteArray fork = forkOf(scrap);
    // Reached only after the companion cases have passed. A skip here marks the test skipped even
    // though those cases ran.
    if (::setxattr(QFile::encodeName(path).constData(), "user.com.apple.ResourceFork", fork.constData(),
                   size_t(fork.size()), 0)
        != 0)
        GTEST_SKIP() << "this file system takes no user extended attributes: only companions were read";
    store::NoteLimit beyond = store::NoteLimit::None;
    const auto read = readStyledNoteFile(path, beyond);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->runs, styled);
}

// A styled copy on a real FAT volume, mounted through a FUSE driver that
// refuses every permission change (fchmod gives ENOSYS): the note goes out
// with its styles in its companion, is listed and reads back. The volume is
// mounted in a private mount namespace of a child, which the check program
// runs in; nothing outside sees it, and it goes with the child.
TEST(IpodFatVolume, AStyledNoteIsCopiedToAFuseFatVolume)
{
    if (::geteuid() != 0 || !QFileInfo::exists("/dev/fuse"))
        GTEST_SKIP() << "needs root and /dev/fuse to mount a FUSE FAT volume; the copy to one was not tried";
    const QStringList sbin{"/usr/sbin", "/sbin"};
    // mkfs.vfat is also looked for in the sbin folders, which may not be on the search path.
    const QString mkfs = QStandardPaths::findExecutable("mkfs.vfat").isEmpty()
                             ? QStandardPaths::findExecutable("mkfs.vfat", sbin)
                             : QStandardPaths::findExecutable("mkfs.vfat");
    for (const QString tool : {"fusefat", "fusermount", "unshare"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool.toStdString() << " is not installed; the copy to a FUSE FAT volume was not tried";
    if (mkfs.isEmpty())
        GTEST_SKIP() << "mkfs.vfat (dosfstools) is not installed; the copy to a FUSE FAT volume was not tried";
    QTemporaryDir dir;
    const QString image = dir.filePath("ipod.img");
    const QString mountPoint = makeFolder(dir.filePath("IPOD"));
    {
        QFile file(image);
        // An 8 MiB image, formatted below as FAT with the label IPOD.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(8 * 1024 * 1024));
    }
    ASSERT_EQ(QProcess::execute(mkfs, {"-n", "IPOD", image}), 0);

    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    // $1 is the image, $2 the mount point and $3 the check program. Exit 97 marks a failed mount,
    // kept apart from the check's own codes. timeout bounds the check, a lazy unmount follows if
    // fusermount fails, and the check's exit code is passed on.
    const QString script = QStringLiteral(
        "fusefat -o rw+ \"$1\" \"$2\" || exit 97\n"
        "timeout 60 \"$3\" \"$2\"; rc=$?\n"
        "fusermount -u \"$2\" || umount -l \"$2\"\n"
        "exit $rc\n");
    // The "sh" after the script becomes $0, so the image, the mount point and FAT_COPY_CHECK land
    // in $1 to $3.
    child.start("unshare", {"-m", "--propagation", "private", "sh", "-c", script, "sh", image, mountPoint,
                            QStringLiteral(FAT_COPY_CHECK)});
    // The wait covers the check's 60-second timeout together with the mount and the unmount.
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (child.exitCode() == 97)
        GTEST_SKIP() << "fusefat could not mount the volume here: " << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
}

TEST_F(IpodFolders, DeletesRemoveTheCompanionAndSweepsOnlyEmptySubfolders)
{
    const QString notes = root("POD/Notes");
    makeFileWithCompanion(makeFolder(notes + "/Long") + "/Long Part 1", "TEXT");
    makeFile(makeFolder(notes + "/Kept") + "/Kept Part 1", "TEXT");
    makeFolder(notes + "/Empty");
    makeFolder(notes + "/Nested/inner");
    testenv::writeFile(makeFolder(notes + "/Orphans") + "/._gone", "stale companion");
    makeFileWithCompanion(notes + "/top", "TEXT");

    // A delete also removes the "._" companion. A path that leads out of Notes, or a folder, is
    // refused.
    EXPECT_TRUE(deleteNoteFile(notes + "/Long/Long Part 1", notes));
    EXPECT_FALSE(QFileInfo::exists(notes + "/Long/._Long Part 1")) << "the companion goes with its file";
    EXPECT_TRUE(deleteNoteFile(notes + "/top", notes));
    EXPECT_FALSE(QFileInfo::exists(notes + "/._top"));
    EXPECT_FALSE(deleteNoteFile(notes + "/../outside", notes));
    EXPECT_FALSE(deleteNoteFile(notes + "/Kept", notes));

    // Long, emptied by the delete, goes, as do Empty and Orphans, whose only item is a stale
    // companion. Nested holds a folder and stays.
    removeEmptySubfolders(notes);
    QStringList left = QDir(notes).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, (QStringList{"Kept", "Nested"}));
    EXPECT_TRUE(QFileInfo(notes + "/Nested/inner").isDir()) << "the sweep goes one level deep only";
}

// ---- eject ----

namespace {
// Records every call. It answers from answers in order, and with true once they run out.
struct RecordingRunner : CommandRunner
{
    QList<QStringList> calls; // program first, then its arguments
    QList<bool> answers;      // taken in order; true when none left
    bool run(const QString &program, const QStringList &arguments) override
    {
        calls << (QStringList{program} + arguments);
        return answers.isEmpty() ? true : answers.takeFirst();
    }
};
} // namespace

TEST(IpodEject, UnmountsThenPowersOffTheVolumesDeviceWithoutAShell)
{
    const MountedVolume pod{"NANO", "/media/u/NANO", "/dev/sdb1"};
    RecordingRunner runner;
    EXPECT_TRUE(ejectVolume(pod, runner));
    // Each call names the block device, with the program and its arguments kept as separate list
    // items.
    EXPECT_EQ(runner.calls, (QList<QStringList>{{"udisksctl", "unmount", "--block-device", "/dev/sdb1"},
                                                {"udisksctl", "power-off", "--block-device", "/dev/sdb1"}}));

    RecordingRunner refused;
    refused.answers = {false};
    EXPECT_FALSE(ejectVolume(pod, refused));
    // A refused unmount stops there.
    EXPECT_EQ(refused.calls.size(), 1) << "no power-off after a failed unmount";

    RecordingRunner noPower;
    noPower.answers = {true, false};
    // A failed power-off still counts as a successful eject once the unmount worked.
    EXPECT_TRUE(ejectVolume(pod, noPower)) << "unmounted is safe to unplug";

    // An empty device, an option-like one, one outside /dev and one that climbs out of /dev are
    // all refused before any command runs.
    for (const QString &device : {QString(), QString("-rf"), QString("tmpfs"), QString("/dev/../etc/passwd")}) {
        RecordingRunner none;
        EXPECT_FALSE(ejectVolume({"NANO", "/media/u/NANO", device}, none)) << device.toStdString();
        EXPECT_TRUE(none.calls.isEmpty());
    }
}

TEST(IpodEject, TheProcessRunnerPassesArgumentsUntouched)
{
    QTemporaryDir tmp;
    const QString out = tmp.filePath("out");
    // run() returns true only when the program runs and exits with 0. A nonzero exit or a program
    // that cannot be found gives false.
    ProcessRunner runner;
    // A shell would expand these; an argument list hands them over as they are.
    EXPECT_TRUE(runner.run("touch", {out + " $(id)"}));
    EXPECT_TRUE(QFileInfo::exists(out + " $(id)"));
    EXPECT_FALSE(runner.run("false", {}));
    EXPECT_FALSE(runner.run(tmp.filePath("no-such-program"), {}));
}
