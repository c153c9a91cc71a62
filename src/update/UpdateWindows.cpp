#include "update/UpdateWindows.h"

#include "mainwindow/doc.h"
#include "platform/SharedWindow.h"
#include "platform/WindowRegistry.h"
#include "platform/Windows.h"
#include "update/startwin.h"
#include "update/versionwindow.h"

namespace update {

void registerUpdateWindows()
{
    platform::registerWindowOpener(QStringLiteral("versionwindow"), [](QWidget *parent) {
        platform::showSheet(platform::SharedWindow<versionwindow>::instance(), parent);
    });
    platform::registerWindowOpener(QStringLiteral("startwin"), [](QWidget *parent) {
        startwin *w = platform::SharedWindow<startwin>::instance();
        doc *owner = qobject_cast<doc *>(parent);
        w->setOwner(owner ? owner : platform::SharedWindow<doc>::existing());
        w->show();
    });
}

} // namespace update
