// The program's own pictures and alarm sound. They are files in the resources
// folder beside the program, read on first use and kept for the whole run:
// every caller gets the same object and must neither change nor free it.
// An accessor gives nullptr when its file could not be had; nothing is ever
// reported to the user.
#pragma once

#include <QString>

#include <array>
#include <memory>

class QImage;

class QPixmap;

namespace shell {

// The alarm sound: a checked, playable file.
class Sound
{
public:
    explicit Sound(QString path);
    const QString &path() const { return path_; }
    // Starts playback and returns at once.
    void play() const;

private:
    QString path_;
};

// Pictures with their masks already applied. A picture whose file is missing
// or unreadable is tried again on the next call.
const QPixmap *NewDocumentIcon();
const QPixmap *ToolbarDeleteIcon();
const QPixmap *noteinfoicon();
const QPixmap *PrintIcon();
const QPixmap *iPodTransferIcon();
const QPixmap *EmailIcon();
const QPixmap *settingsicon();
const QPixmap *Categoriesicon();
const QPixmap *Stylesicon();
const QPixmap *coloredtick();
const QPixmap *NewPencil32();
const QPixmap *donatecard();
const QPixmap *ejecticon();
const QPixmap *MagnifyingGlassIcon();
const QPixmap *NewPencilIcon128();

// The mask pictures themselves (black = opaque, white = transparent).
const QPixmap *NewDocumentIconMask();
const QPixmap *ToolbarDeleteIconMask();
const QPixmap *noteinfoiconmask();
const QPixmap *PrintIconMask();
const QPixmap *iPodTransferIconMask();
const QPixmap *EmailIconMask();
const QPixmap *settingsiconmask();
const QPixmap *Categoriesiconmask();
const QPixmap *Stylesiconmask();
const QPixmap *coloredtickmask();
const QPixmap *NewPencil32Mask();
const QPixmap *donatecardmask();
const QPixmap *ejecticonmask();
const QPixmap *MagnifyingGlassIconMask();
const QPixmap *NewPencilBack();

// The alarm sound. Only the first call of the run looks for the file; when it
// was missing or unreadable then, every later call gives nullptr too.
const Sound *alarmclock();
// Final clean-up after the event loop: drops the sound (it is not looked for
// again).
void releaseAlarmSound();

namespace bundleresources {

enum class PictureId {
    NewDocumentIcon, ToolbarDeleteIcon, noteinfoicon, PrintIcon, iPodTransferIcon,
    EmailIcon, settingsicon, Categoriesicon, Stylesicon, coloredtick, NewPencil32,
    donatecard, ejecticon, MagnifyingGlassIcon, NewPencilIcon128,
    NewDocumentIconMask, ToolbarDeleteIconMask, noteinfoiconmask, PrintIconMask,
    iPodTransferIconMask, EmailIconMask, settingsiconmask, Categoriesiconmask,
    Stylesiconmask, coloredtickmask, NewPencil32Mask, donatecardmask, ejecticonmask,
    MagnifyingGlassIconMask, NewPencilBack,
};
constexpr int PictureCount = int(PictureId::NewPencilBack) + 1;

// The file a picture is read from, exactly as named in the resources folder.
QString fileName(PictureId id);

// A picture file decoded by its content. JPEG files go straight to Qt's JPEG
// plugin; anything else, or a JPEG that plugin cannot read, goes through
// QImageReader, which first loads every image plugin Qt has to ask each
// whether it reads the file. A null image when nothing reads it.
QImage readPicture(const QString &path);
// The same file through QImageReader alone, for comparison.
QImage readPictureGenerally(const QString &path);

// The caches behind the accessors. The accessors share one for the run;
// tests make their own to start from an untried state.
class ResourceCache
{
public:
    ResourceCache();
    ~ResourceCache();
    ResourceCache(const ResourceCache &) = delete;
    ResourceCache &operator=(const ResourceCache &) = delete;

    const QPixmap *picture(PictureId id);
    const Sound *sound();
    void releaseSound();

    // Starts decoding the main window's tool bar pictures and their masks
    // ahead, in PictureId order, while the main window is being made;
    // `picture` then takes each one decoded there (waiting for it if need
    // be) instead of reading its file. A picture the thread could not read
    // is read as usual.
    void prefetch();
    // Waits for the decoding thread, if one runs, and drops what it decoded
    // and was not asked for. Before the application object goes.
    void endPrefetch();

private:
    class Prefetch;
    std::unique_ptr<Prefetch> prefetch_;
    std::array<std::unique_ptr<QPixmap>, PictureCount> pics_;
    bool loaded_ = false;
    std::unique_ptr<Sound> permaSound_;
};

// The cache that the accessors use.
ResourceCache &runCache();

} // namespace bundleresources

} // namespace shell
