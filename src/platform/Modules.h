// The program's modules: Qt plugins of its own that it loads the first time a
// feature needs them, so that a start does not load and link the Qt libraries
// (and what they bring) that the feature alone uses. Each module's root
// object implements one interface declared with Q_DECLARE_INTERFACE, whose
// identifier carries the interface's version; Qt's plugin loader refuses a
// module built against a Qt this run cannot use.
#pragma once

#include <QObject>
#include <QString>

namespace platform {

// The module file `fileName` to load: the one beside the program, else the
// one in the installed library folder (lib/tessaline beside bin), else
// `buildPath`, where the build put it.
QString modulePath(const QString &fileName, const QString &buildPath);

// The root object of the module at `path`, which then stays loaded for the
// rest of the run (its objects may live as long). nullptr, with the reason in
// `error`, when it cannot be loaded.
QObject *moduleRoot(const QString &path, QString &error);

// The module's root object as `Interface`; nullptr, with the reason in
// `error`, when it cannot be loaded or is not of that interface and version.
template <class Interface>
Interface *moduleInstance(const QString &path, QString &error)
{
    QObject *root = moduleRoot(path, error);
    if (!root)
        return nullptr;
    auto *instance = qobject_cast<Interface *>(root);
    if (!instance)
        error = QStringLiteral("%1 is not a module of the interface %2")
                    .arg(path, QLatin1StringView(qobject_interface_iid<Interface *>()));
    return instance;
}

} // namespace platform
