#include "platform/Modules.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace platform {

QString modulePath(const QString &fileName, const QString &buildPath)
{
    const QString base = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!base.isEmpty())
        for (const QString &candidate :
             {base + QLatin1Char('/') + fileName, base + QStringLiteral("/../lib/tessaline/") + fileName})
            if (QFileInfo(candidate).isFile())
                return candidate;
    return buildPath;
}

QFunctionPointer moduleEntry(const QString &path, const char *entry, QString &error)
{
    // Never unloaded: the module's objects may live until the run ends.
    QLibrary module(path);
    const QFunctionPointer function = module.resolve(entry);
    if (!function)
        error = module.errorString();
    return function;
}

} // namespace platform
