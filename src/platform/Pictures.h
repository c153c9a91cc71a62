// The program's pictures by name, as the windows reach them without knowing
// where they come from: the application installs the function that finds a
// picture (by the name of its accessor, such as "NewDocumentIcon") at start-up.
#pragma once

#include <QString>

class QPixmap;

namespace platform {

using PictureSource = const QPixmap *(*)(const QString &name);
void installPictureSource(PictureSource source);

// The named picture, or nullptr when it cannot be had or no source is
// installed. The picture belongs to the source and lives for the run.
const QPixmap *picture(const QString &name);

} // namespace platform
