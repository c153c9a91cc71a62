// Start-up and note switching of the main window with 10 and with 10,000
// notes (note index plus body files of about 2 KB each), in one run, and the
// resident memory the larger list costs. Goals: 10,000-note start-up within
// 2x the 10-note one, switching within 1.5x, at most 30 MB more memory.
#include "mainwindow/NoteListBox.h"
#include "mainwindow/doc.h"
#include "platform/Services.h"
#include "shell/App.h"
#include "shell/SharedParts.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "store/SettingsFile.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

namespace {

// Nothing modal may stop a benchmark.
class SilentServices : public platform::SystemServices
{
public:
    void msgBox(const QString &) override {}
    void beep() override {}
    bool showUrl(const QString &) override { return true; }
    QString openPanel(const QStringList &) override { return {}; }
    QString savePanel(const QString &, const QString &) override { return {}; }
    void playSound(const QString &) override {}
    bool pageSetup(QWidget *) override { return false; }
    bool print(QWidget *, QTextDocument *) override { return false; }
    std::optional<QColor> chooseColor(const QColor &, QWidget *) override { return std::nullopt; }
};

// One Preferences folder per note count, filled once.
struct Home
{
    QTemporaryDir dir;
    int notes = 0;
};

std::map<int, std::unique_ptr<Home>> &homes()
{
    static std::map<int, std::unique_ptr<Home>> h;
    return h;
}

void useHome(int notes)
{
    std::unique_ptr<Home> &home = homes()[notes];
    if (!home) {
        home = std::make_unique<Home>();
        home->notes = notes;
        qputenv("XDG_CONFIG_HOME", home->dir.path().toLocal8Bit());
        std::vector<store::NoteRow> rows(static_cast<size_t>(notes));
        const QString paragraph = QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do "
                                                 "eiusmod tempor incididunt ut labore et dolore magna aliqua. ");
        store::StyledText runs;
        for (int k = 0; k < 8; ++k)
            runs.append(store::StyleRun{k % 2 == 0, false, false, 12, store::rgb(0, 0, 0), QStringLiteral("Sans"),
                                        paragraph + paragraph + QStringLiteral("\r")});
        const QByteArray body = store::encodeNoteBody(runs); // about 2 KB
        const QString folder = store::noteFolder();
        for (int i = 0; i < notes; ++i) {
            store::NoteRow &r = rows[size_t(i)];
            r.name() = QStringLiteral("Note %1").arg(i + 1);
            r.noteNumber() = QString::number(i + 1);
            r.category() = QString::number(i % 11);
            r.caret() = QString::number(i % 300);
            r.dateCreated() = QStringLiteral("Saturday, December 12, 2026");
            r.alarmTime() = store::kNoTime;
            // Written plainly: the fixture needs no atomic, synced writes.
            QFile f(folder + QLatin1Char('/') + r.noteNumber());
            if (!f.open(QIODevice::WriteOnly) || f.write(body) != body.size())
                std::abort();
        }
        store::XMLPreferences prefs;
        store::writeNoteIndexFile(prefs, rows, false);
        store::SavedSettings settings;
        settings.pVersionLastUsed = store::kBuildNumber;
        settings.pDoNotShowReminder = true;
        settings.pUniqueNoteNumberForOpenNote = notes; // the last row: the longest look-up
        settings.defaultsize = 12;
        store::writeSettingsFile(prefs, settings);
    }
    qputenv("XDG_CONFIG_HOME", home->dir.path().toLocal8Bit());
}

std::map<std::string, double> &seconds()
{
    static std::map<std::string, double> s;
    return s;
}

std::unique_ptr<doc> openWindow()
{
    auto w = std::make_unique<doc>();
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        std::abort();
    return w;
}

// Start-up: the window created (settings, fonts, note list, the last note
// opened) and shown. The window is dropped without its Close, which would
// save.
void BM_StartUp(benchmark::State &state)
{
    const int notes = int(state.range(0));
    useHome(notes);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto w = openWindow();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        w.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    seconds()["start-up " + std::to_string(notes)] = total / double(state.iterations());
}

// Program start-up as the user sees it: a fresh process (Qt, fonts, menus,
// settings, note list, the last note opened) until its window is shown. The
// child is this benchmark itself, run with --startup-child.
void BM_ProgramStartUp(benchmark::State &state)
{
    const int notes = int(state.range(0));
    useHome(notes);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), qEnvironmentVariable("XDG_CONFIG_HOME"));
    double total = 0;
    for (auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(env);
        const auto t0 = Clock::now();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--startup-child")});
        if (!child.waitForFinished(60000) || child.exitCode() != 0)
            std::abort();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    seconds()["program " + std::to_string(notes)] = total / double(state.iterations());
}

// The child: the program's own start-up, then out as soon as the window is
// on screen, without the Close that would save.
int startupChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::installServices(std::make_unique<SilentServices>());
    shell::_Startup();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<doc *>(w) && !QTest::qWaitForWindowExposed(w))
            return 1;
    std::fflush(stdout);
    _exit(0);
}

// Switching: the open note saved and the next one opened, alternating
// between rows far apart.
void BM_SwitchNote(benchmark::State &state)
{
    const int notes = int(state.range(0));
    useHome(notes);
    auto w = openWindow();
    const int last = w->ListBox1->LastIndex();
    int i = 0;
    const auto t0 = Clock::now();
    for (auto _ : state) {
        w->LoadNote(i % 2 == 0 ? i % (last + 1) : last - i % (last + 1), true);
        ++i;
    }
    seconds()["switch " + std::to_string(notes)] =
        std::chrono::duration<double>(Clock::now() - t0).count() / double(state.iterations());
    w.reset();
}

long residentKilobytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

} // namespace

BENCHMARK(BM_ProgramStartUp)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartUp)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchNote)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && std::strcmp(argv[1], "--startup-child") == 0)
        return startupChild(argc, argv);
    QTemporaryDir home; // never the user's own files
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    platform::installServices(std::make_unique<SilentServices>());
    shell::installSharedParts(); // windows opened without the start-up routine
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // Resident memory with each list open, the small one first.
    useHome(10);
    auto small = openWindow();
    const long rss10 = residentKilobytes();
    small.reset();
    useHome(10000);
    auto large = openWindow();
    const long rss10000 = residentKilobytes();
    large.reset();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    auto ratio = [](const char *a, const char *b) {
        const auto &s = seconds();
        return s.count(a) && s.count(b) && s.at(b) > 0 ? s.at(a) / s.at(b) : 0.0;
    };
    std::printf("\nRatios (10,000 notes / 10 notes, same run):\n");
    std::printf("  program start-up %5.2f  (goal <= 2.0; a fresh process until its window shows)\n",
                ratio("program 10000", "program 10"));
    std::printf("  window start-up  %5.2f  (window only, in a warm process)\n", ratio("start-up 10000", "start-up 10"));
    std::printf("  switching      %5.2f  (goal <= 1.5)\n", ratio("switch 10000", "switch 10"));
    std::printf("  resident memory %+.1f MB at 10,000 notes (goal <= +30 MB; %.1f MB with 10 notes)\n",
                double(rss10000 - rss10) / 1024.0, double(rss10) / 1024.0);
    return 0;
}
