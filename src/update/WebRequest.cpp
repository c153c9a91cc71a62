/*
 * Loads the update check's web request from its own module: a path set by setWebModuleForTesting,
 * when not empty, wins over the module's usual place, and the module's exported factory builds the
 * request, which the caller then owns.
 */
#include "update/WebRequest.h"

#include "platform/Modules.h"

namespace update {

namespace {
QString &moduleOverride()
{
    static QString path;
    return path;
}
} // namespace

std::unique_ptr<WebRequest> loadWebRequest()
{
    const QString path = !moduleOverride().isEmpty()
                             ? moduleOverride()
                             : platform::modulePath(QStringLiteral(TESSALINE_WEB_FILE_NAME),
                                                    QStringLiteral(TESSALINE_WEB_MODULE));
    QString error;
    // A module or entry point that cannot be resolved leaves `create` null, with the reason in
    // `error`.
    const auto create = reinterpret_cast<WebRequestFactory>(platform::moduleEntry(path, kWebRequestEntry, error));
    if (!create) {
        qWarning("Checking for updates is not available: %s", qPrintable(error));
        return nullptr;
    }
    return std::unique_ptr<WebRequest>(create());
}

void setWebModuleForTesting(const QString &path)
{
    moduleOverride() = path;
}

} // namespace update
