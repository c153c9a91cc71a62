// The main window's side of the update check and the welcome reminder: it
// starts the start-up check, reports a check the user started, and opens
// the Update Available sheet and the reminder window through the window links.
#include "mainwindow/window/doc.h"

#include "mainwindow/window/WindowLinks.h"
#include "platform/MakerLinks.h"
#include "platform/Services.h"
#include "update/MacPADVersionCheckSocket.h"

void doc::startAutomaticUpdateCheck()
{
    versionsocket->CheckVersion(platform::updateFeedAddress(), true);
}

void doc::versionsocket_Finished(int code)
{
    // The start-up check stays silent; a newer version has its sheet already.
    if (versionsocket->pStartupCheck)
        return;
    switch (code) {
    case update::UpToDate:
        platform::services().msgBox(QStringLiteral("The current version of Tessaline is v")
                                    + versionsocket->runningVersion() + QStringLiteral("\n")
                                    + QStringLiteral("No updates are available at present."));
        break;
    case update::NoAddress:
    case update::NotReachable:
    case update::NotAFeed:
    case update::NoVersion:
        platform::services().beep();
        platform::services().msgBox(QStringLiteral("An error occurred, version checking was not possible."));
        break;
    default:
        break;
    }
}

void doc::showUpdateAvailableSheet(const QString &productURL)
{
    windowLinks().showUpdateAvailable(*this, productURL);
}

void doc::showReminderWindow()
{
    windowLinks().showReminder(*this);
}
