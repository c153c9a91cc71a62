// One instance per user, and quitting on a signal: the built program run in
// child processes on a private home, and the start-up routine run in this
// process beside them.
#include "editing/UndoFolder.h"
#include "mainwindow/note/EditorUndo.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/window/doc.h"
#include "interchange/ForkBuilder.h"
#include "platform/Folders.h"
#include "platform/MacFileInfo.h"
#include "platform/Network.h"
#include "platform/SharedWindow.h"
#include "shell/App.h"
#include "shell/DisplayLoss.h"
#include "shell/Menu.h"
#include "shell/SingleInstance.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "store/SettingsFile.h"
#include "store/XMLPreferences.h"
#include "support/MenuLookup.h"
#include "support/RecordingServices.h"
#include "support/StyleRuns.h"
#include "support/TestEnv.h"
#include "support/WelcomeReminder.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include "support/Eventually.h"
#include "support/MainWindowUi.h"

using mainwindow::window::doc;
using mainwindow::window::mainWindow;
using shell::App;
using shell::app;
using shell::Menu;

namespace {

const QString kProgram = QStringLiteral(TESSALINE_BINARY_DIR "/tessaline");

// A home of its own for programs started by a test; its runtime folder may
// be another home's.
struct Home
{
    QTemporaryDir dir{QDir::tempPath() + "/tessaline-home-XXXXXX"};
    QString sharedRuntime;
    QString config() const { return dir.path() + "/.config"; }
    QString runtime() const { return sharedRuntime.isEmpty() ? dir.path() + "/runtime" : sharedRuntime; }
    explicit Home(const QString &runtimeFolder = {})
        : sharedRuntime(runtimeFolder)
    {
        QDir().mkpath(config());
        QDir().mkpath(dir.path() + "/.local/share");
        QDir().mkdir(runtime());
        QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.path());
        env.insert("XDG_CONFIG_HOME", config());
        env.insert("XDG_DATA_HOME", dir.path() + "/.local/share");
        env.insert("XDG_CACHE_HOME", dir.path() + "/.cache");
        env.insert("XDG_RUNTIME_DIR", runtime());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }
    QString socketPath() const { return shell::SingleInstance(config(), runtime()).socketPath(); }
    QString lockPath() const { return shell::SingleInstance::lockPathFor(config(), runtime()); }
};

// The test process's own home, where shell::_Main in this process looks.
struct OwnHome
{
    static QProcessEnvironment environment() { return QProcessEnvironment::systemEnvironment(); }
    static QString socketPath()
    {
        return shell::SingleInstance(platform::preferencesFolder(), platform::temporaryFolder()).socketPath();
    }
    static QString lockPath()
    {
        return shell::SingleInstance::lockPathFor(platform::preferencesFolder(), platform::temporaryFolder());
    }
};

// Copies of the program started by a test; whatever still runs at the end
// is woken and killed.
class Programs
{
public:
    ~Programs()
    {
        for (auto &p : m_processes) {
            if (p->state() != QProcess::NotRunning) {
                ::kill(pid_t(p->processId()), SIGCONT);
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }
    // The program; `wrapper`, when given, is a command that runs it (the
    // program and its arguments follow the wrapper's own).
    QProcess &start(const QProcessEnvironment &env, const QStringList &args = {}, const QString &workingFolder = {},
                    const QStringList &wrapper = {})
    {
        auto &p = *m_processes.emplace_back(std::make_unique<QProcess>());
        p.setProcessEnvironment(env);
        if (!workingFolder.isEmpty())
            p.setWorkingDirectory(workingFolder);
        if (wrapper.isEmpty())
            p.start(kProgram, args);
        else
            p.start(wrapper.first(), wrapper.mid(1) + QStringList{kProgram} + args);
        EXPECT_TRUE(p.waitForStarted(10000));
        return p;
    }
    // Another program, e.g. one that takes a dead instance's process number.
    QProcess &startOther(const QString &program, const QStringList &args)
    {
        auto &p = *m_processes.emplace_back(std::make_unique<QProcess>());
        p.start(program, args);
        EXPECT_TRUE(p.waitForStarted(10000));
        return p;
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// Waits until the running instance listens for later starts (by then it
// also answers quit signals).
bool waitUntilListening(const QString &socketPath, QProcess &first)
{
    const bool listening = QTest::qWaitFor([&] { return QFileInfo::exists(socketPath); }, 15000);
    EXPECT_TRUE(listening) << first.readAllStandardError().toStdString();
    return listening;
}

// Runs a second start to its end; its exit code, -1 when it did not end in time.
int runToEnd(QProcess &p, int ms = 15000)
{
    if (p.state() != QProcess::NotRunning && !p.waitForFinished(ms))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Every file under a folder with its bytes.
std::map<QString, QByteArray> snapshot(const QString &folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path] = testenv::readFile(path);
    }
    return files;
}

// Records the files start-up and later starts hand to the application.
class RecordingApp : public app
{
public:
    static inline QStringList opened;
    void Event_OpenDocument(const QString &path) override { opened << path; }
};

} // namespace

TEST(SingleInstance, ASecondStartLeavesWithZeroAndTheFirstKeepsRunning)
{
    Home home;
    Programs programs;
    QProcess &first = programs.start(home.environment());
    ASSERT_TRUE(waitUntilListening(home.socketPath(), first));
    const QString lock = testenv::readFile(home.lockPath());

    QElapsedTimer clock;
    clock.start();
    QProcess &second = programs.start(home.environment(), {"note.txt"});
    EXPECT_EQ(runToEnd(second), 0) << second.readAllStandardError().toStdString();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(testenv::readFile(home.lockPath()), lock); // still the first's lock
}

TEST(SingleInstance, FilesOfALaterStartReachTheRunningInstance)
{
    RecordingApp::opened.clear();
    shell::setAppFactoryForTesting([] { return std::make_unique<RecordingApp>(); });
    Programs programs;
    QTemporaryDir elsewhere;
    QDir(elsewhere.path()).mkdir("sub");
    int secondCode = -2;
    bool cameForward = false;
    QTimer::singleShot(0, [&] {
        doc *w = mainWindow();
        w->showMinimized();
        // The later start runs in a folder of its own: a relative path is
        // taken against that folder.
        QProcess &second = programs.start(OwnHome::environment(), {"sub/note.txt", "/abs/other.rtf"},
                                          elsewhere.path());
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return second.state() == QProcess::NotRunning && RecordingApp::opened.size() >= 3; }, 15000));
        secondCode = runToEnd(second, 0);
        cameForward = !w->isMinimized() && w->isVisible();
        testenv::chooseMenuItem(Menu(), "FileQuit");
    });
    const int code = shell::_Main({"first.txt"});
    shell::setAppFactoryForTesting(nullptr);

    EXPECT_EQ(code, 0);
    EXPECT_EQ(secondCode, 0);
    EXPECT_TRUE(cameForward);
    EXPECT_EQ(RecordingApp::opened,
              (QStringList{"first.txt", elsewhere.path() + "/sub/note.txt", "/abs/other.rtf"}));
    // The lock and the socket went with the instance.
    EXPECT_FALSE(QFileInfo::exists(OwnHome::lockPath()));
    EXPECT_FALSE(QFileInfo::exists(OwnHome::socketPath()));
}

TEST(SingleInstance, AnInstanceThatDoesNotAnswerGetsAMessageAndNothingIsTouched)
{
    Programs programs;
    QProcess &first = programs.start(OwnHome::environment());
    ASSERT_TRUE(waitUntilListening(OwnHome::socketPath(), first));
    ::kill(pid_t(first.processId()), SIGSTOP);
    const auto before = snapshot(testenv::home());
    RecordingServices::get().messages.clear();

    QElapsedTimer clock;
    clock.start();
    const int code = shell::_Main({"note.txt"});
    const qint64 waited = clock.elapsed();

    EXPECT_EQ(code, 1);
    EXPECT_GE(waited, shell::SingleInstance::kAnswerTime.count() - 100);
    EXPECT_LT(waited, shell::SingleInstance::kAnswerTime.count() + 3000);
    EXPECT_EQ(RecordingServices::get().messages, QStringList{shell::kInstanceNotAnsweringMessage});
    EXPECT_EQ(platform::SharedWindow<doc>::existing(), nullptr);
    EXPECT_EQ(App(), nullptr);
    EXPECT_EQ(snapshot(testenv::home()), before);

    // Woken again, the first instance was never disturbed.
    ::kill(pid_t(first.processId()), SIGCONT);
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST(SingleInstance, ALockLeftBehindIsTakenOver)
{
    struct Case
    {
        const char *name;
        // Leaves a lock behind in the home; may start helper processes.
        std::function<void(Home &, Programs &)> leave;
    } cases[] = {
        {"an instance that was killed",
         [](Home &home, Programs &programs) {
             QProcess &killed = programs.start(home.environment());
             ASSERT_TRUE(waitUntilListening(home.socketPath(), killed));
             killed.kill();
             killed.waitForFinished(5000);
             ASSERT_TRUE(QFileInfo::exists(home.lockPath()));
             ASSERT_TRUE(QFileInfo::exists(home.socketPath()));
         }},
        {"its process number now used by another program",
         [](Home &home, Programs &programs) {
             QProcess &other = programs.startOther("sleep", {"60"});
             testenv::writeFile(home.lockPath(), QByteArray::number(other.processId()) + "\n" +
                                                     QFile::encodeName(kProgram) + "\n" +
                                                     QSysInfo::machineHostName().toUtf8() + "\n");
         }},
        {"a lock file left empty by an interrupted write",
         [](Home &home, Programs &) {
             testenv::writeFile(home.lockPath(), "");
             QFile f(home.lockPath());
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        Programs programs;
        c.leave(home, programs);
        QProcess &next = programs.start(home.environment());
        // The new start became the running instance: it holds the lock and a
        // later start hands over to it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return testenv::readFile(home.lockPath()).startsWith(QByteArray::number(next.processId()) + "\n"); },
            15000))
            << next.readAllStandardError().toStdString();
        ASSERT_TRUE(waitUntilListening(home.socketPath(), next));
        QProcess &later = programs.start(home.environment());
        EXPECT_EQ(runToEnd(later), 0);
        EXPECT_EQ(next.state(), QProcess::Running);
    }
}

// The lock taken ahead of the claim, on a thread of its own, while the
// framework starts.
namespace {

using Outcome = shell::SingleInstance::Outcome;

// Whether the lock at `path` is free for another taker (who then lets it go).
bool lockIsFree(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// Waits until the attempt has made the lock file: a claim that did not take
// the attempt's result would now find the lock held.
bool attemptMadeTheLock(const QString &path)
{
    return QTest::qWaitFor([&] { return QFileInfo::exists(path); }, 10000);
}

} // namespace

TEST(SingleInstance, ALockTakenAheadIsTheClaimsAndIsTakenOnce)
{
    Home home;
    shell::SingleInstance::LockAhead ahead(home.config(), home.runtime());
    ASSERT_TRUE(attemptMadeTheLock(home.lockPath()));
    {
        shell::SingleInstance instance(home.config(), home.runtime());
        ASSERT_EQ(instance.claim({}), Outcome::Running);
        EXPECT_FALSE(lockIsFree(home.lockPath()));
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
        EXPECT_TRUE(testenv::readFile(home.lockPath()).startsWith(pid + "\n"));
    }
    // Let go with the instance. Another holder takes it now; the attempt is
    // spent, so a later claim finds the lock held.
    EXPECT_FALSE(QFileInfo::exists(home.lockPath()));
    QLockFile holder(home.lockPath());
    holder.setStaleLockTime(0);
    ASSERT_TRUE(holder.tryLock(0));
    shell::SingleInstance later(home.config(), home.runtime());
    EXPECT_EQ(later.claim({}, std::chrono::milliseconds(300)), Outcome::NoAnswer);
}

TEST(SingleInstance, WithTheLockHeldAClaimWithAnAttemptGoesOnAsWithout)
{
    struct Case
    {
        const char *name;
        bool programRuns; // else a lock file held in this process, with no one listening
        std::chrono::milliseconds answerTime;
        Outcome expected;
    } cases[] = {
        {"a running instance takes the files", true, shell::SingleInstance::kAnswerTime, Outcome::HandedOver},
        {"a holder that never answers", false, std::chrono::milliseconds(300), Outcome::NoAnswer},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        Programs programs;
        QLockFile holder(home.lockPath());
        if (c.programRuns) {
            ASSERT_TRUE(waitUntilListening(home.socketPath(), programs.start(home.environment())));
        } else {
            holder.setStaleLockTime(0);
            ASSERT_TRUE(holder.tryLock(0));
        }
        const QByteArray lock = testenv::readFile(home.lockPath());

        shell::SingleInstance::LockAhead ahead(home.config(), home.runtime());
        shell::SingleInstance instance(home.config(), home.runtime());
        EXPECT_EQ(instance.claim({}, c.answerTime), c.expected);
        EXPECT_EQ(testenv::readFile(home.lockPath()), lock);
    }
}

TEST(SingleInstance, AnAttemptForAnotherFolderIsNotTaken)
{
    Home aimed, claimed;
    shell::SingleInstance::LockAhead ahead(aimed.config(), aimed.runtime());
    ASSERT_TRUE(attemptMadeTheLock(aimed.lockPath()));
    shell::SingleInstance instance(claimed.config(), claimed.runtime());
    ASSERT_EQ(instance.claim({}), Outcome::Running);
    EXPECT_FALSE(lockIsFree(claimed.lockPath()));
    // Nor is the other folder's lock kept.
    EXPECT_TRUE(lockIsFree(aimed.lockPath()));
}

// Hand-overs as bytes on the running instance's socket: one that is not ours
// is dropped unanswered, one that arrives in pieces is taken whole.
TEST(SingleInstance, TheRunningInstanceTakesOnlyWholeHandOversOfItsOwn)
{
    Home home;
    shell::SingleInstance instance(home.config(), home.runtime());
    ASSERT_EQ(instance.claim({}), Outcome::Running);
    ASSERT_TRUE(instance.listen());
    QList<QStringList> handed;
    QObject::connect(&instance, &shell::SingleInstance::filesHandedOver,
                     [&](const QStringList &paths) { handed << paths; });

    auto header = [](const char *tag, quint32 size) {
        QByteArray h(tag, 8);
        h.resize(12);
        qToBigEndian(size, h.data() + 8);
        return h;
    };
    const QByteArray paths("/a b.txt\0sub/\xc3\xa9.rtf\0", 20);
    const struct
    {
        const char *name;
        QList<QByteArray> pieces;
        bool hangUp; // the sender goes before the answer
        QByteArray answer;
        QList<QStringList> handed;
    } cases[] = {
        {"another tag", {header("TSLNSAVE", 0)}, false, "", {}},
        {"a size beyond any list of files", {header("TSLNOPEN", 4 * 1024 * 1024 + 1)}, false, "", {}},
        {"the sender goes halfway", {header("TSLNOPEN", 10), "abc"}, true, "", {}},
        {"in pieces", {"TSL", header("TSLNOPEN", quint32(paths.size())).mid(3), paths.left(5), paths.mid(5)}, false,
         "OK", {{"/a b.txt", QString::fromUtf8("sub/\xc3\xa9.rtf")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        handed.clear();
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(instance.socketPath());
        std::copy(path.cbegin(), path.cend(), address.sun_path);
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        for (const QByteArray &piece : c.pieces) {
            ASSERT_EQ(::send(fd, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL), piece.size());
            QCoreApplication::processEvents(); // the instance reads what has come so far
        }
        QByteArray answer;
        if (!c.hangUp) {
            // Read until the instance closes the connection.
            EXPECT_EVENTUALLY_WITHIN([&] {
                char buffer[16];
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n > 0)
                    answer.append(buffer, n);
                return n == 0;
            }(), 5000);
        }
        ::close(fd);
        EXPECT_EQ(answer, c.answer);
        QCoreApplication::processEvents(); // the hand-over reaches the application from the event loop
        EXPECT_EQ(handed, c.handed);
    }
}

// The running instance listens only once its window is up: a later start
// that comes before then keeps trying, and hands over once it listens.
TEST(SingleInstance, ALaterStartBeforeTheRunningInstanceListensHandsOverOnceItDoes)
{
    Home home;
    shell::SingleInstance instance(home.config(), home.runtime());
    ASSERT_EQ(instance.claim({}), Outcome::Running);
    QStringList handed;
    QObject::connect(&instance, &shell::SingleInstance::filesHandedOver,
                     [&](const QStringList &paths) { handed = paths; });

    std::atomic<bool> done = false;
    Outcome outcome = Outcome::Running;
    QElapsedTimer clock;
    clock.start();
    std::thread later([&] {
        shell::SingleInstance second(home.config(), home.runtime());
        outcome = second.claim({"/a.txt"});
        done = true;
    });
    QTimer::singleShot(500, &instance, [&] { ASSERT_TRUE(instance.listen()); });
    const bool ended = QTest::qWaitFor([&] { return done && !handed.isEmpty(); }, 10000);
    later.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(outcome, Outcome::HandedOver);
    EXPECT_EQ(handed, QStringList{"/a.txt"});
    EXPECT_LT(clock.elapsed(), shell::SingleInstance::kAnswerTime.count());
}

// Without the network module the running instance does without the
// hand-over, and a later start finds no answer (and leaves, as it does when
// the running instance does not answer).
TEST(SingleInstance, WithoutTheNetworkModuleALaterStartFindsNoAnswer)
{
    QTemporaryDir dir;
    platform::setNetworkModuleForTesting(dir.filePath("missing.so"));
    Home home;
    shell::SingleInstance instance(home.config(), home.runtime());
    ASSERT_EQ(instance.claim({}), Outcome::Running);
    EXPECT_FALSE(instance.listen());
    EXPECT_FALSE(QFileInfo::exists(instance.socketPath()));
    shell::SingleInstance later(home.config(), home.runtime());
    EXPECT_EQ(later.claim({"/a.txt"}, std::chrono::milliseconds(1000)), Outcome::NoAnswer);
    platform::setNetworkModuleForTesting({});
}

// Where the lock, the socket and the undo folder live, and what neighbours
// can do to them.
namespace {

// A hand-over of `paths` as a later start sends it.
QByteArray handOverMessage(const QStringList &paths)
{
    QByteArray payload;
    for (const QString &path : paths)
        payload += path.toUtf8() + '\0';
    QByteArray message("TSLNOPEN");
    message.resize(12);
    qToBigEndian(quint32(payload.size()), message.data() + 8);
    return message + payload;
}

// Hands `paths` over to the instance listening at `socketPath` through the
// event loop; what came back before the connection closed.
QByteArray handOver(const QString &socketPath, const QStringList &paths)
{
    QLocalSocket client;
    client.connectToServer(socketPath);
    if (!client.waitForConnected(1000))
        return {};
    client.write(handOverMessage(paths));
    QByteArray answer;
    const bool closed = QTest::qWaitFor(
        [&] {
            answer += client.readAll();
            return client.state() == QLocalSocket::UnconnectedState;
        },
        10000);
    return closed ? answer + client.readAll() : QByteArray("(not closed) ") + answer;
}

// Unix sockets this process has open.
int openSockets()
{
    int n = 0;
    for (const QString &name : QDir("/proc/self/fd").entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray path = QFile::encodeName("/proc/self/fd/" + name);
        if (::readlink(path.constData(), target, sizeof target - 1) > 0 && std::strncmp(target, "socket:", 7) == 0)
            ++n;
    }
    return n;
}

// The folders in `runtime` holding an undo level "0".
QStringList undoFolders(const QString &runtime)
{
    QStringList folders;
    for (const QString &name : QDir(runtime).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo::exists(runtime + "/" + name + "/0"))
            folders << name;
    return folders;
}

// Sets environment variables for this process, and restores them on leaving.
class ScopedEnvironment
{
public:
    // A null value unsets the variable.
    void set(const char *name, const QByteArray &value)
    {
        m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second.isNull())
                qunsetenv(it->first.constData());
            else
                qputenv(it->first.constData(), it->second);
        }
    }

private:
    std::vector<std::pair<QByteArray, QByteArray>> m_saved;
};

// The private folder the program picks in `env`.
QString privateFolderIn(const QProcessEnvironment &env)
{
    ScopedEnvironment scope;
    for (const char *name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "TMPDIR", "HOME"})
        scope.set(name, env.contains(name) ? env.value(name).toLocal8Bit() : QByteArray());
    return platform::temporaryFolder();
}

} // namespace

// Silent clients neither hold the running instance nor cost it more than
// eight connections: the instance serves eight at once and closes each when
// its time is up, those waiting in the queue are served in turn, and a
// hand-over is answered afterwards.
TEST(SingleInstance, SilentConnectionsAreServedEightAtATimeAndClosed)
{
    Home home;
    shell::SingleInstance instance(home.config(), home.runtime());
    ASSERT_EQ(instance.claim({}), Outcome::Running);
    ASSERT_TRUE(instance.listen());
    const int before = openSockets();
    constexpr int kClients = 12;
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (int i = 0; i < kClients; ++i) {
        QLocalSocket &client = *clients.emplace_back(std::make_unique<QLocalSocket>());
        client.connectToServer(instance.socketPath());
        ASSERT_TRUE(client.waitForConnected(1000)) << i;
    }
    auto closed = [&] {
        return int(std::count_if(clients.begin(), clients.end(),
                                 [](const auto &c) { return c->state() == QLocalSocket::UnconnectedState; }));
    };
    // The instance's ends of the connections it took (a closed client has
    // let go of its own end).
    auto served = [&] { return openSockets() - before - (kClients - closed()); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return served() >= platform::LocalServer::kMostConnections; }, 5000));
    int most = 0;
    const bool allClosed = QTest::qWaitFor(
        [&] {
            most = std::max(most, served());
            return closed() == kClients;
        },
        int(3 * platform::LocalServer::kRequestTime.count()));
    EXPECT_TRUE(allClosed) << closed() << " of " << kClients << " closed";
    EXPECT_EQ(most, platform::LocalServer::kMostConnections);
    for (const auto &client : clients)
        EXPECT_EQ(client->readAll(), QByteArray());
    EXPECT_TRUE(QTest::qWaitFor([&] { return served() == 0; }, 5000)) << served();

    QStringList handed;
    QObject::connect(&instance, &shell::SingleInstance::filesHandedOver,
                     [&](const QStringList &paths) { handed = paths; });
    EXPECT_EQ(handOver(instance.socketPath(), {"/a.txt"}), "OK");
    EXPECT_TRUE(QTest::qWaitFor([&] { return handed == QStringList{"/a.txt"}; }, 5000));
}

// A connection that comes while the instance has no descriptor left waits
// until it has one again, and the instance listens on.
TEST(SingleInstance, TheInstanceListensOnAfterRunningOutOfDescriptors)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers check memory through a pipe of their own: with no
    // descriptor left they take every object for a bad one.
    GTEST_SKIP() << "the sanitizers need free descriptors for their own checks";
#endif
    Home home;
    shell::SingleInstance instance(home.config(), home.runtime());
    ASSERT_EQ(instance.claim({}), Outcome::Running);
    ASSERT_TRUE(instance.listen());
    QList<QStringList> handed;
    QObject::connect(&instance, &shell::SingleInstance::filesHandedOver,
                     [&](const QStringList &paths) { handed << paths; });

    // The client's socket is made while descriptors are left.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    int lowestFree = 0;
    while (::fcntl(lowestFree, F_GETFD) != -1)
        ++lowestFree;
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit exhausted = saved;
    exhausted.rlim_cur = rlim_t(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &exhausted), 0);

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(instance.socketPath());
    std::copy(path.cbegin(), path.cend(), address.sun_path);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    const QByteArray message = handOverMessage({"/waited.txt"});
    const bool sent = connected && ::send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL) == message.size();
    // The instance tries to take the connection, and cannot.
    QTest::qWait(500);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(connected);
    ASSERT_TRUE(sent);

    QByteArray answer;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            char buffer[16];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                answer.append(buffer, n);
            return n == 0 || (n < 0 && errno != EAGAIN);
        },
        5000));
    ::close(fd);
    EXPECT_EQ(answer, "OK");
    EXPECT_EQ(handOver(instance.socketPath(), {"/later.txt"}), "OK");
    EXPECT_TRUE(QTest::qWaitFor([&] { return handed.size() == 2; }, 5000));
    EXPECT_EQ(handed, (QList<QStringList>{{"/waited.txt"}, {"/later.txt"}}));
}

// The lock is the private runtime folder's: with the config folder read-only
// when the program starts (bound read-only even for root, in a mount
// namespace of the program's own), a later start still hands over to it.
TEST(SingleInstance, WithTheConfigFolderReadOnlyALaterStartHandsOver)
{
    if (QProcess::execute("unshare", {"-m", "--propagation", "private", "true"}) != 0)
        GTEST_SKIP() << "no mount namespace to be had here, so no folder that is read-only for root";
    Home home;
    const QStringList readOnlyConfig = {
        "unshare", "-m", "--propagation", "private", "sh", "-c",
        R"(mount --bind -o ro "$1" "$1" && shift && exec "$@")", "sh", home.config()};
    Programs programs;
    QProcess &first = programs.start(home.environment(), {}, {}, readOnlyConfig);
    ASSERT_TRUE(waitUntilListening(home.socketPath(), first));
    QProcess &second = programs.start(home.environment(), {}, {}, readOnlyConfig);
    EXPECT_EQ(runToEnd(second), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(QDir(home.config()).isEmpty());
}

// Without a runtime folder, a folder someone else made in the shared
// temporary folder does not stand between a later start and the running
// instance.
TEST(SingleInstance, AFolderAnotherUserMadeDoesNotKeepALaterStartFromHandingOver)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a folder that belongs to another user needs root";
    Home home;
    const QString shared = home.dir.path() + "/shared-tmp";
    const QString squatted = shared + "/tessaline-" + QString::number(::geteuid());
    QDir().mkpath(squatted);
    ::chmod(QFile::encodeName(shared).constData(), 01777);
    ::chmod(QFile::encodeName(squatted).constData(), 0700);
    ASSERT_EQ(::chown(QFile::encodeName(squatted).constData(), 65534, 65534), 0);
    QProcessEnvironment env = home.environment();
    env.remove("XDG_RUNTIME_DIR");
    env.insert("TMPDIR", shared);
    const QString socket = shell::SingleInstance(home.config(), privateFolderIn(env)).socketPath();

    Programs programs;
    QProcess &first = programs.start(env);
    ASSERT_TRUE(waitUntilListening(socket, first));
    QProcess &second = programs.start(env, {"note.txt"});
    EXPECT_EQ(runToEnd(second), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(QDir(squatted).isEmpty());
}

// With no lock to be had anywhere, nothing keeps a second copy off the notes:
// the start says so and opens nothing.
TEST(SingleInstance, WithoutALockTheStartSaysSoAndOpensNothing)
{
    ScopedEnvironment scope;
    scope.set("XDG_RUNTIME_DIR", QByteArray());
    // A cache "folder" that is a file: no private folder can be made in it.
    testenv::writeFile(testenv::home() + "/not-a-folder", "");
    scope.set("XDG_CACHE_HOME", (testenv::home() + "/not-a-folder/cache").toLocal8Bit());
    const auto before = snapshot(testenv::home());
    RecordingServices::get().messages.clear();
    // Should a window open after all, the run ends instead of waiting.
    QObject guard;
    QTimer::singleShot(0, &guard, [] { QCoreApplication::exit(2); });

    EXPECT_EQ(shell::_Main({"note.txt"}), 1);
    EXPECT_EQ(RecordingServices::get().messages,
              QStringList{shell::instanceNoLockMessage(
                  {}, "The cache folder \"" + testenv::home() + "/not-a-folder/cache\" could not be made.")});
    EXPECT_EQ(platform::SharedWindow<doc>::existing(), nullptr);
    EXPECT_EQ(App(), nullptr);
    EXPECT_EQ(snapshot(testenv::home()), before);
}

// Copies kept apart by their config folders but sharing a runtime folder
// keep an undo folder each: quitting removes only the quitting copy's, and a
// start removes those of copies no longer running, never a running one's.
TEST(SingleInstance, CopiesWithTheirOwnConfigFoldersKeepTheirOwnUndoFolders)
{
    Home a;
    Home b(a.runtime()), c(a.runtime());
    const QString runtime = a.runtime();
    Programs programs;
    QProcess &first = programs.start(a.environment());
    ASSERT_TRUE(waitUntilListening(a.socketPath(), first));
    ASSERT_TRUE(QTest::qWaitFor([&] { return undoFolders(runtime).size() == 1; }, 10000));
    const QString aFolder = undoFolders(runtime).constFirst();

    QProcess &second = programs.start(b.environment());
    ASSERT_TRUE(waitUntilListening(b.socketPath(), second));
    ASSERT_TRUE(QTest::qWaitFor([&] { return undoFolders(runtime).size() == 2; }, 10000))
        << "one undo folder for two copies: " << undoFolders(runtime).join(' ').toStdString();
    QStringList both = undoFolders(runtime);
    both.removeOne(aFolder);
    ASSERT_EQ(both.size(), 1);
    const QString bFolder = both.constFirst();

    // The second copy dies without quitting; a third start sweeps its undo
    // folder, and leaves the running first copy's.
    second.kill();
    second.waitForFinished(5000);
    ASSERT_TRUE(QFileInfo::exists(runtime + "/" + bFolder + "/0"));
    QProcess &third = programs.start(c.environment());
    ASSERT_TRUE(waitUntilListening(c.socketPath(), third));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !QFileInfo::exists(runtime + "/" + bFolder) && undoFolders(runtime).size() == 2; }, 10000));
    EXPECT_TRUE(undoFolders(runtime).contains(aFolder));

    // The first copy quits: its folder goes, the third's stays.
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(15000));
    const QStringList left = undoFolders(runtime);
    EXPECT_EQ(left.size(), 1);
    EXPECT_FALSE(left.contains(aFolder));
    EXPECT_FALSE(QFileInfo::exists(runtime + "/" + aFolder));
}

// A signal quits as Quit does: the open note's text, the note index and the
// settings are saved, and the program leaves with 0.
TEST(QuitRequests, EachQuitSignalSavesTheOpenNoteAndQuits)
{
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        QDir(platform::preferencesFolder()).removeRecursively();
        const QByteArray typed = "typed just before the signal " + QByteArray::number(sig);
        // As the program starts from a desktop; a shell may have started this
        // test with SIGINT ignored, and an ignored signal stays ignored.
        std::signal(sig, SIG_DFL);
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [] {
            ADD_FAILURE() << "the signal did not end the run";
            QCoreApplication::exit(2);
        });
        giveUp.start(15000);
        QTimer::singleShot(0, [&] {
            ui(mainWindow()).Field1->setPlainText(QString::fromUtf8(typed));
            ::raise(sig);
            ::raise(sig); // a second request finds the close done
        });
        EXPECT_EQ(shell::_Main({}), 0);
        EXPECT_TRUE(testenv::readFile(store::noteBodyPath("1")).contains(typed));
        EXPECT_TRUE(QFileInfo::exists(testenv::prefsPath(store::kNoteIndexFileName)));
        EXPECT_TRUE(QFileInfo::exists(testenv::prefsPath(store::kSettingsFileName)));
    }
}

TEST(QuitRequests, TheProgramSavesAndLeavesWithZeroOnSIGTERM)
{
    Home home;
    Programs programs;
    QProcess &program = programs.start(home.environment());
    ASSERT_TRUE(waitUntilListening(home.socketPath(), program));
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(home.config() + "/" + store::kNoteIndexFileName));
    EXPECT_TRUE(QFileInfo::exists(home.config() + "/" + store::kSettingsFileName));
    EXPECT_FALSE(QFileInfo::exists(home.lockPath()));
    EXPECT_FALSE(QFileInfo::exists(home.socketPath()));
}

namespace {

// A private X server (Xvfb) on a display number it picks itself; whatever
// is left of it goes at the end.
class PrivateDisplay
{
public:
    PrivateDisplay()
    {
        m_server.start(QStandardPaths::findExecutable("Xvfb"),
                       {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
        QByteArray said;
        if (m_server.waitForStarted(10000)
            && QTest::qWaitFor([&] { return (said += m_server.readAllStandardOutput()).contains('\n'); }, 15000))
            m_number = said.trimmed();
    }
    ~PrivateDisplay()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
        // A server that was killed leaves its lock and socket: they go
        // unless another server has taken the number since.
        const QString lock = "/tmp/.X" + QString::fromLatin1(m_number) + "-lock";
        if (!m_number.isEmpty() && testenv::readFile(lock).trimmed() == QByteArray::number(m_pid)) {
            QFile::remove("/tmp/.X11-unix/X" + QString::fromLatin1(m_number));
            QFile::remove(lock);
        }
    }
    bool started() { return !m_number.isEmpty() && (m_pid = m_server.processId()) > 0; }
    QString name() const { return ":" + QString::fromLatin1(m_number); }
    void end(int sig)
    {
        ::kill(pid_t(m_pid), sig);
        m_server.waitForFinished(10000);
    }
    // xdotool's output for `args` on this display; fails the test when it fails.
    QByteArray xdotool(const QStringList &args) const
    {
        QProcess x;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", name());
        x.setProcessEnvironment(env);
        x.start("xdotool", args);
        EXPECT_TRUE(x.waitForFinished(10000) && x.exitCode() == 0) << args.join(' ').toStdString();
        return x.readAllStandardOutput();
    }
    // How many of the program's windows are on the screen.
    int shownWindows() const
    {
        QProcess x;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", name());
        x.setProcessEnvironment(env);
        x.start("xdotool", {"search", "--onlyvisible", "--class", "tessaline"});
        x.waitForFinished(10000);
        const QByteArray ids = x.readAllStandardOutput().trimmed();
        return ids.isEmpty() ? 0 : int(ids.count('\n')) + 1;
    }

private:
    QProcess m_server;
    QByteArray m_number;
    qint64 m_pid = 0;
};

// A settings file in `home` that keeps the welcome reminder from showing.
void writeSettingsWithoutReminder(const Home &home)
{
    store::XMLPreferences p;
    p.InitPrefFile(store::kSettingsFileName);
    p.SetPrefInteger(QStringLiteral("versionnumberlastused"), store::kBuildNumber);
    p.SetPrefBoolean(QStringLiteral("DoNotShowReminder"), true);
    ASSERT_TRUE(p.WritePrefFile());
    const QString written = testenv::prefsPath(store::kSettingsFileName);
    ASSERT_TRUE(QFile::copy(written, home.config() + "/" + store::kSettingsFileName));
    QFile::remove(written);
}

// The environment of the program started on `display` in `home`.
QProcessEnvironment onDisplay(const Home &home, const PrivateDisplay &display)
{
    QProcessEnvironment env = home.environment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", display.name());
    // Under AddressSanitizer: libxkbcommon-x11 hands strndup the length
    // of a name in the X server's reply, which is not NUL-terminated, and
    // the sanitizer's strndup then stops the program as it connects.
    if (const QString asan = env.value("ASAN_OPTIONS"); !asan.isEmpty())
        env.insert("ASAN_OPTIONS", asan + ":intercept_strndup=0");
    return env;
}

// What is left in a runtime folder.
QStringList leftIn(const QString &runtime)
{
    return QDir(runtime).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// The display going away (its server ended, crashed or was killed) ends the
// run as a logout does: the typing not yet saved reaches the note's file,
// the note index is written, the lock, the socket and the undo levels go,
// and the program leaves with its own status and one line saying why.
TEST(DisplayLoss, TheOpenNotesTypingIsSavedAndTheRunEndsWithItsOwnStatus)
{
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "needs Xvfb and xdotool (the packages xvfb and xdotool)";
    for (int sig : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(sig);
        Home home;
        // No welcome reminder in front of the main window.
        ASSERT_NO_FATAL_FAILURE(writeSettingsWithoutReminder(home));
        PrivateDisplay display;
        ASSERT_TRUE(display.started()) << "Xvfb did not start";
        Programs programs;
        QProcess &program = programs.start(onDisplay(home, display));
        ASSERT_TRUE(waitUntilListening(home.socketPath(), program));

        // A click into the editor of the first note, and typing there.
        const QByteArray window = display.xdotool({"search", "--onlyvisible", "--name", "^Tessaline$"}).trimmed();
        ASSERT_FALSE(window.isEmpty());
        display.xdotool({"windowfocus", "--sync", window});
        display.xdotool({"mousemove", "--window", window, "450", "250", "click", "1"});
        const QByteArray typed = "typed as the display went " + QByteArray::number(sig);
        display.xdotool({"type", "--delay", "5", typed});
        // The Edit menu opened and closed by keys: once its window came and
        // went, the program has taken every key typed before.
        display.xdotool({"key", "alt+e"});
        EXPECT_EVENTUALLY(display.shownWindows() == 2);
        display.xdotool({"key", "Escape"});
        EXPECT_EVENTUALLY(display.shownWindows() == 1);
        display.end(sig);

        ASSERT_TRUE(program.waitForFinished(15000)) << "still running";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), shell::kDisplayLostStatus);
        QList<QByteArray> lines = program.readAllStandardError().split('\n');
        lines.removeAll(QByteArray());
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.front().contains("display")) << lines.front().toStdString();
        const QString notes = home.config() + "/" + store::kNoteFolderName;
        EXPECT_TRUE(testenv::readFile(notes + "/1").contains(typed));
        // The index was written as the run ended: it keeps the caret where
        // the typing left it.
        const auto index =
            store::readNoteIndexText(testenv::readFile(home.config() + "/" + store::kNoteIndexFileName), "today");
        ASSERT_TRUE(index && index->rows.size() == 1);
        EXPECT_EQ(index->rows.front().caret(), QString::number(typed.size()));
        const QStringList left = leftIn(home.runtime());
        EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    }
}

// The display going away while start-up still shows a message (here that
// the note index is damaged) ends the run the same way: the one line, its
// own status, the lock gone and the runtime folder left empty. Nothing
// start-up had not read yet is written: the index and the notes stay as
// they were, byte for byte, beside the damaged index's kept copy.
TEST(DisplayLoss, DuringAStartUpMessageTheRunEndsWithItsOwnStatusAndWritesNothing)
{
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "needs Xvfb and xdotool (the packages xvfb and xdotool)";
    const QByteArray damaged(
        "<?xml version=\"1.0\"?><plist><dict><key>NumberOfNotes</key><integer>2</integer><key>NoteNa");
    for (int sig : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(sig);
        Home home;
        ASSERT_NO_FATAL_FAILURE(writeSettingsWithoutReminder(home));
        const QString notes = home.config() + "/" + store::kNoteFolderName;
        const QString index = home.config() + "/" + store::kNoteIndexFileName;
        testenv::writeFile(notes + "/1", store::encodeNoteBody({testenv::styleRun("first note")}));
        testenv::writeFile(notes + "/2", store::encodeNoteBody({testenv::styleRun("second note")}));
        testenv::writeFile(index, damaged);
        const auto before = snapshot(home.config());

        PrivateDisplay display;
        ASSERT_TRUE(display.started()) << "Xvfb did not start";
        Programs programs;
        QProcess &program = programs.start(onDisplay(home, display));
        // The message is up: the only window shown, the main window not made
        // yet; the lock is the run's.
        EXPECT_EVENTUALLY(display.shownWindows() == 1);
        ASSERT_TRUE(QFileInfo::exists(home.lockPath()));
        display.end(sig);

        ASSERT_TRUE(program.waitForFinished(15000)) << "still running";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), shell::kDisplayLostStatus);
        // The message as the session's log keeps it, then the one line; no
        // word of the framework's own about the broken connection.
        const QByteArray said = program.readAllStandardError().trimmed();
        const qsizetype lastLine = said.lastIndexOf('\n') + 1;
        EXPECT_TRUE(said.startsWith("Tessaline: ")) << said.toStdString();
        EXPECT_FALSE(said.left(lastLine).contains("display")) << said.toStdString();
        EXPECT_FALSE(said.contains("X11")) << said.toStdString();
        EXPECT_TRUE(said.mid(lastLine).contains("display")) << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(home.lockPath()));
        const QStringList left = leftIn(home.runtime());
        EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
        // Every file as it was; anything new is the damaged index's copy.
        const auto after = snapshot(home.config());
        for (const auto &[path, bytes] : before) {
            ASSERT_TRUE(after.count(path)) << path.toStdString();
            EXPECT_EQ(after.at(path), bytes) << path.toStdString();
        }
        for (const auto &[path, bytes] : after) {
            if (before.count(path))
                continue;
            EXPECT_TRUE(path.startsWith(index + ".damaged")) << path.toStdString();
            EXPECT_EQ(bytes, damaged) << path.toStdString();
        }
    }
}

// A cleaner of the runtime folder takes the lock file, or everything, while
// the program runs: it stays the one copy, and a later start still hands its
// files to it.
TEST(SingleInstance, TheRunningCopyStaysTheOnlyOneWhenItsRuntimeFilesGo)
{
    for (bool everything : {false, true}) {
        SCOPED_TRACE(everything ? "the runtime folder emptied" : "the lock file deleted");
        Home home;
        Programs programs;
        QProcess &first = programs.start(home.environment());
        ASSERT_TRUE(waitUntilListening(home.socketPath(), first));
        if (everything) {
            for (const QFileInfo &entry :
                 QDir(home.runtime()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                    : QFile::remove(entry.filePath());
        } else {
            ASSERT_TRUE(QFile::remove(home.lockPath()));
        }
        // At once, before the running copy can have noticed.
        QProcess &second = programs.start(home.environment(), {"note.txt"});
        EXPECT_EQ(runToEnd(second), 0) << second.readAllStandardError().toStdString();
        EXPECT_EQ(first.state(), QProcess::Running);
        // Found again: the lock file is the running copy's and held.
        EXPECT_EVENTUALLY_WITHIN(
            testenv::readFile(home.lockPath()).startsWith(QByteArray::number(first.processId()) + "\n"), 5000);
        EXPECT_FALSE(lockIsFree(home.lockPath()));
        QProcess &third = programs.start(home.environment());
        EXPECT_EQ(runToEnd(third), 0) << third.readAllStandardError().toStdString();
        ::kill(pid_t(first.processId()), SIGTERM);
        EXPECT_TRUE(first.waitForFinished(15000));
    }
}

// A cleaner that empties the runtime folder takes the open note's undo
// levels with the lock and the socket. The undo folder is made again with
// them, holding the note's text as it was then: the next change can still
// be undone, back to that text.
TEST(SingleInstance, TheOpenNotesUndoIsMadeAgainWhenTheRuntimeFolderIsEmptied)
{
    QDir(platform::preferencesFolder()).removeRecursively();
    const QString runtime = platform::temporaryFolder();
    const QString levelZero = editing::UndoFolder::path(runtime) + "/0";
    bool listened = false, remade = false;
    QString undone;
    QTimer::singleShot(0, [&] {
        listened = QTest::qWaitFor([&] { return QFileInfo::exists(OwnHome::socketPath()); }, 10000);
        doc *w = mainWindow();
        testenv::closeWelcomeReminder(*w);
        w->activateWindow();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QTextEdit *editor = ui(w).Field1;
        QTest::mouseClick(editor->viewport(), Qt::LeftButton);
        QTest::keyClicks(editor, "first words");
        const auto snapshotTaken = [w] { return !w->openNote().snapshotPending(); };
        EXPECT_TRUE(QTest::qWaitFor(snapshotTaken, 5000));
        w->openNote().waitForWrites();

        for (const QFileInfo &entry :
             QDir(runtime).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                : QFile::remove(entry.filePath());
        remade = QTest::qWaitFor([&] { return QFileInfo::exists(levelZero); }, 5000);

        QTest::keyClicks(editor, " and more");
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        undone = editor->toPlainText();
        testenv::chooseMenuItem(Menu(), "FileQuit");
    });
    EXPECT_EQ(shell::_Main({}), 0);

    EXPECT_TRUE(listened);
    EXPECT_TRUE(remade);
    EXPECT_EQ(undone, QStringLiteral("first words"));
    EXPECT_FALSE(QFileInfo::exists(editing::UndoFolder::path(runtime))); // gone with the run
}

// Something other than a file where the lock file belongs is refused at once,
// and the message says what lies there and that it must be moved away;
// a lock file that cannot be made says to check its folder.
TEST(SingleInstance, SomethingOtherThanAFileAtTheLocksPathIsRefusedAtOnce)
{
    const QString moveIt =
        QStringLiteral("%1 lies where the lock file \"%2\" belongs. Move it out of the way (Tessaline makes that file "
                       "itself) and try again.");
    const struct
    {
        const char *name;
        std::function<bool(const QString &)> make;
        std::function<QString(const QString &)> said;
    } cases[] = {
        {"a FIFO", [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         [&](const QString &p) { return moveIt.arg("A FIFO", p); }},
        {"a link to a device", [](const QString &p) { return QFile::link("/dev/zero", p); },
         [&](const QString &p) { return moveIt.arg("A symbolic link", p); }},
        {"a folder", [](const QString &p) { return QDir().mkdir(p); },
         [&](const QString &p) { return moveIt.arg("A folder", p); }},
        {"no runtime folder left", [](const QString &p) { return QDir(QFileInfo(p).path()).removeRecursively(); },
         [](const QString &p) {
             return QStringLiteral("The lock file \"%1\" could not be made: %2. Check that its folder can be written "
                                   "to and try again.")
                 .arg(p, QString::fromLocal8Bit(std::strerror(ENOENT)));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        ASSERT_TRUE(c.make(home.lockPath()));
        QElapsedTimer clock;
        clock.start();
        shell::SingleInstance instance(home.config(), home.runtime());
        EXPECT_EQ(instance.claim({}, std::chrono::milliseconds(2000)), Outcome::NoLock);
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(instance.refusal(), c.said(home.lockPath()));
    }
    // The program itself says so, in sentences, and opens nothing.
    Home home;
    ASSERT_EQ(::mkfifo(QFile::encodeName(home.lockPath()).constData(), 0600), 0);
    Programs programs;
    QProcess &program = programs.start(home.environment());
    const QByteArray said =
        QStringLiteral("Tessaline cannot open your notes: it could not make its lock file \"%1\", which keeps a second "
                       "copy of Tessaline from changing the same notes. Nothing was opened or changed. A FIFO lies "
                       "where the lock file \"%1\" belongs. Move it out of the way (Tessaline makes that file itself) "
                       "and try again.")
            .arg(home.lockPath())
            .toUtf8();
    QByteArray errors;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            errors += program.readAllStandardError();
            return errors.contains(said);
        },
        10000))
        << errors.toStdString();
    // The message waits for the user; a quit signal ends it too.
    ::kill(pid_t(program.processId()), SIGTERM);
    EXPECT_EQ(runToEnd(program, 3000), 1);
    EXPECT_TRUE(QDir(home.config()).isEmpty());
}

// Each refusal of the private folder says what is wrong with it.
TEST(SingleInstance, ARefusedPrivateFolderIsNamedWithItsCause)
{
    QTemporaryDir dir;
    const QString cache = dir.path() + "/cache";
    const QString folder = cache + "/tessaline-runtime";
    const struct
    {
        const char *name;
        std::function<void()> make;
        QString said;
    } cases[] = {
        {"a link", [&] { QDir().mkpath(dir.path() + "/elsewhere"); QFile::link(dir.path() + "/elsewhere", folder); },
         "is a symbolic link"},
        {"open to others", [&] { QDir().mkpath(folder); ::chmod(QFile::encodeName(folder).constData(), 0755); },
         "is open to other users"},
        {"not a folder", [&] { testenv::writeFile(folder, ""); }, "is not a folder"},
        {"another user's",
         [&] {
             QDir().mkpath(folder);
             ::chmod(QFile::encodeName(folder).constData(), 0700);
             if (::geteuid() == 0)
                 [[maybe_unused]] const int r = ::chown(QFile::encodeName(folder).constData(), 65534, 65534);
         },
         "belongs to another user"},
    };
    ScopedEnvironment scope;
    scope.set("XDG_RUNTIME_DIR", QByteArray());
    scope.set("XDG_CACHE_HOME", QFile::encodeName(cache));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.said == "belongs to another user" && ::geteuid() != 0)
            continue; // giving a folder to another user needs root
        QDir(cache).removeRecursively();
        QFile::remove(folder);
        QDir().mkpath(cache);
        c.make();
        QString why;
        EXPECT_EQ(platform::temporaryFolder(&why), QString());
        EXPECT_EQ(why, QString("The folder \"%1\" %2.").arg(folder, c.said));
    }
}

// A quit signal that comes while a start-up message is up ends the run as
// Quit does, and so does one that comes later on.
TEST(QuitRequests, ASignalDuringAStartUpMessageEndsTheRun)
{
    for (int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        Home home;
        // A damaged note index beside three notes: two messages at start-up.
        const QString notes = home.config() + "/" + store::kNoteFolderName;
        QDir().mkpath(notes);
        for (int i = 1; i <= 3; ++i)
            testenv::writeFile(notes + "/" + QString::number(i),
                               store::encodeNoteBody({testenv::styleRun("note " + QString::number(i))}));
        const QString index = home.config() + "/" + store::kNoteIndexFileName;
        const QByteArray damaged = "<?xml version=\"1.0\"?><plist><dict><key>Num";
        testenv::writeFile(index, damaged);
        Programs programs;
        QProcess &program = programs.start(home.environment());
        const QByteArray shown = store::XMLPreferences::messageLoadFailed(store::kNoteIndexFileName).toUtf8();
        QByteArray errors;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                errors += program.readAllStandardError();
                return errors.contains(shown);
            },
            15000))
            << errors.toStdString();
        QElapsedTimer clock;
        clock.start();
        ::kill(pid_t(program.processId()), sig);
        ASSERT_TRUE(program.waitForFinished(5000)) << "still running";
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        // The index was written for the notes, the damaged one kept.
        EXPECT_NE(testenv::readFile(index), damaged);
        EXPECT_EQ(testenv::readFile(index + ".damaged"), damaged);
        EXPECT_FALSE(QFileInfo::exists(home.lockPath()));
    }
}

namespace {

// An older version's saved-notes file of `notes` notes in `folder`, six
// "STR " resources a note as that format lays them out.
QString olderSavedNotesFile(const QString &folder, int notes)
{
    QMap<int, QByteArray> strings;
    for (int i = 0; i < notes; ++i) {
        strings.insert(i, "Old " + QByteArray::number(i));
        strings.insert(1000 + i, "{\\rtf1 {\\b text} " + QByteArray::number(i) + "}");
    }
    for (int id = 20000; strings.size() < notes * 6; ++id)
        strings.insert(id, QByteArray());
    const QString path = folder + "/Saved Notes";
    testenv::writeFile(path, QByteArray());
    testenv::writeFile(platform::appleDoubleCompanion(path),
                       platform::buildAppleDouble(
                           {{platform::kAppleDoubleFinderInfo, QByteArray("prefTSLN").leftJustified(32, '\0')},
                            {platform::kAppleDoubleResourceFork, forkbuilder::buildStrFork(strings)}}));
    return path;
}

// The note numbers of the note body files in a home's note folder, sorted.
QStringList noteBodyFiles(const Home &home)
{
    QStringList numbers = QDir(home.config() + "/" + store::kNoteFolderName).entryList({"[0-9]*"}, QDir::Files);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// The note numbers a home's note index lists, sorted.
QStringList indexedNotes(const Home &home)
{
    const auto read =
        store::readNoteIndexText(testenv::readFile(home.config() + "/" + store::kNoteIndexFileName), "today");
    EXPECT_TRUE(read.has_value()) << "the note index could not be read";
    QStringList numbers;
    for (const store::NoteRow &row : read ? read->rows : std::vector<store::NoteRow>())
        numbers << row.noteNumber();
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

} // namespace

// A quit signal while an import runs, before its progress panel shows or
// while it shows: the import stops as its Cancel stops it, and the run ends
// as Quit ends it, with 0, the note index listing every note it wrote.
TEST(QuitRequests, ASignalDuringAnImportStopsItAndEndsTheRunAsQuitDoes)
{
    QTemporaryDir sources;
    constexpr int kOlderNotes = 2000;
    const QStringList older{olderSavedNotesFile(sources.path(), kOlderNotes)};
    // Enough files that an import of them outlasts the longest wait below
    // (a file takes a few milliseconds).
    constexpr int kFiles = 3000;
    QStringList files;
    for (int i = 0; i < kFiles; ++i) {
        files << sources.path() + QStringLiteral("/file %1.txt").arg(i);
        testenv::writeFile(files.back(), "The text of file " + QByteArray::number(i));
    }
    // The panel shows after 400 ms of work.
    const struct
    {
        const char *name;
        const QStringList &arguments;
        int sig;
        int waitMs; // after the import's first note
    } cases[] = {
        {"older notes, at once", older, SIGTERM, 0},
        {"older notes, the panel up", older, SIGHUP, 700},
        {"older notes, later on", older, SIGTERM, 1500},
        {"3,000 files, at once", files, SIGHUP, 0},
        {"3,000 files, the panel up", files, SIGTERM, 700},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        Programs programs;
        QProcess &program = programs.start(home.environment(), c.arguments);
        // The blank first note and the import's first one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return noteBodyFiles(home).size() >= 2; }, 15000))
            << program.readAllStandardError().toStdString();
        if (c.waitMs > 0)
            QTest::qWait(c.waitMs); // the moment is what is tested
        ::kill(pid_t(program.processId()), c.sig);
        ASSERT_TRUE(program.waitForFinished(10000)) << "still running";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << program.readAllStandardError().toStdString();
        EXPECT_EQ(program.exitCode(), 0);
        const QStringList written = noteBodyFiles(home);
        EXPECT_EQ(indexedNotes(home), written);
        EXPECT_LT(written.size(), c.arguments.size() == 1 ? kOlderNotes + 1 : files.size() + 1)
            << "the import was over before the signal";
        EXPECT_FALSE(QFileInfo::exists(home.lockPath()));
    }
}

// Signals that keep coming once the first has begun the close: the run
// still ends as Quit ends it, with 0 and its lock file gone, not by the
// signal's default.
TEST(QuitRequests, SignalsAfterTheFirstLeaveTheCloseToEnd)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Home home;
        Programs programs;
        QProcess &program = programs.start(home.environment());
        ASSERT_TRUE(waitUntilListening(home.socketPath(), program));
        const pid_t pid = pid_t(program.processId());
        ::kill(pid, SIGTERM);
        // One every millisecond until the process is gone (reaped only by
        // waitForFinished, so the number stays its own meanwhile).
        QElapsedTimer clock;
        clock.start();
        while (!program.waitForFinished(1) && clock.elapsed() < 15000)
            ::kill(pid, round % 2 ? SIGHUP : SIGTERM);
        ASSERT_EQ(program.state(), QProcess::NotRunning);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_TRUE(QFileInfo::exists(home.config() + "/" + store::kSettingsFileName));
        EXPECT_FALSE(QFileInfo::exists(home.lockPath()));
    }
}

// A copy that is quitting takes no files: a later start is told so, waits
// for the lock, and runs with its files itself.
TEST(SingleInstance, AQuittingInstanceTakesNoFilesAndALaterStartWaitsForItsLock)
{
    Home home;
    auto instance = std::make_unique<shell::SingleInstance>(home.config(), home.runtime());
    ASSERT_EQ(instance->claim({}), Outcome::Running);
    ASSERT_TRUE(instance->listen());
    QStringList handed;
    QObject::connect(instance.get(), &shell::SingleInstance::filesHandedOver,
                     [&](const QStringList &paths) { handed << paths; });
    instance->stopTakingFiles();

    std::atomic<bool> done = false;
    Outcome outcome = Outcome::NoAnswer;
    std::thread later([&] {
        shell::SingleInstance second(home.config(), home.runtime());
        outcome = second.claim({"/a.txt"});
        done = true;
    });
    // Longer than the answer time: the quitting copy saves for a while.
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(QTest::qWaitFor([&] { return done.load(); }, int(shell::SingleInstance::kAnswerTime.count()) + 1000));
    instance.reset(); // it has quit
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
    later.join();
    EXPECT_EQ(outcome, Outcome::Running);
    EXPECT_TRUE(handed.isEmpty());
}

// A later start that gave up waiting has told its user nothing was opened:
// its request, read afterwards, is not carried out. One still waiting is.
TEST(SingleInstance, ARequestWhoseSenderGaveUpIsNotCarriedOut)
{
    Home home;
    shell::SingleInstance instance(home.config(), home.runtime());
    ASSERT_EQ(instance.claim({}), Outcome::Running);
    ASSERT_TRUE(instance.listen());
    QStringList handed;
    QObject::connect(&instance, &shell::SingleInstance::filesHandedOver,
                     [&](const QStringList &paths) { handed << paths; });
    auto send = [&](const QString &file) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(instance.socketPath());
        std::copy(path.cbegin(), path.cend(), address.sun_path);
        EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        const QByteArray message = handOverMessage({file});
        EXPECT_EQ(::send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL), message.size());
        return fd;
    };
    // Sent while the instance was busy, and the sender went before it was
    // read; then one that waits, read after it.
    ::close(send("/gave-up.txt"));
    const int waiting = send("/waits.txt");
    EXPECT_EVENTUALLY_WITHIN(handed.contains("/waits.txt"), 5000);
    ::close(waiting);
    EXPECT_EQ(handed, QStringList{"/waits.txt"});
}

// Idle connections of the user's own processes, more than the instance
// serves at once, do not keep a whole request waiting.
TEST(SingleInstance, IdleConnectionsDoNotKeepAHandOverOut)
{
    Home home;
    shell::SingleInstance instance(home.config(), home.runtime());
    ASSERT_EQ(instance.claim({}), Outcome::Running);
    ASSERT_TRUE(instance.listen());
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 3 * platform::LocalServer::kMostConnections; ++i) {
        QLocalSocket &client = *idle.emplace_back(std::make_unique<QLocalSocket>());
        client.connectToServer(instance.socketPath());
        ASSERT_TRUE(client.waitForConnected(1000)) << i;
    }
    QCoreApplication::processEvents();
    QStringList handed;
    QObject::connect(&instance, &shell::SingleInstance::filesHandedOver,
                     [&](const QStringList &paths) { handed = paths; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(handOver(instance.socketPath(), {"/a.txt"}), "OK");
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(handed, QStringList{"/a.txt"});
}
