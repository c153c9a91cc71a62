/*
 * Picks the network module file and loads its root object as the Network interface. A path set for
 * testing comes first, else the usual search.
 */
#include "platform/Network.h"

#include "platform/Modules.h"

namespace platform {

namespace {
// A function-local static, so the override is ready on first use whatever the order of static
// initialization.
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
    return moduleInstance<Network>(path, error);
}

void setNetworkModuleForTesting(const QString &path)
{
    moduleOverride() = path;
}

} // namespace platform
