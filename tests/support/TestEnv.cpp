#include "support/TestEnv.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdlib>
#include <memory>

namespace testenv {

namespace {
std::unique_ptr<QTemporaryDir> &tempHome()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
} // namespace

void setUp()
{
    auto &dir = tempHome();
    dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/tessaline-test-XXXXXX");
    if (!dir->isValid())
        std::abort();
    const QString h = dir->path();
    const char *subdirs[] = {".config", ".local/share", ".cache", "runtime"};
    for (const char *s : subdirs)
        QDir().mkpath(h + "/" + s);
    QFile::setPermissions(h + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", h.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (h + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (h + "/.local/share").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (h + "/.cache").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (h + "/runtime").toLocal8Bit());
    qunsetenv("QT_QPA_PLATFORMTHEME");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString home()
{
    return tempHome() ? tempHome()->path() : QString();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString sourceDir()
{
#ifdef TESSALINE_SOURCE_DIR
    return QStringLiteral(TESSALINE_SOURCE_DIR);
#else
    return QString::fromLocal8Bit(qgetenv("TESSALINE_SOURCE_DIR"));
#endif
}

QString prefsPath(const QString &name)
{
    return platform::preferencesFolder() + "/" + name;
}

QString notesFolder()
{
    return platform::preferencesFolder() + "/Tessaline Files";
}

QString notePath(const QString &name)
{
    return notesFolder() + "/" + name;
}

QString trashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files";
}

} // namespace testenv
