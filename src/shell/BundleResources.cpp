#include "shell/BundleResources.h"

#include "platform/AheadThread.h"
#include "platform/Folders.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QImageReader>
#include <QPixmap>
#include <QPluginLoader>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace shell {

namespace bundleresources {

namespace {

struct PictureFile
{
    const char *file;
    std::optional<PictureId> mask; // only the pictures have one
};

// In PictureId order.
const PictureFile Files[PictureCount] = {
    {"NewDocumentIcon.jpg", PictureId::NewDocumentIconMask},
    {"ToolbarDeleteIcon.jpg", PictureId::ToolbarDeleteIconMask},
    {"noteinfoicon.jpg", PictureId::noteinfoiconmask},
    {"PrintIcon.jpg", PictureId::PrintIconMask},
    {"iPodTransferIcon.jpg", PictureId::iPodTransferIconMask},
    {"EmailIcon.jpg", PictureId::EmailIconMask},
    {"settingsicon.jpg", PictureId::settingsiconmask},
    {"Categoriesicon.jpg", PictureId::Categoriesiconmask},
    {"Stylesicon.jpg", PictureId::Stylesiconmask},
    {"coloredtick.jpg", PictureId::coloredtickmask},
    {"New-Pencil-32.jpg", PictureId::NewPencil32Mask},
    {"donatecard.jpg", PictureId::donatecardmask},
    {"ejecticon.jpg", PictureId::ejecticonmask},
    {"MagnifyingGlassIcon.jpg", PictureId::MagnifyingGlassIconMask},
    {"New Pencil Icon 128", PictureId::NewPencilBack},
    {"NewDocumentIconMask.jpg", std::nullopt},
    {"ToolbarDeleteIconMask.jpg", std::nullopt},
    {"noteinfoiconmask.jpg", std::nullopt},
    {"PrintIconMask.jpg", std::nullopt},
    {"iPodTransferIconMask.jpg", std::nullopt},
    {"EmailIconMask.jpg", std::nullopt},
    {"settingsiconmask.jpg", std::nullopt},
    {"Categoriesiconmask.jpg", std::nullopt},
    {"Stylesiconmask.jpg", std::nullopt},
    {"coloredtickmask.jpg", std::nullopt},
    {"New-Pencil-32Mask.jpg", std::nullopt},
    {"donatecardmask.jpg", std::nullopt},
    {"ejecticonmask.jpg", std::nullopt},
    {"MagnifyingGlassIconMask.jpg", std::nullopt},
    {"New Pencil Back.tif", std::nullopt},
};

const char SoundFile[] = "alarmclock.mp3";

QString childOfResources(const char *name)
{
    const QString folder = platform::resourcesFolder();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QString::fromUtf8(name));
}

// Qt's JPEG plugin, found in the plugin folders once a run; nullptr when
// there is none.
QImageIOPlugin *jpegPlugin()
{
    static QImageIOPlugin *const plugin = [] {
        for (const QString &folder : QCoreApplication::libraryPaths()) {
            const QString path = folder + QStringLiteral("/imageformats/libqjpeg.so");
            if (!QFileInfo::exists(path))
                continue;
            QPluginLoader loader(path);
            if (auto *found = qobject_cast<QImageIOPlugin *>(loader.instance())) {
                // Made on the thread that first asked; it belongs with the
                // application's other plugins on the main thread.
                if (QCoreApplication *app = QCoreApplication::instance();
                    app && found->thread() == QThread::currentThread() && app->thread() != found->thread())
                    found->moveToThread(app->thread());
                return found;
            }
        }
        return static_cast<QImageIOPlugin *>(nullptr);
    }();
    return plugin;
}

} // namespace

QImage readPictureGenerally(const QString &path)
{
    // By content, not by name: one picture has no extension at all.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

QImage readPicture(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.peek(3) == QByteArrayLiteral("\xFF\xD8\xFF")) {
        if (QImageIOPlugin *plugin = jpegPlugin()) {
            const std::unique_ptr<QImageIOHandler> handler(plugin->create(&file, QByteArrayLiteral("jpeg")));
            QImage image;
            if (handler && handler->canRead() && handler->read(&image) && !image.isNull())
                return image;
        }
    }
    file.close();
    return readPictureGenerally(path);
}

namespace {

// Masks follow the usual picture-mask convention: black is opaque, white is
// transparent and greys are partly transparent (soft edges). The mask covers
// the picture from its top-left corner; pixels it does not cover keep their
// opacity, and a mask pixel that is itself transparent changes nothing.
QImage applyMask(const QImage &picture, const QImage &mask)
{
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage m = mask.convertToFormat(QImage::Format_ARGB32);
    const int w = qMin(out.width(), m.width());
    const int h = qMin(out.height(), m.height());
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        const auto *maskRow = reinterpret_cast<const QRgb *>(m.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            int opacity = 255 - qGray(maskRow[x]);
            // Masks are often stored lossily: treat near-white and near-black as exact.
            if (opacity < 4)
                opacity = 0;
            else if (opacity > 251)
                opacity = 255;
            const int cover = qAlpha(maskRow[x]);
            const int alpha = (opacity * cover + qAlpha(row[x]) * (255 - cover) + 127) / 255;
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), alpha);
        }
    }
    return out;
}

// A cheap look at the start of the file, without starting any player: an
// optional ID3v2 tag followed by an MPEG audio frame header.
bool looksLikeMp3(const QString &path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray tag = f.read(10);
    qint64 start = 0;
    if (tag.size() == 10 && tag.startsWith("ID3")) {
        const auto b = [&](int i) { return qint64(uchar(tag[i])); };
        if ((b(6) | b(7) | b(8) | b(9)) & 0x80)
            return false;
        start = 10 + (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9)) + ((b(5) & 0x10) ? 10 : 0);
    }
    // Some writers pad after the tag; allow a little slack before the first frame.
    if (!f.seek(start))
        return false;
    const QByteArray head = f.read(4096 + 4);
    for (qsizetype i = 0; i + 4 <= head.size(); ++i) {
        const uchar h0 = uchar(head[i]), h1 = uchar(head[i + 1]), h2 = uchar(head[i + 2]);
        if (h0 == 0xFF && (h1 & 0xE0) == 0xE0 // frame sync
            && ((h1 >> 3) & 3) != 1           // MPEG version not reserved
            && ((h1 >> 1) & 3) != 0           // layer not reserved
            && (h2 >> 4) != 0xF               // bitrate index valid
            && ((h2 >> 2) & 3) != 3)          // sample rate valid
            return true;
    }
    return false;
}

} // namespace

QString fileName(PictureId id)
{
    return QString::fromUtf8(Files[int(id)].file);
}

// The pictures decoded ahead (platform::AheadWork), each handed over once.
class ResourceCache::Prefetch
{
public:
    explicit Prefetch(std::vector<std::pair<PictureId, QString>> files)
        : m_files(std::move(files))
        , m_decoding([this] { run(); })
    {
    }
    ~Prefetch() { m_decoding.drop(); }

    // The picture decoded for `id`, once; a null image when it was not
    // among the files, could not be read, or was taken already.
    QImage take(PictureId id)
    {
        std::unique_lock lock(m_mutex);
        const auto it = std::find_if(m_files.begin(), m_files.end(), [id](const auto &f) { return f.first == id; });
        if (it == m_files.end())
            return {};
        const size_t index = size_t(it - m_files.begin());
        if (!m_decoding.begun()) {
            // Not begun yet: decoded here, now, rather than waited for.
            lock.unlock();
            m_decoding.finish();
            lock.lock();
        }
        m_ready.wait(lock, [&] { return m_decoded.size() > index; });
        return std::exchange(m_decoded[index], QImage());
    }

private:
    void run()
    {
        for (const auto &file : m_files) {
            QImage image = readPicture(file.second);
            const std::lock_guard lock(m_mutex);
            m_decoded.push_back(std::move(image));
            m_ready.notify_all();
        }
    }

    const std::vector<std::pair<PictureId, QString>> m_files;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<QImage> m_decoded; // in the files' order, as far as decoded
    platform::AheadWork m_decoding;
};

ResourceCache::ResourceCache() = default;
ResourceCache::~ResourceCache() = default;

void ResourceCache::prefetch()
{
    if (prefetch_)
        return;
    // The main window's tool bar shows the first seven; the other windows'
    // pictures are read when those windows first open.
    std::vector<std::pair<PictureId, QString>> files;
    for (int i = 0; i < int(PictureId::Categoriesicon); ++i) {
        const auto id = PictureId(i);
        for (const PictureId each : {id, *Files[i].mask}) {
            const QString path = childOfResources(Files[int(each)].file);
            if (!path.isEmpty() && !pics_[int(each)])
                files.emplace_back(each, path);
        }
    }
    prefetch_ = std::make_unique<Prefetch>(std::move(files));
}

void ResourceCache::endPrefetch()
{
    prefetch_.reset();
}

const QPixmap *ResourceCache::picture(PictureId id)
{
    auto &pic = pics_[int(id)];
    if (pic)
        return pic.get();
    const QString path = childOfResources(Files[int(id)].file);
    if (path.isEmpty())
        return nullptr;
    QImage image = prefetch_ ? prefetch_->take(id) : QImage();
    if (image.isNull())
        image = readPicture(path);
    if (image.isNull())
        return nullptr; // tried again on the next call
    // The mask is composed once, here, so drawing never has to.
    if (const auto mask = Files[int(id)].mask) {
        if (const QPixmap *maskPic = picture(*mask))
            image = applyMask(image, maskPic->toImage());
    }
    pic = std::make_unique<QPixmap>(QPixmap::fromImage(image));
    return pic.get();
}

const Sound *ResourceCache::sound()
{
    if (!loaded_) {
        loaded_ = true;
        const QString path = childOfResources(SoundFile);
        if (!path.isEmpty() && looksLikeMp3(path))
            permaSound_ = std::make_unique<Sound>(QFileInfo(path).absoluteFilePath());
    }
    return permaSound_.get();
}

void ResourceCache::releaseSound()
{
    permaSound_.reset();
}

ResourceCache &runCache()
{
    static ResourceCache cache;
    return cache;
}

} // namespace bundleresources

Sound::Sound(QString path)
    : path_(std::move(path))
{
}

void Sound::play() const
{
    platform::services().playSound(path_);
}

using bundleresources::PictureId;
using bundleresources::runCache;

const QPixmap *NewDocumentIcon() { return runCache().picture(PictureId::NewDocumentIcon); }
const QPixmap *ToolbarDeleteIcon() { return runCache().picture(PictureId::ToolbarDeleteIcon); }
const QPixmap *noteinfoicon() { return runCache().picture(PictureId::noteinfoicon); }
const QPixmap *PrintIcon() { return runCache().picture(PictureId::PrintIcon); }
const QPixmap *iPodTransferIcon() { return runCache().picture(PictureId::iPodTransferIcon); }
const QPixmap *EmailIcon() { return runCache().picture(PictureId::EmailIcon); }
const QPixmap *settingsicon() { return runCache().picture(PictureId::settingsicon); }
const QPixmap *Categoriesicon() { return runCache().picture(PictureId::Categoriesicon); }
const QPixmap *Stylesicon() { return runCache().picture(PictureId::Stylesicon); }
const QPixmap *coloredtick() { return runCache().picture(PictureId::coloredtick); }
const QPixmap *NewPencil32() { return runCache().picture(PictureId::NewPencil32); }
const QPixmap *donatecard() { return runCache().picture(PictureId::donatecard); }
const QPixmap *ejecticon() { return runCache().picture(PictureId::ejecticon); }
const QPixmap *MagnifyingGlassIcon() { return runCache().picture(PictureId::MagnifyingGlassIcon); }
const QPixmap *NewPencilIcon128() { return runCache().picture(PictureId::NewPencilIcon128); }

const QPixmap *NewDocumentIconMask() { return runCache().picture(PictureId::NewDocumentIconMask); }
const QPixmap *ToolbarDeleteIconMask() { return runCache().picture(PictureId::ToolbarDeleteIconMask); }
const QPixmap *noteinfoiconmask() { return runCache().picture(PictureId::noteinfoiconmask); }
const QPixmap *PrintIconMask() { return runCache().picture(PictureId::PrintIconMask); }
const QPixmap *iPodTransferIconMask() { return runCache().picture(PictureId::iPodTransferIconMask); }
const QPixmap *EmailIconMask() { return runCache().picture(PictureId::EmailIconMask); }
const QPixmap *settingsiconmask() { return runCache().picture(PictureId::settingsiconmask); }
const QPixmap *Categoriesiconmask() { return runCache().picture(PictureId::Categoriesiconmask); }
const QPixmap *Stylesiconmask() { return runCache().picture(PictureId::Stylesiconmask); }
const QPixmap *coloredtickmask() { return runCache().picture(PictureId::coloredtickmask); }
const QPixmap *NewPencil32Mask() { return runCache().picture(PictureId::NewPencil32Mask); }
const QPixmap *donatecardmask() { return runCache().picture(PictureId::donatecardmask); }
const QPixmap *ejecticonmask() { return runCache().picture(PictureId::ejecticonmask); }
const QPixmap *MagnifyingGlassIconMask() { return runCache().picture(PictureId::MagnifyingGlassIconMask); }
const QPixmap *NewPencilBack() { return runCache().picture(PictureId::NewPencilBack); }

const Sound *alarmclock() { return runCache().sound(); }
void releaseAlarmSound() { runCache().releaseSound(); }

} // namespace shell
