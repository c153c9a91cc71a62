// Resource forks: the resource map read with every offset checked, and the
// places a fork is found on Linux (AppleDouble companion beside the file or
// under "__MACOSX", or a file holding a raw fork).
#include "interchange/ResourceFork.h"

#include "ForkBuilder.h"
#include "platform/MacFileInfo.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace interchange;
using forkbuilder::buildFork;
using forkbuilder::buildStrFork;

namespace {

QByteArray companionWith(const QByteArray &fork, const QByteArray &type = "TEXT")
{
    QMap<quint32, QByteArray> entries;
    entries.insert(platform::kAppleDoubleResourceFork, fork);
    entries.insert(platform::kAppleDoubleFinderInfo, (type + "ttxt").leftJustified(32, '\0'));
    return platform::buildAppleDouble(entries);
}

} // namespace

TEST(ResourceFork, ReadsResourcesByTypeAndNumber)
{
    const auto fork = platform::ResourceFork::parse(buildFork({
        {"STR ", {{0, "name"}, {1000, "{\\rtf1 x}"}, {-3, "negative id"}, {6000, ""}}},
        {"styl", {{128, QByteArray("\x00\x01", 2)}}},
    }));
    ASSERT_TRUE(fork);
    EXPECT_EQ(fork->count("STR "), 4);
    EXPECT_EQ(fork->count("styl"), 1);
    EXPECT_EQ(fork->count("TEXT"), 0);
    EXPECT_EQ(fork->resource("STR ", 0), "name");
    EXPECT_EQ(fork->resource("STR ", 1000), "{\\rtf1 x}");
    EXPECT_EQ(fork->resource("STR ", -3), "negative id");
    EXPECT_TRUE(fork->contains("STR ", 6000));
    EXPECT_EQ(fork->resource("STR ", 6000), "");
    EXPECT_FALSE(fork->contains("STR ", 1));
    EXPECT_EQ(fork->resource("STR ", 1), ""); // missing reads as empty
    EXPECT_EQ(fork->resource("styl", 128), QByteArray("\x00\x01", 2));

    const auto empty = platform::ResourceFork::parse(buildFork({}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->count("STR "), 0);
}

TEST(ResourceFork, DamagedForksAreRefusedOrReadAsMissing)
{
    const QByteArray good = buildStrFork({{0, "abc"}, {1, "defg"}});
    const qsizetype mapAt = 256 + 7 + 8;

    // Every truncation is refused (the map sits at the end).
    for (qsizetype n = 0; n < good.size(); ++n)
        EXPECT_FALSE(platform::ResourceFork::parse(good.left(n))) << n;

    struct Case
    {
        const char *name;
        qsizetype at;
        QByteArray bytes;
        bool parses;
    };
    const Case cases[] = {
        {"data past the end", 8, QByteArray::fromHex("7FFFFFF0"), false},
        {"map offset past the end", 4, QByteArray::fromHex("FFFFFFF0"), false},
        {"map too short", 12, QByteArray::fromHex("00000010"), false},
        {"type list outside the map", mapAt + 24, QByteArray::fromHex("FFF0"), false},
        {"too many types", mapAt + 28, QByteArray::fromHex("0100"), false},
        {"reference list outside the map", mapAt + 30 + 6, QByteArray::fromHex("7000"), false},
        {"too many references", mapAt + 30 + 4, QByteArray::fromHex("00FF"), false},
    };
    for (const Case &c : cases) {
        QByteArray bad = good;
        bad.replace(c.at, c.bytes.size(), c.bytes);
        EXPECT_EQ(bool(platform::ResourceFork::parse(bad)), c.parses) << c.name;
    }

    // A reference whose data lies outside the data area, or whose length runs
    // past it, reads as a missing resource.
    const qsizetype firstRef = mapAt + 28 + 2 + 8;
    QByteArray offsetOut = good;
    offsetOut.replace(firstRef + 5, 3, QByteArray::fromHex("FFFFF0"));
    auto fork = platform::ResourceFork::parse(offsetOut);
    ASSERT_TRUE(fork);
    EXPECT_EQ(fork->resource("STR ", 0), "");
    EXPECT_EQ(fork->resource("STR ", 1), "defg");

    QByteArray lengthOut = good;
    lengthOut.replace(256, 4, QByteArray::fromHex("00000100"));
    fork = platform::ResourceFork::parse(lengthOut);
    ASSERT_TRUE(fork);
    EXPECT_EQ(fork->resource("STR ", 0), "");
}

TEST(ResourceFork, FoundBesideUnderMacosxOrAsTheFileItself)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    const auto str0 = [](const QString &path) {
        const auto fork = openResourceFork(path);
        return fork ? fork->resource("STR ", 0) : QByteArray("<none>");
    };

    // Companion beside the file.
    testenv::writeFile(root + "/beside/Tessaline Notes", "data fork");
    testenv::writeFile(root + "/beside/._Tessaline Notes", companionWith(buildStrFork({{0, "beside"}})));
    EXPECT_EQ(str0(root + "/beside/Tessaline Notes"), "beside");

    // An unpacked archive: the companion two folders up, under __MACOSX.
    testenv::writeFile(root + "/archive/old/notes/Tessaline Notes", "data fork");
    testenv::writeFile(root + "/archive/__MACOSX/old/notes/._Tessaline Notes",
                       companionWith(buildStrFork({{0, "archived"}})));
    EXPECT_EQ(str0(root + "/archive/old/notes/Tessaline Notes"), "archived");

    // A companion with Finder info only does not hide the fork further up.
    testenv::writeFile(root + "/archive/old/notes/._Tessaline Notes",
                       platform::buildAppleDouble({{platform::kAppleDoubleFinderInfo, QByteArray(32, 'x')}}));
    EXPECT_EQ(str0(root + "/archive/old/notes/Tessaline Notes"), "archived");

    // A file holding a raw resource fork.
    testenv::writeFile(root + "/raw/Tessaline Preferences", buildStrFork({{0, "raw"}}));
    EXPECT_EQ(str0(root + "/raw/Tessaline Preferences"), "raw");

    // No fork anywhere, a damaged companion, a missing file, a folder.
    testenv::writeFile(root + "/none/plain.txt", "just text");
    EXPECT_EQ(str0(root + "/none/plain.txt"), "<none>");
    testenv::writeFile(root + "/none/._plain.txt", companionWith("not a fork"));
    EXPECT_EQ(str0(root + "/none/plain.txt"), "<none>");
    EXPECT_EQ(str0(root + "/none/missing"), "<none>");
    EXPECT_EQ(str0(root + "/none"), "<none>");
}

TEST(ResourceFork, MacosxCandidatesClimbToTheRoot)
{
    const QStringList candidates = resourceForkCandidates(QStringLiteral("/a/b/name"));
    EXPECT_EQ(candidates, QStringList({QStringLiteral("/a/b/._name"), QStringLiteral("/a/b/__MACOSX/._name"),
                                       QStringLiteral("/a/__MACOSX/b/._name"), QStringLiteral("/__MACOSX/a/b/._name"),
                                       QStringLiteral("/a/b/name")}));
}
