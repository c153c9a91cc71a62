// A small tmpfs of its own standing in for an iPod's volume, for copies that
// run out of room halfway; a folder on it can be made to keep whatever is put
// in it (the append-only attribute), as a volume that went read-only after
// the writes keeps them. Mounting needs root: without it the volume is not
// there and `skipReason` says why.
#pragma once

#include <QDir>
#include <QProcess>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

class SmallVolume
{
public:
    SmallVolume(const QString &mountPoint, const QByteArray &size)
        : m_at(mountPoint)
    {
        if (::geteuid() != 0) {
            skipReason = "needs root to mount a tmpfs";
            return;
        }
        QDir().mkpath(mountPoint);
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=" + QString::fromLatin1(size),
                                        "tessaline-small-volume", mountPoint})
            != 0) {
            skipReason = "mount -t tmpfs failed here";
            return;
        }
        m_mounted = true;
    }
    ~SmallVolume()
    {
        if (m_mounted)
            QProcess::execute("umount", {m_at});
    }
    SmallVolume(const SmallVolume &) = delete;
    SmallVolume &operator=(const SmallVolume &) = delete;

    bool mounted() const { return m_mounted; }

    // Items can be added to `folder` but none removed from it. False when the
    // file system will not take the attribute.
    static bool keepEverythingIn(const QString &folder)
    {
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags |= FS_APPEND_FL;
        set = set && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return set;
    }

    QString skipReason;

private:
    QString m_at;
    bool m_mounted = false;
};
