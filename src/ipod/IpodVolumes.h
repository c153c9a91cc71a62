// Finding the iPods among the mounted volumes. A player in disk mode is a
// mounted volume whose root holds "iPod_Control" (any case: such players
// usually carry FAT). Volumes come from a source behind an interface: the
// system's list of mounted file systems in the program, temporary folders in
// tests. A volume is shown by its name, and told apart from another of the
// same name by its mount point.
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace ipod {

inline const QString kIpodControlName = QStringLiteral("iPod_Control");

struct MountedVolume
{
    QString name;      // the mount point's folder name
    QString rootPath;  // the mount point
    QString device;    // the block device behind it, empty when unknown

    friend bool operator==(const MountedVolume &a, const MountedVolume &b)
    {
        return a.name == b.name && a.rootPath == b.rootPath && a.device == b.device;
    }
};

class VolumeSource
{
public:
    virtual ~VolumeSource() = default;
    // The mounted volumes, in the system's order.
    virtual QList<MountedVolume> mountedVolumes() const = 0;
};

// The system's mounted file systems (QStorageInfo), those ready to be read.
class StorageInfoVolumes : public VolumeSource
{
public:
    QList<MountedVolume> mountedVolumes() const override;
};

// Folders standing in for mounted volumes; a test mounts and unmounts them.
class FolderVolumes : public VolumeSource
{
public:
    QList<MountedVolume> mountedVolumes() const override { return volumes; }
    // Adds a folder as a volume named after it, on the given device.
    void mount(const QString &folder, const QString &device = QString());
    void unmount(const QString &folder);
    QList<MountedVolume> volumes;
};

// The source in use: the system's unless one was installed.
VolumeSource &volumeSource();
// Installs a source (nullptr restores the system's).
void installVolumeSource(std::unique_ptr<VolumeSource> source);

// The name a volume mounted at `mountPoint` is shown under.
QString volumeNameOf(const QString &mountPoint);
// True when the volume's root folder holds an item named "iPod_Control",
// case ignored.
bool isIpodVolume(const MountedVolume &volume);
// The iPod volumes among `volumes`, in their order.
QList<MountedVolume> ipodVolumes(const QList<MountedVolume> &volumes);

// The mounted volume at `rootPath` when it still bears `name` (case ignored)
// and is still an iPod; nothing otherwise. A volume of the same name
// elsewhere never stands in for it.
std::optional<MountedVolume> findChosenIpod(const QList<MountedVolume> &volumes, const QString &name,
                                            const QString &rootPath);

} // namespace ipod
