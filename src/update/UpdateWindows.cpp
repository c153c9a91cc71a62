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
    // The reminder comes up in front of the main window, also when the main
    // window opens it before it is shown itself, as start-up does.
    platform::registerWindowOpener(QStringLiteral("startwin"), [](QWidget *parent) {
        startwin *w = platform::SharedWindow<startwin>::instance();
        doc *owner = qobject_cast<doc *>(parent);
        if (!owner)
            owner = platform::SharedWindow<doc>::existing();
        w->setOwner(owner);
        if (owner)
            platform::showInFrontOf(*w, *owner);
        else
            w->show();
    });
}

} // namespace update
