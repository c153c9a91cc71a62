/*
 * Lists the mounted volumes through a replaceable source and picks out the iPods among them.
 * volumeSource returns the installed source when there is one, else a function-static
 * StorageInfoVolumes. isIpodVolume scans a volume's root for iPod_Control. findChosenIpod checks a
 * remembered volume again against the volumes mounted now before handing it back.
 */
#include "ipod/IpodVolumes.h"

#include "platform/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace ipod {

QList<MountedVolume> StorageInfoVolumes::mountedVolumes() const
{
    QList<MountedVolume> result;
    const QList<QStorageInfo> all = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &info : all) {
        // A volume that is not valid or not ready is left out, so only file systems that can be
        // read now are listed.
        if (!info.isValid() || !info.isReady())
            continue;
        const QString root = info.rootPath();
        // The device comes as bytes in the local 8-bit encoding, and the name is derived from the
        // root in the same way as for folder volumes.
        result.append({volumeNameOf(root), root, QString::fromLocal8Bit(info.device())});
    }
    return result;
}

void FolderVolumes::mount(const QString &folder, const QString &device)
{
    // Cleaned because unmount cleans the same way, so "x/" and "x" count as one root.
    const QString root = QDir::cleanPath(folder);
    volumes.append({volumeNameOf(root), root, device});
}

void FolderVolumes::unmount(const QString &folder)
{
    const QString root = QDir::cleanPath(folder);
    volumes.removeIf([&](const MountedVolume &v) { return v.rootPath == root; });
}

namespace {
// A function-local static, so the holder exists on first use whatever the order of static
// initialisation.
std::unique_ptr<VolumeSource> &installedSource()
{
    static std::unique_ptr<VolumeSource> source;
    return source;
}
} // namespace

VolumeSource &volumeSource()
{
    // Made on the first call and kept for the run; it is returned whenever no source is installed,
    // including after installing nullptr.
    static StorageInfoVolumes system;
    if (installedSource())
        return *installedSource();
    return system;
}

void installVolumeSource(std::unique_ptr<VolumeSource> source)
{
    installedSource() = std::move(source);
}

QString volumeNameOf(const QString &mountPoint)
{
    // cleanPath drops a trailing slash, so "/Volumes/IPOD/" gives "IPOD"; the root "/" has an
    // empty file name and so is shown as "/".
    const QString name = QFileInfo(QDir::cleanPath(mountPoint)).fileName();
    return name.isEmpty() ? QStringLiteral("/") : name;
}

bool isIpodVolume(const MountedVolume &volume)
{
    QDir root(volume.rootPath);
    if (volume.rootPath.isEmpty() || !root.exists())
        return false;
    // Hidden and system entries are listed as well, so the control folder is found even when it is
    // flagged hidden.
    const QStringList entries = root.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        if (platform::textEquals(entry, kIpodControlName))
            return true;
    return false;
}

QList<MountedVolume> ipodVolumes(const QList<MountedVolume> &volumes)
{
    QList<MountedVolume> result;
    for (const MountedVolume &v : volumes)
        if (isIpodVolume(v))
            result.append(v);
    return result;
}

std::optional<MountedVolume> findChosenIpod(const QList<MountedVolume> &volumes, const QString &name,
                                            const QString &rootPath)
{
    // An empty remembered root matches nothing, rather than some volume whose root is also empty.
    if (rootPath.isEmpty())
        return std::nullopt;
    for (const MountedVolume &v : volumes)
        if (v.rootPath == rootPath && platform::textEquals(v.name, name) && isIpodVolume(v))
            return v;
    return std::nullopt;
}

} // namespace ipod
