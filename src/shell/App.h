// The application object: one per run, reached through App(). It hides the
// search-scope menu when the application opens, removes the undo files when
// it closes, imports files opened with the application, and carries the
// application-level menu commands.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QApplication;

namespace platform {
class MenuBarModel;
}

namespace shell {

class app : public QObject
{
    Q_OBJECT
public:
    app();

    // The application's short version text.
    static QString ShortVersion();
    platform::MenuBarModel *MenuBar() const { return m_menuBar; }
    void setMenuBar(platform::MenuBarModel *bar) { m_menuBar = bar; }

    // The application's events: opened, a file opened with it, closing.
    virtual void Event_OpenDocument(const QString &path);
    // Files opened with the application together (a later start's file
    // arguments): each as Event_OpenDocument, as one import the user can
    // follow and cancel.
    void openDocuments(const QStringList &paths);
    virtual void Event_Open();
    virtual void Event_Close();

    // Application-level menu commands, bound by item name at start-up.
    void _varnholtonline_Action();
    void _about_Action();
    void _helpreg_Action();
    void _prefm_Action();
    void _SetFavorite_Action();
    void _HelpSubmitAQuestion_Action();
    void _HelpUpdates_Action();
    void _favoriteColorsEditFavoriteColors_Action();

private:
    platform::MenuBarModel *m_menuBar = nullptr;
};

// The registered application object (nullptr until start-up makes it).
app *App();

// Shown when another copy of the program holds the lock but does not answer.
inline const QString kInstanceNotAnsweringMessage = QStringLiteral(
    "Tessaline is already running but does not answer. Nothing was opened or changed. "
    "Quit the running Tessaline (or end it if it does not respond) and try again.");

// Shown when the lock that keeps a second copy of the program off the same
// notes cannot be made; `lockPath` is where it was to be made (empty when
// no private folder could be had for it). `cause` is sentences saying why:
// for the lock file, the lock's refusal, which also says what to do about
// it; for the private folder, the folder's, which the advice to check the
// cache folder follows.
QString instanceNoLockMessage(const QString &lockPath, const QString &cause = {});

// main() as the program runs it: starts taking the instance lock, makes the
// framework's application object (calling `frameworkStarted` with it, when
// given), sets up the runtime and runs _Main. Returns the process exit code.
int runProgram(int &argc, char **argv, const std::function<void(QApplication &)> &frameworkStarted = {});
// What main() sets up on the framework before start-up: the application's
// name and version, the desktop style and the real system services.
void setUpRuntime();
// Start-up, from framework initialisation to the event loop and back out,
// with the command line's file arguments. Another copy of the program
// running for this user gets the file arguments instead, and this one leaves
// with 0 (or with 1 when that copy does not answer). Returns the process
// exit code.
int _Main();
int _Main(const QStringList &fileArguments);
// Makes the application object start-up registers (nullptr restores `app`).
void setAppFactoryForTesting(std::function<std::unique_ptr<app>()> factory);
// The start-up routines, in the order _Startup runs them.
void _Startup();
void _InitFileTypes();
void _NewAppInstance();
void _ApplicationAddMenuHandlers();
void _MakeDefaultView();
// Releases the objects that live for the whole run.
void releaseRunObjects();

} // namespace shell
