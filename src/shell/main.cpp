// Process entry: the framework (Qt) is initialised, then start-up runs and the
// event loop turns until the program quits.
#include "platform/DesktopStyle.h"
#include "platform/QtServices.h"
#include "shell/App.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication runtime(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaline"));
    QApplication::setApplicationVersion(app::ShortVersion());
    QApplication::setStyle(new platform::DesktopStyle);
    platform::installServices(std::make_unique<platform::QtServices>());
    return shell::_Main();
}
