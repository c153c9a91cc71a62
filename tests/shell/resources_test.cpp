// The bundle's pictures and alarm sound: loaded once and shared, retried or
// not as each kind demands, masks applied at load, shipped files all present.
#include "shell/BundleResources.h"

#include "platform/Folders.h"
#include "support/RecordingServices.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QTemporaryDir>

using shell::bundleresources::PictureId;
using shell::bundleresources::ResourceCache;

namespace {

QString shippedSource()
{
    return testenv::sourceDir() + "/resources";
}

class ResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::setResourcesFolderForTesting(dir.path()); }
    void TearDown() override { platform::setResourcesFolderForTesting(QString()); }

    void copyShipped(const QString &name)
    {
        QFile::remove(dir.filePath(name));
        ASSERT_TRUE(QFile::copy(shippedSource() + "/" + name, dir.filePath(name))) << name.toStdString();
    }

    QTemporaryDir dir;
};

int alphaAt(const QPixmap *pic, int x, int y)
{
    return qAlpha(pic->toImage().convertToFormat(QImage::Format_ARGB32).pixel(x, y));
}

TEST_F(ResourcesTest, APictureIsReadOnceAndSharedWithItsMaskApplied)
{
    copyShipped("ToolbarDeleteIcon.jpg");
    copyShipped("ToolbarDeleteIconMask.jpg");
    ResourceCache cache;
    const QPixmap *first = cache.picture(PictureId::ToolbarDeleteIcon);
    ASSERT_NE(first, nullptr);
    const QImage before = first->toImage();

    // Gone from disk: a second caller still gets the very same, masked object.
    QFile::remove(dir.filePath("ToolbarDeleteIcon.jpg"));
    QFile::remove(dir.filePath("ToolbarDeleteIconMask.jpg"));
    const QPixmap *second = cache.picture(PictureId::ToolbarDeleteIcon);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->toImage(), before);
    EXPECT_EQ(alphaAt(second, 0, 0), 0);
    EXPECT_EQ(alphaAt(second, 16, 20), 255);
    // The mask was read along with the picture and is kept too.
    EXPECT_NE(cache.picture(PictureId::ToolbarDeleteIconMask), nullptr);
}

TEST_F(ResourcesTest, AMissingPictureIsTriedAgainAndLoadsOnceItAppears)
{
    ResourceCache cache;
    EXPECT_EQ(cache.picture(PictureId::EmailIcon), nullptr);
    EXPECT_EQ(cache.picture(PictureId::EmailIcon), nullptr);

    testenv::writeFile(dir.filePath("EmailIcon.jpg"), "not a picture");
    EXPECT_EQ(cache.picture(PictureId::EmailIcon), nullptr);

    copyShipped("EmailIcon.jpg");
    copyShipped("EmailIconMask.jpg");
    const QPixmap *pic = cache.picture(PictureId::EmailIcon);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->size(), QSize(32, 32));
    EXPECT_EQ(alphaAt(pic, 0, 0), 0);
}

TEST_F(ResourcesTest, APictureWithoutItsMaskStillLoadsOpaque)
{
    copyShipped("PrintIcon.jpg");
    ResourceCache cache;
    const QPixmap *pic = cache.picture(PictureId::PrintIcon);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(alphaAt(pic, 0, 0), 255);
}

TEST_F(ResourcesTest, AMissingSoundIsNotLookedForAgain)
{
    ResourceCache cache;
    EXPECT_EQ(cache.sound(), nullptr);
    copyShipped("alarmclock.mp3");
    EXPECT_EQ(cache.sound(), nullptr);

    // The next run finds it, plays it through the services and drops it at the end.
    ResourceCache nextRun;
    const shell::Sound *sound = nextRun.sound();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(nextRun.sound(), sound);
    auto &services = RecordingServices::get();
    services.sounds.clear();
    sound->play();
    EXPECT_EQ(services.sounds, QStringList{dir.filePath("alarmclock.mp3")});
    nextRun.releaseSound();
    EXPECT_EQ(nextRun.sound(), nullptr);
}

TEST_F(ResourcesTest, OnlyAFileThatLooksLikeMpegAudioIsASound)
{
    const QByteArray frame = QByteArray::fromHex("fffb9044") + QByteArray(200, '\0');
    // An ID3v2 tag of 20 bytes (sizes are 7 bits a byte).
    const QByteArray tag = QByteArray("ID3\x04\x00\x00\x00\x00\x00\x14", 10) + QByteArray(20, ' ');
    const struct
    {
        const char *what;
        QByteArray bytes;
        bool sound;
    } cases[] = {
        {"bare frame", frame, true},
        {"tagged frame", tag + frame, true},
        {"tag padded before the frame", tag + QByteArray(100, '\0') + frame, true},
        {"empty", QByteArray(), false},
        {"text", "just some text, not audio at all", false},
        {"tag alone", tag, false},
        {"tag claiming more than the file", QByteArray("ID3\x04\x00\x00\x7f\x7f\x7f\x7f", 10) + frame, false},
        {"reserved layer", QByteArray::fromHex("fff99044") + QByteArray(20, '\0'), false},
    };
    for (const auto &c : cases) {
        testenv::writeFile(dir.filePath("alarmclock.mp3"), c.bytes);
        ResourceCache cache;
        EXPECT_EQ(cache.sound() != nullptr, c.sound) << c.what;
    }
}

TEST_F(ResourcesTest, NoResourcesFolderMeansNothingLoads)
{
    for (const QString &name : QDir(shippedSource()).entryList(QDir::Files))
        copyShipped(name);
    platform::setResourcesFolderForTesting(dir.filePath("no such folder"));
    ResourceCache cache;
    for (int i = 0; i < shell::bundleresources::PictureCount; ++i)
        EXPECT_EQ(cache.picture(PictureId(i)), nullptr) << shell::bundleresources::fileName(PictureId(i)).toStdString();
    EXPECT_EQ(cache.sound(), nullptr);
}

// The file without an extension and the TIFF mask load by content; black mask
// pixels keep the picture, white ones hide it, grey ones half hide it, and
// where the mask is smaller the picture stays as it was.
TEST_F(ResourcesTest, TheMaskSetsTransparencyAndFilesLoadByContent)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    ASSERT_TRUE(QImageWriter(dir.filePath("New Pencil Icon 128"), "png").write(picture));
    QImage mask(4, 2, QImage::Format_Grayscale8);
    mask.fill(0);
    mask.setPixel(1, 0, qRgb(255, 255, 255));
    mask.setPixel(2, 0, qRgb(128, 128, 128));
    ASSERT_TRUE(QImageWriter(dir.filePath("New Pencil Back.tif"), "tiff").write(mask));

    ResourceCache cache;
    ASSERT_NE(cache.picture(PictureId::NewPencilBack), nullptr) << "TIFF support missing";
    const QPixmap *pic = cache.picture(PictureId::NewPencilIcon128);
    ASSERT_NE(pic, nullptr);
    const QImage out = pic->toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(out.pixel(1, 0)), 0);
    EXPECT_NEAR(qAlpha(out.pixel(2, 0)), 127, 2);
    EXPECT_EQ(qAlpha(out.pixel(3, 3)), 255);
    EXPECT_EQ(QColor(out.pixel(0, 0)).red(), 200);
}

// Pictures decoded ahead on their own thread come out as those read when
// asked for; one missing then is read when it is asked for again.
TEST_F(ResourcesTest, PrefetchedPicturesAreThoseReadWhenAskedFor)
{
    for (const QString &name : QDir(shippedSource()).entryList(QDir::Files))
        copyShipped(name);
    QFile::remove(dir.filePath("EmailIcon.jpg"));
    ResourceCache ahead;
    ahead.prefetch();
    ahead.prefetch(); // a second call starts nothing more
    ResourceCache asked;
    for (int i = 0; i < shell::bundleresources::PictureCount; ++i) {
        const auto id = PictureId(i);
        const QPixmap *early = ahead.picture(id);
        const QPixmap *late = asked.picture(id);
        ASSERT_EQ(early == nullptr, late == nullptr) << shell::bundleresources::fileName(id).toStdString();
        if (early) {
            EXPECT_EQ(early->toImage(), late->toImage()) << shell::bundleresources::fileName(id).toStdString();
        }
    }
    EXPECT_EQ(ahead.picture(PictureId::EmailIcon), nullptr);
    copyShipped("EmailIcon.jpg");
    const QPixmap *email = ahead.picture(PictureId::EmailIcon);
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(alphaAt(email, 0, 0), 0);
}

// A prefetch ended, or a cache dropped, while its pictures are still being
// decoded waits for them; pictures are read as usual after it.
TEST_F(ResourcesTest, APrefetchEndedEarlyEndsCleanly)
{
    for (const QString &name : QDir(shippedSource()).entryList(QDir::Files))
        copyShipped(name);
    for (int round = 0; round < 20; ++round) {
        ResourceCache cache;
        cache.prefetch();
        if (round % 2) {
            EXPECT_NE(cache.picture(PictureId::settingsicon), nullptr);
        }
        if (round % 3 == 0) {
            cache.endPrefetch();
            EXPECT_NE(cache.picture(PictureId::EmailIcon), nullptr);
        }
    }
}

// JPEG pictures go straight to Qt's JPEG plugin: every picture shipped, and
// damaged or foreign files, read exactly as QImageReader reads them.
TEST_F(ResourcesTest, PicturesReadAsQtsOwnReaderReadsThem)
{
    QStringList files;
    for (const QString &name : QDir(shippedSource()).entryList(QDir::Files))
        if (name != QLatin1String("README.md") && name != QLatin1String("alarmclock.mp3"))
            files << shippedSource() + "/" + name;
    ASSERT_GE(files.size(), 30);
    QFile jpeg(shippedSource() + "/EmailIcon.jpg");
    ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
    const QByteArray bytes = jpeg.readAll();
    const struct
    {
        const char *name;
        QByteArray bytes;
    } damaged[] = {
        {"cut in half.jpg", bytes.left(bytes.size() / 2)},
        {"header only.jpg", bytes.left(3)},
        {"garbage after the marker.jpg", bytes.left(3) + QByteArray(200, 'x')},
        {"empty.jpg", QByteArray()},
        {"text.jpg", "not a picture"},
    };
    for (const auto &d : damaged) {
        testenv::writeFile(dir.filePath(d.name), d.bytes);
        files << dir.filePath(d.name);
    }
    for (const QString &file : files) {
        const QImage direct = shell::bundleresources::readPicture(file);
        const QImage general = shell::bundleresources::readPictureGenerally(file);
        EXPECT_EQ(direct, general) << file.toStdString();
        EXPECT_EQ(direct.format(), general.format()) << file.toStdString();
    }
}

// Every accessor finds its file in the resources folder the build ships.
TEST(ShippedResources, EveryAccessorLoads)
{
    platform::setResourcesFolderForTesting(QStringLiteral(TESSALINE_BINARY_DIR "/resources"));
    using namespace shell;
    const struct
    {
        const char *name;
        const QPixmap *(*picture)();
        const QPixmap *(*mask)();
        int size;
    } table[] = {
        {"NewDocumentIcon", NewDocumentIcon, NewDocumentIconMask, 32},
        {"ToolbarDeleteIcon", ToolbarDeleteIcon, ToolbarDeleteIconMask, 32},
        {"noteinfoicon", noteinfoicon, noteinfoiconmask, 32},
        {"PrintIcon", PrintIcon, PrintIconMask, 32},
        {"iPodTransferIcon", iPodTransferIcon, iPodTransferIconMask, 32},
        {"EmailIcon", EmailIcon, EmailIconMask, 32},
        {"settingsicon", settingsicon, settingsiconmask, 32},
        {"Categoriesicon", Categoriesicon, Categoriesiconmask, 32},
        {"Stylesicon", Stylesicon, Stylesiconmask, 32},
        {"coloredtick", coloredtick, coloredtickmask, 32},
        {"NewPencil32", NewPencil32, NewPencil32Mask, 32},
        {"donatecard", donatecard, donatecardmask, 32},
        {"ejecticon", ejecticon, ejecticonmask, 32},
        {"MagnifyingGlassIcon", MagnifyingGlassIcon, MagnifyingGlassIconMask, 32},
        {"NewPencilIcon128", NewPencilIcon128, NewPencilBack, 128},
    };
    for (const auto &row : table) {
        const QPixmap *pic = row.picture();
        const QPixmap *mask = row.mask();
        ASSERT_NE(pic, nullptr) << row.name;
        ASSERT_NE(mask, nullptr) << row.name;
        EXPECT_EQ(pic->size(), QSize(row.size, row.size)) << row.name;
        EXPECT_EQ(mask->size(), pic->size()) << row.name;
        EXPECT_EQ(alphaAt(pic, 0, 0), 0) << row.name << ": mask not applied";
        EXPECT_EQ(row.picture(), pic) << row.name;
    }
    // A fresh cache: the run's sound may already have been tried by another test.
    EXPECT_NE(ResourceCache().sound(), nullptr);
    platform::setResourcesFolderForTesting(QString());
}

} // namespace
