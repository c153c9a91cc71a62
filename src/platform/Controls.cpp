/*
 * Looks at every descendant of the window, not just its direct children, and returns the first
 * whose object name matches regardless of case; a null window finds nothing.
 */
#include "platform/Controls.h"

namespace platform {

QObject *findControl(const QObject *window, const QString &name)
{
    if (!window)
        return nullptr;
    const auto children = window->findChildren<QObject *>();
    for (QObject *child : children)
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    return nullptr;
}

} // namespace platform
