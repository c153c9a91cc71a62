// Controls reached by name, as the windows' code names them ("ListBox1",
// "Field1", ...). Names are compared without regard to case.
#pragma once

#include <QObject>
#include <QString>

namespace platform {

QObject *findControl(const QObject *window, const QString &name);

template <typename T>
T *control(const QObject *window, const QString &name)
{
    return qobject_cast<T *>(findControl(window, name));
}

} // namespace platform
