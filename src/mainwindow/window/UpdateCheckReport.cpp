/*
 * Turns the end code of an update check the user asked for into a message box, with a beep first
 * when the check failed.
 */
#include "mainwindow/window/UpdateCheckReport.h"

#include "platform/Services.h"
#include "update/MacPADVersionCheckSocket.h"

namespace mainwindow::window {

void UpdateCheckReport::finished(const update::MacPADVersionCheckSocket &check, int code)
{
    // The start-up check stays silent; a newer version has its sheet already.
    if (check.pStartupCheck)
        return;
    // Codes not listed here, such as a newer version having been found, show nothing from here.
    switch (code) {
    case update::UpToDate:
        platform::services().msgBox(QStringLiteral("The current version of Tessaline is v") + check.runningVersion()
                                    + QStringLiteral("\n") + QStringLiteral("No updates are available at present."));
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

} // namespace mainwindow::window
