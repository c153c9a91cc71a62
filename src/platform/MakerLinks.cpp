/*
 * Holds a test's update feed address in a function-local static; while it is empty,
 * kUpdateFeedAddress is returned instead.
 */
#include "platform/MakerLinks.h"

namespace platform {

namespace {
QString &feedOverride()
{
    static QString address;
    return address;
}
} // namespace

QString updateFeedAddress()
{
    return feedOverride().isEmpty() ? kUpdateFeedAddress : feedOverride();
}

void setUpdateFeedAddressForTesting(const QString &address)
{
    feedOverride() = address;
}

} // namespace platform
