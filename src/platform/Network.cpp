#include "platform/Network.h"

#include "platform/Modules.h"

namespace platform {

namespace {
QString &moduleOverride()
{
    static QString path;
    return path;
}
} // namespace

Network *network(QString &error)
{
    const QString path = !moduleOverride().isEmpty()
                             ? moduleOverride()
                             : modulePath(QStringLiteral(TESSALINE_NETWORK_FILE_NAME),
                                          QStringLiteral(TESSALINE_NETWORK_MODULE));
    const auto entry = reinterpret_cast<NetworkEntry>(moduleEntry(path, kNetworkEntry, error));
    return entry ? entry() : nullptr;
}

void setNetworkModuleForTesting(const QString &path)
{
    moduleOverride() = path;
}

} // namespace platform
