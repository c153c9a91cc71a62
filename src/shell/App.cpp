#include "shell/App.h"

#include "editing/UndoFolder.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/window/doc.h"
#include "platform/AheadThread.h"
#include "platform/FileTypes.h"
#include "platform/Folders.h"
#include "platform/Dates.h"
#include "platform/DesktopStyle.h"
#include "platform/FontConfig.h"
#include "platform/MakerLinks.h"
#include "platform/Menus.h"
#include "platform/QtServices.h"
#include "platform/Services.h"
#include "platform/SharedWindow.h"
#include "platform/UrlBuilder.h"
#include "platform/Windows.h"
#include "prefs/PrefsWindows.h"
#include "prefs/wPrefs.h"
#include "shell/BundleResources.h"
#include "shell/DisplayLoss.h"
#include "shell/Menu.h"
#include "shell/ProgramIcon.h"
#include "shell/QuitRequests.h"
#include "shell/SharedParts.h"
#include "shell/SingleInstance.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "store/NoteListReadAhead.h"
#include "update/MacPADVersionCheckSocket.h"

#include <QApplication>
#include <QDebug>
#include <QIcon>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>

using mainwindow::window::doc;
using mainwindow::window::mainWindow;

namespace shell {

namespace {
const QString kApplicationName = QStringLiteral("Tessaline");

std::unique_ptr<app> &theApp()
{
    static std::unique_ptr<app> a;
    return a;
}

std::function<std::unique_ptr<app>()> &appFactory()
{
    static std::function<std::unique_ptr<app>()> factory;
    return factory;
}

// The main window comes forward (restored when minimised) to take files another
// start handed over.
void bringForward(QWidget *window)
{
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

// A signal or the end of the desktop session: the same close as Quit, and
// the run ends even when a save failed (no one is left to answer).
void closeOnRequest(shell::SingleInstance &instance)
{
    instance.stopTakingFiles();
    if (doc *w = platform::SharedWindow<doc>::existing())
        w->closeNow();
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

// The display went away: Quit's saves, where the loss was noticed, with no
// word to the display and no turn of the event loop (which would only find
// the connection broken again). The undo levels go without yielding.
void closeWithoutDisplay(shell::SingleInstance &instance)
{
    instance.stopTakingFiles();
    if (doc *w = platform::SharedWindow<doc>::existing()) {
        w->closeNow();
        w->openNote().waitForWrites();
    }
    editing::UndoFolder::removeLeftOver(platform::temporaryFolder(), platform::instanceName());
    instance.release();
}

// The real services, with every message also written to the standard error
// (the session's log keeps what the user was told). Once the display has
// gone, that is all a message or a beep does.
class LoggedServices final : public platform::QtServices
{
public:
    void msgBox(const QString &text) override
    {
        qWarning("Tessaline: %s", qPrintable(text));
        if (!shell::DisplayLoss::lost())
            QtServices::msgBox(text);
    }
    void beep() override
    {
        if (!shell::DisplayLoss::lost())
            QtServices::beep();
    }
};

// The name of the desktop entry and icon the program is installed under.
const QString kDesktopName = QStringLiteral("tessaline");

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
    if (doc *w = platform::SharedWindow<doc>::existing())
        w->importasnewnote(path);
}

void app::openDocuments(const QStringList &paths)
{
    if (doc *w = platform::SharedWindow<doc>::existing())
        w->importFiles(paths, [this](const QString &path) { Event_OpenDocument(path); });
}

void app::Event_Open()
{
    // The search-scope menu serves only as the search box's pop-up.
    if (platform::MenuItem *hidden = HiddenContextualMenu())
        hidden->setVisible(false);
}

void app::Event_Close()
{
    // Level files still being written would land after the removal.
    if (doc *w = platform::SharedWindow<doc>::existing())
        w->openNote().waitForWrites();
    editing::UndoFolder::removeLevels(platform::temporaryFolder());
}

void app::_varnholtonline_Action()
{
    platform::services().showUrl(platform::webUrl(platform::kMakerHomePage));
}

void app::_about_Action()
{
    // Not brought forward: a window made here opens visible, one already
    // open switches its pane where it stands.
    prefs::preferencesWindow(*mainWindow())->showPane(prefs::wPrefs::AboutPane);
}

void app::_helpreg_Action()
{
    platform::services().showUrl(platform::webUrl(platform::kMakerDonationPage));
}

void app::_prefm_Action()
{
    mainWindow()->saveOpenNote();
    prefs::bringForward(prefs::preferencesWindow(*mainWindow()));
}

void app::_SetFavorite_Action()
{
    prefs::preferencesWindow(*mainWindow())->showPane(prefs::wPrefs::DefaultStylePane);
}

void app::_HelpSubmitAQuestion_Action()
{
    platform::services().showUrl(platform::mailtoUrl(platform::kMakerContactAddress));
}

void app::_HelpUpdates_Action()
{
    // A check the user asked for: the main window reports its outcome.
    mainWindow()->checkForUpdateNow();
}

void app::_favoriteColorsEditFavoriteColors_Action()
{
    mainWindow()->saveOpenNote();
    prefs::wPrefs *w = prefs::preferencesWindow(*mainWindow());
    prefs::bringForward(w);
    w->showPane(prefs::wPrefs::ColorsPane);
}

QString instanceNoLockMessage(const QString &lockPath, const QString &cause)
{
    const QString why = QStringLiteral(", which keeps a second copy of Tessaline from changing the same notes. "
                                       "Nothing was opened or changed. ");
    const QString because = cause.isEmpty() ? QString() : cause + QLatin1Char(' ');
    if (lockPath.isEmpty())
        return QStringLiteral("Tessaline cannot open your notes: it found no private folder of yours for its lock "
                              "file") +
               why + because + QStringLiteral("Check that your cache folder can be written to and try again.");
    // A refusal of the lock file itself says what to do about its cause.
    return QStringLiteral("Tessaline cannot open your notes: it could not make its lock file \"%1\"").arg(lockPath) +
           why + (cause.isEmpty() ? QStringLiteral("Check that this folder can be written to and try again.") : cause);
}

void _InitFileTypes()
{
    platform::FileTypes::_Initialize();
}

void _NewAppInstance()
{
    theApp() = appFactory() ? appFactory()() : std::make_unique<app>();
    theApp()->setMenuBar(Menu());
    // Registered with the platform layer: windows show the application's bar.
    platform::setApplicationMenuBar(theApp()->MenuBar());
}

void _ApplicationAddMenuHandlers()
{
    const platform::MenuItems &items = Menu()->items();
    const struct
    {
        platform::MenuItem *item;
        void (app::*handler)();
    } bindings[] = {
        {items.makerOnline, &app::_varnholtonline_Action},
        {items.about, &app::_about_Action},
        {items.helpDonate, &app::_helpreg_Action},
        {items.preferences, &app::_prefm_Action},
        {items.setFavorite, &app::_SetFavorite_Action},
        {items.helpContact, &app::_HelpSubmitAQuestion_Action},
        {items.helpUpdates, &app::_HelpUpdates_Action},
        {items.editFavoriteColors, &app::_favoriteColorsEditFavoriteColors_Action},
    };
    for (const auto &b : bindings) {
        auto handler = b.handler;
        Menu()->bind(b.item, [handler](int) {
            if (App())
                (App()->*handler)();
        });
    }
}

void _MakeDefaultView()
{
    doc *w = mainWindow();
    // The main window carries the program's icon as its own, so that its
    // frame receives the pictures once, as it is made. The windows opened
    // later take the application's, given once that frame exists: given
    // before, it would reach the frame twice (as the frame is made, then as
    // the window's own).
    w->setWindowIcon(programIcon());
    w->show();
    QApplication::setWindowIcon(w->windowIcon());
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
    bundleresources::runCache().endPrefetch();
    releaseAlarmSound();
    platform::setApplicationMenuBar(nullptr);
    theApp().reset();
    releaseMenu();
}

void setAppFactoryForTesting(std::function<std::unique_ptr<app>()> factory)
{
    appFactory() = std::move(factory);
}

int runProgram(int &argc, char **argv, const std::function<void(QApplication &)> &frameworkStarted)
{
    // The lock file is made, the desktop's font configuration read, the note
    // index read and the note folder listed (and, once the instance is this
    // one, the tool bar's pictures decoded) ahead, one after another on one
    // thread, while the framework starts (connecting to the display, loading
    // the theme) and the window is made; what the main thread needs before
    // that thread has begun it, it does itself. The application's name is
    // settled before that thread starts, so nothing changes it meanwhile.
    // A quit signal is caught from the first moment, and acted on once the
    // program can save.
    QuitRequests::catchSignals();
    DisplayLoss::catchBrokenPipes();
    QApplication::setApplicationName(kApplicationName);
    const QString preferences = platform::preferencesFolder();
    const QString runtimeFolder = platform::temporaryFolder();
    // A start that finds another instance's lock file most likely hands its
    // files over and ends: it reads nothing ahead. (What was read ahead
    // serves only while the files are unchanged, so a lock not yet ours is
    // no risk to the rows.)
    const bool othersLock = SingleInstance::lockFileExists(preferences, runtimeFolder);
    platform::AheadThread ahead;
    store::NoteListReadAhead noteList(QDir(preferences).filePath(store::kNoteIndexFileName),
                                      QDir(preferences).filePath(store::kNoteFolderName),
                                      platform::longDate(platform::currentDateTime().date()));
    SingleInstance::LockAhead lockAhead(preferences, runtimeFolder);
    platform::FontConfigurationWarmUp fonts;
    if (!preferences.isEmpty() && !othersLock)
        noteList.start();
    QApplication runtime(argc, argv);
    fonts.wait(); // done by now; the window's first font is looked for next
    if (frameworkStarted)
        frameworkStarted(runtime);
    setUpRuntime();
    return _Main();
}

void setUpRuntime()
{
    QApplication::setApplicationName(kApplicationName);
    QApplication::setApplicationVersion(app::ShortVersion());
    QApplication::setStyle(new platform::DesktopStyle);
    platform::installServices(std::make_unique<LoggedServices>());
}

int _Main()
{
    return _Main(QCoreApplication::arguments().mid(1));
}

int _Main(const QStringList &fileArguments)
{
    // One instance per user, settled before the main window is made or any
    // note is read. The paths are made absolute here, against this start's
    // own working folder.
    QString noFolder;
    const QString runtimeFolder = platform::temporaryFolder(&noFolder);
    SingleInstance instance(platform::preferencesFolder(), runtimeFolder);
    // The display going away ends the run as a logout does, from the first
    // moment anything is read from it (it was reached as the application
    // object was made, and nothing has read from it since): a message at
    // start-up included. Until this run holds the lock nothing is its own
    // to save or to remove, and while the main window is being made it is
    // not yet there to close: what start-up has not read is not written.
    bool running = false;
    DisplayLoss displayLoss([&instance, &running] {
        if (running)
            closeWithoutDisplay(instance);
    });
    // A quit signal ends the run at any moment from here on, a message's
    // included.
    QuitRequests quitRequests([&instance] { closeOnRequest(instance); });
    QStringList absolutePaths;
    for (const QString &path : fileArguments)
        absolutePaths << QFileInfo(path).absoluteFilePath();
    switch (instance.claim(absolutePaths)) {
    case SingleInstance::Outcome::Running:
        running = true;
        break;
    case SingleInstance::Outcome::HandedOver:
        return 0;
    case SingleInstance::Outcome::NoAnswer:
        platform::services().msgBox(kInstanceNotAnsweringMessage);
        return 1;
    case SingleInstance::Outcome::NoLock: {
        const QString message =
            instanceNoLockMessage(instance.lockPath(), instance.lockPath().isEmpty() ? noFolder : instance.refusal());
        platform::services().msgBox(message);
        return 1;
    }
    }
    // Undo folders that copies no longer running left behind go, before this
    // run's own is made.
    instance.sweepLeftovers();
    // The tool bar's pictures are decoded ahead while the main window is
    // made.
    bundleresources::runCache().prefetch();
    // Files handed over are opened only while the main window takes them:
    // once it has begun to close, a later start waits and opens its own.
    instance.setTakingFiles([] {
        const doc *w = platform::SharedWindow<doc>::existing();
        return w && !w->isClosed() && !QCoreApplication::closingDown();
    });
    // A cleaner that empties the runtime folder takes the open note's undo
    // levels with the lock: its undo begins again from its text as it is.
    QObject::connect(&instance, &SingleInstance::runtimeFolderKept, &instance, [] {
        if (doc *w = platform::SharedWindow<doc>::existing(); w && !w->isClosed())
            w->openNote().keepUndoHistory();
    });
    QObject::connect(&instance, &SingleInstance::filesHandedOver, &instance, [](const QStringList &paths) {
        if (doc *w = platform::SharedWindow<doc>::existing())
            bringForward(w);
        if (App())
            App()->openDocuments(paths);
    });

    // Every window shows the program's icon (given as the main window is
    // shown), and the desktop matches them to the program's entry (its name
    // and icon in the task bar and Alt+Tab).
    QGuiApplication::setDesktopFileName(kDesktopName);

    int code = 0;
    try {
        _Startup();
        // Later starts are listened for once the main window is up: the
        // socket's library is loaded then. Until then they keep trying.
        platform::afterFirstPaint(*mainWindow(), instance, [&instance] {
            instance.listen();
            // The window is up: start-up needs nothing more done ahead.
            if (platform::AheadThread *ahead = platform::AheadThread::current())
                ahead->stop();
        });
        // The application's Open runs once the event loop runs, and its
        // Close when the application quits.
        QTimer::singleShot(0, qApp, [] {
            if (App())
                App()->Event_Open();
        });
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &instance, [&instance] {
            instance.stopTakingFiles();
            if (App())
                App()->Event_Close();
        });
        if (!fileArguments.isEmpty())
            QTimer::singleShot(0, qApp, [paths = fileArguments] {
                if (App())
                    App()->openDocuments(paths);
            });
        code = quitRequests.exec();
    } catch (const std::exception &e) {
        qCritical("Tessaline stopped after an unexpected error: %s", e.what());
    } catch (...) {
        qCritical("Tessaline stopped after an unexpected error.");
    }
    releaseRunObjects();
    return code;
}

} // namespace shell
