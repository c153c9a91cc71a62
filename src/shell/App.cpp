#include "shell/App.h"

#include "mainwindow/doc.h"
#include "platform/FileTypes.h"
#include "platform/Folders.h"
#include "platform/DesktopStyle.h"
#include "platform/Menus.h"
#include "platform/QtServices.h"
#include "shell/BundleResources.h"
#include "shell/Menu.h"
#include "shell/SharedParts.h"
#include "shell/UndoFolder.h"

#include <QApplication>
#include <QDebug>
#include <QTimer>

#include <exception>
#include <memory>

namespace {
std::unique_ptr<app> &theApp()
{
    static std::unique_ptr<app> a;
    return a;
}
} // namespace

app *App()
{
    return theApp().get();
}

app::app() = default;

QString app::ShortVersion()
{
    return QStringLiteral(TESSALINE_SHORT_VERSION);
}

void app::Event_OpenDocument(const QString &path)
{
    Q_UNUSED(path);
}

void app::Event_Open()
{
    // The search-scope menu serves only as the search box's pop-up.
    if (platform::MenuItem *hidden = HiddenContextualMenu())
        hidden->setVisible(false);
}

void app::Event_Close()
{
    UndoFolder::removeLevels(platform::temporaryFolder());
}

void app::_varnholtonline_Action() {}
void app::_about_Action() {}
void app::_helpreg_Action() {}
void app::_prefm_Action() {}
void app::_SetFavorite_Action() {}
void app::_HelpSubmitAQuestion_Action() {}
void app::_HelpUpdates_Action() {}
void app::_favoriteColorsEditFavoriteColors_Action() {}

namespace shell {

void _InitFileTypes()
{
    FileTypes::_Initialize();
}

void _NewAppInstance()
{
    theApp() = std::make_unique<app>();
    theApp()->setMenuBar(Menu());
    // Registered with the framework: windows show the application's bar.
    platform::setApplicationMenuBar(theApp()->MenuBar());
}

void _ApplicationAddMenuHandlers()
{
    struct Binding
    {
        const char *item;
        void (app::*handler)();
    };
    static const Binding bindings[] = {
        {"varnholtonline", &app::_varnholtonline_Action},
        {"about", &app::_about_Action},
        {"helpreg", &app::_helpreg_Action},
        {"prefm", &app::_prefm_Action},
        {"SetFavorite", &app::_SetFavorite_Action},
        {"HelpSubmitAQuestion", &app::_HelpSubmitAQuestion_Action},
        {"HelpUpdates", &app::_HelpUpdates_Action},
        {"favoriteColorsEditFavoriteColors", &app::_favoriteColorsEditFavoriteColors_Action},
    };
    for (const Binding &b : bindings) {
        auto handler = b.handler;
        Menu()->bind(QString::fromLatin1(b.item), [handler](int) {
            if (App())
                (App()->*handler)();
        });
    }
}

void _MakeDefaultView()
{
    mainWindow()->show();
}

void _Startup()
{
    installSharedParts();
    _InitFileTypes();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    _MakeDefaultView();
}

void releaseRunObjects()
{
    releaseAlarmSound();
    platform::setApplicationMenuBar(nullptr);
    theApp().reset();
    releaseMenu();
}

void setUpRuntime()
{
    QApplication::setApplicationName(QStringLiteral("Tessaline"));
    QApplication::setApplicationVersion(app::ShortVersion());
    QApplication::setStyle(new platform::DesktopStyle);
    platform::installServices(std::make_unique<platform::QtServices>());
}

int _Main()
{
    int code = 0;
    try {
        _Startup();
        // The framework raises the application's Open once the loop runs,
        // and its Close when the application quits.
        QTimer::singleShot(0, qApp, [] {
            if (App())
                App()->Event_Open();
        });
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            if (App())
                App()->Event_Close();
        });
        const QStringList args = QCoreApplication::arguments().mid(1);
        for (const QString &path : args)
            QTimer::singleShot(0, qApp, [path] {
                if (App())
                    App()->Event_OpenDocument(path);
            });
        code = QApplication::exec();
    } catch (const std::exception &e) {
        qCritical("Tessaline stopped after an unexpected error: %s", e.what());
    } catch (...) {
        qCritical("Tessaline stopped after an unexpected error.");
    }
    releaseRunObjects();
    return code;
}

} // namespace shell
