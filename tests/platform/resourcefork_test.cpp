// A file's own resource fork: written in a Mac's layout, and kept in an
// extended attribute where the file system takes one that large, else in the
// "._" companion beside the file with the companion's other entries.
#include "platform/MacFileInfo.h"
#include "platform/ResourceFork.h"

#include "interchange/ForkBuilder.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <sys/xattr.h>

using namespace platform;

namespace {

const char kAttribute[] = "user.com.apple.ResourceFork";

QByteArray attributeOf(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    const ssize_t size = ::getxattr(native.constData(), kAttribute, nullptr, 0);
    if (size < 0)
        return {};
    QByteArray bytes(size, '\0');
    ::getxattr(native.constData(), kAttribute, bytes.data(), size_t(bytes.size()));
    return bytes;
}

QMap<quint32, QByteArray> companionOf(const QString &path)
{
    return parseAppleDouble(testenv::readFile(appleDoubleCompanion(path))).value_or(QMap<quint32, QByteArray>());
}

QByteArray forkWith(const QByteArray &scrap)
{
    return buildResourceFork({{"styl", {{128, scrap}}}});
}

} // namespace

TEST(ResourceFork, WrittenInTheMacLayoutAndReadBack)
{
    const Resources resources = {{"styl", {{128, "scrap"}}}, {"TsFN", {{-3, ""}, {128, QByteArray(70000, 'n')}}}};
    const QByteArray fork = buildResourceFork(resources);
    // The layout the tests' own builder makes of the same resources.
    EXPECT_EQ(fork, forkbuilder::buildFork({{"styl", {{128, "scrap"}}}, {"TsFN", {{-3, ""}, {128, QByteArray(70000, 'n')}}}}));
    const auto read = ResourceFork::parse(fork);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->count("TsFN"), 2);
    EXPECT_EQ(read->resource("styl", 128), "scrap");
    EXPECT_EQ(read->resource("TsFN", 128), QByteArray(70000, 'n'));
    EXPECT_TRUE(read->contains("TsFN", -3));
    EXPECT_FALSE(read->contains("styl", 129));

    const auto none = ResourceFork::parse(buildResourceFork({}));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->count("styl"), 0);
}

// Both places are read, whoever wrote them: the attribute first.
TEST(ResourceFork, ReadFromTheAttributeOrTheCompanion)
{
    const QString path = testenv::home() + "/note";
    testenv::writeFile(path, "text");
    EXPECT_FALSE(readResourceFork(path));

    // The companion a Mac leaves on a FAT disk, written by hand.
    QByteArray finder(32, '\0');
    finder.replace(0, 8, "TEXTttxt");
    testenv::writeFile(appleDoubleCompanion(path),
                       buildAppleDouble({{kAppleDoubleFinderInfo, finder}, {kAppleDoubleResourceFork, forkWith("companion")}}));
    auto fork = readResourceFork(path);
    ASSERT_TRUE(fork);
    EXPECT_EQ(fork->resource("styl", 128), "companion");

    const QByteArray native = QFile::encodeName(path);
    const QByteArray inAttribute = forkWith("attribute");
    if (::setxattr(native.constData(), kAttribute, inAttribute.constData(), size_t(inAttribute.size()), 0) != 0)
        GTEST_SKIP() << "this file system takes no user extended attributes: only the companion was read";
    fork = readResourceFork(path);
    ASSERT_TRUE(fork);
    EXPECT_EQ(fork->resource("styl", 128), "attribute");

    // A damaged attribute does not hide the companion's fork.
    ASSERT_EQ(::setxattr(native.constData(), kAttribute, "damaged", 7, 0), 0);
    fork = readResourceFork(path);
    ASSERT_TRUE(fork);
    EXPECT_EQ(fork->resource("styl", 128), "companion");
}

// A fork too large for any attribute here (Linux takes at most 64 KiB) goes
// into the companion, which keeps its type codes; a small one goes where the
// file system takes it, and the other place is left without a stale fork.
TEST(ResourceFork, WrittenToTheAttributeWhereItFitsElseToTheCompanion)
{
    const QString path = testenv::home() + "/written";
    testenv::writeFile(path, "text");
    // The type codes in the companion, as on a FAT disk.
    QByteArray finder(32, '\0');
    finder.replace(0, 8, "TEXTttxt");
    testenv::writeFile(appleDoubleCompanion(path), buildAppleDouble({{kAppleDoubleFinderInfo, finder}}));

    const QByteArray large = forkWith(QByteArray(80 * 1024, 's'));
    ASSERT_TRUE(writeResourceFork(path, large));
    EXPECT_EQ(companionOf(path).value(kAppleDoubleResourceFork), large);
    EXPECT_EQ(readMacCodes(path)->type, "TEXT");
    // Laid out as a Mac lays a companion out: the Finder info, then the fork.
    const QByteArray companion = testenv::readFile(appleDoubleCompanion(path));
    ASSERT_GE(companion.size(), 26 + 2 * 12);
    EXPECT_EQ(qFromBigEndian<quint32>(companion.constData() + 26), kAppleDoubleFinderInfo);
    EXPECT_EQ(qFromBigEndian<quint32>(companion.constData() + 26 + 12), kAppleDoubleResourceFork);
    EXPECT_EQ(readResourceFork(path)->resource("styl", 128).size(), 80 * 1024);

    const QByteArray small = forkWith("small");
    ASSERT_TRUE(writeResourceFork(path, small));
    EXPECT_EQ(readResourceFork(path)->resource("styl", 128), "small");
    const bool inAttribute = attributeOf(path) == small;
    EXPECT_EQ(companionOf(path).contains(kAppleDoubleResourceFork), !inAttribute);

    // No fork: none is left in either place, and the codes stay.
    ASSERT_TRUE(writeResourceFork(path, large));
    ASSERT_TRUE(writeResourceFork(path, QByteArray()));
    EXPECT_FALSE(readResourceFork(path));
    EXPECT_TRUE(attributeOf(path).isEmpty());
    EXPECT_FALSE(companionOf(path).contains(kAppleDoubleResourceFork));
    EXPECT_EQ(readMacCodes(path)->type, "TEXT");

    // A companion that held only a fork goes with it.
    const QString bare = testenv::home() + "/bare";
    testenv::writeFile(bare, "text");
    testenv::writeFile(appleDoubleCompanion(bare), buildAppleDouble({{kAppleDoubleResourceFork, large}}));
    ASSERT_TRUE(writeResourceFork(bare, QByteArray()));
    EXPECT_FALSE(QFileInfo::exists(appleDoubleCompanion(bare)));
}

// A fork lists each type once, by its four bytes, and only with resources:
// a code given short ("STR") is the padded one ("STR "), and a type given
// without resources is left out, not written with a count the reader refuses.
TEST(ResourceFork, TypesAreListedOnceByTheirFourBytesAndOnlyWithResources)
{
    const Resources resources = {
        {"STR", {{128, "short"}, {129, "short, same id"}}},
        {"STR ", {{129, "four bytes"}, {130, "four bytes too"}}},
        {"none", {}},
        {"styl", {{128, "scrap"}}},
    };
    const auto read = ResourceFork::parse(buildResourceFork(resources));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->count("STR "), 3);
    EXPECT_EQ(read->resource("STR ", 128), "short");
    EXPECT_EQ(read->resource("STR ", 129), "four bytes");
    EXPECT_EQ(read->resource("STR ", 130), "four bytes too");
    EXPECT_EQ(read->count("none"), 0);
    EXPECT_EQ(read->resource("styl", 128), "scrap");

    const auto empty = ResourceFork::parse(buildResourceFork({{"none", {}}}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->count("none"), 0);
}

namespace {

QByteArray finderInfoOf(const QString &path)
{
    QByteArray bytes(32, '\0');
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), "user.com.apple.FinderInfo", bytes.data(), 32);
    return n < 0 ? QByteArray() : bytes.left(n);
}

} // namespace

// A symbolic link in a file's place carries no Mac information of its own:
// its codes and fork are neither read nor written through it, and the file
// it points to keeps its own. A file handed over is read through a link, as
// its bytes are.
TEST(MacFileInfo, ALinkIsNeitherReadNorWrittenThrough)
{
    const QString target = testenv::home() + "/linked-to";
    testenv::writeFile(target, "someone's file");
    ASSERT_TRUE(writeMacCodes(target, "TEXT", "ttxt"));
    ASSERT_TRUE(writeResourceFork(target, forkWith("theirs")));
    const QByteArray info = finderInfoOf(target);
    const QByteArray fork = attributeOf(target);
    const QByteArray companion = testenv::readFile(appleDoubleCompanion(target));
    const QString link = testenv::home() + "/a link";
    ASSERT_TRUE(QFile::link(target, link));

    EXPECT_FALSE(readMacCodes(link));
    EXPECT_FALSE(readResourceForkAttribute(link));
    EXPECT_FALSE(readResourceFork(link));
    EXPECT_FALSE(writeMacCodes(link, "TsND", "TSLN"));
    EXPECT_FALSE(writeResourceFork(link, forkWith("ours")));
    EXPECT_FALSE(writeResourceFork(link, QByteArray()));

    EXPECT_EQ(finderInfoOf(target), info);
    EXPECT_EQ(attributeOf(target), fork);
    EXPECT_EQ(testenv::readFile(appleDoubleCompanion(target)), companion);
    EXPECT_FALSE(QFileInfo::exists(appleDoubleCompanion(link)));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    const auto theirs = readResourceFork(target);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->resource("styl", 128), "theirs");

    const auto handedOver = readMacCodes(link, Links::Follow);
    ASSERT_TRUE(handedOver);
    EXPECT_EQ(handedOver->type, "TEXT");
}
