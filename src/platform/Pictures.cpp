/*
 * Keeps the one installed picture-finding function; picture asks it, and gives nullptr until one
 * is installed.
 */
#include "platform/Pictures.h"

namespace platform {

namespace {
PictureSource pictureSource = nullptr;
} // namespace

void installPictureSource(PictureSource source)
{
    pictureSource = source;
}

const QPixmap *picture(const QString &name)
{
    return pictureSource ? pictureSource(name) : nullptr;
}

} // namespace platform
