/*
 * Finds a module file beside the program, then in the installed library folder, then at the build
 * path. It then loads the module's root object through Qt's plugin loader, and on failure gives
 * the loader's reason.
 */
#include "platform/Modules.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>

namespace platform {

QString modulePath(const QString &fileName, const QString &buildPath)
{
    // Without an application object there is no program folder, so both searches are skipped and
    // buildPath is returned as it stands.
    const QString base = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!base.isEmpty())
        for (const QString &candidate :
             {base + QLatin1Char('/') + fileName, base + QStringLiteral("/../lib/tessaline/") + fileName})
            if (QFileInfo(candidate).isFile())
                return candidate;
    return buildPath;
}

QObject *moduleRoot(const QString &path, QString &error)
{
    // Never unloaded: the module's objects may live until the run ends.
    QPluginLoader module(path);
    QObject *root = module.instance();
    // error is written only on failure; on success it keeps whatever the caller put there.
    if (!root)
        error = module.errorString();
    return root;
}

} // namespace platform
