// Start-up and note switching of the main window with 10, 10,000 and 50,000
// notes (note index plus body files of about 2 KB each), in one run, and the
// resident memory the larger list costs. Program start-up is a fresh process
// until the window's first frame: the program's own start-up (main()'s set-up,
// style and services included) at each size, at 50,000 notes also with the
// index's keys sorted (as another program writing the index leaves them) and,
// as the yardstick, a bare Qt
// window with a list, an editor and a menu bar started the same way, all
// interleaved round by round so that drift of the machine cancels. Goals:
// 50,000-note start-up within 1.5x the 10-note one, and within 1.2x of itself
// with the keys sorted, the 10-note start-up
// within 1.1x the bare window, both in time to the first frame and in the
// processor time all its threads take up to it, switching at 10,000 notes within 1.05x of 10 notes
// (keep-sorted off, between rows on screen), at most 30 MB more memory at
// 10,000 notes. Switching to a far row, which scrolls the list, is measured
// at 100 and 10,000 notes.
#include "Ratios.h"
#include "WindowBenchmark.h"
#include "Yardstick.h"

#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/window/doc.h"
#include "platform/Folders.h"
#include "shell/App.h"
#include "shell/SharedParts.h"
#include "shell/SingleInstance.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "store/SettingsFile.h"
#include "store/XMLDictionary.h"
#include "support/RecordingServices.h"
#include "support/StyleRuns.h"
#include "support/MainWindowUi.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using mainwindow::window::doc;

using Clock = std::chrono::steady_clock;

namespace {

// The order of the keys in the note index: the one the program writes, or
// sorted, as another program writing the same notes may leave them (Python's
// plistlib and the Mac's own writer both sort a dictionary's keys).
enum class KeyOrder { Own, Sorted };

// One Preferences folder per note count and key order, filled once.
struct Home
{
    QTemporaryDir dir;
    int notes = 0;
};

std::map<std::pair<int, KeyOrder>, std::unique_ptr<Home>> &homes()
{
    static std::map<std::pair<int, KeyOrder>, std::unique_ptr<Home>> h;
    return h;
}

// Writes the note index again with its keys sorted.
void sortIndexKeys()
{
    const QString path = platform::preferencesFolder() + QLatin1Char('/') + store::kNoteIndexFileName;
    store::PlistDict written;
    if (!store::XMLDictionary::LoadXML(written, path))
        std::abort();
    QList<QString> keys = written.keys();
    std::sort(keys.begin(), keys.end());
    store::PlistDict sorted;
    sorted.reserve(keys.size());
    for (const QString &key : keys)
        sorted.insert(key, written.value(key));
    if (!store::XMLDictionary::SaveXML(sorted, path))
        std::abort();
}

void useHome(int notes, KeyOrder order = KeyOrder::Own)
{
    std::unique_ptr<Home> &home = homes()[{notes, order}];
    if (!home) {
        home = std::make_unique<Home>();
        home->notes = notes;
        // Kept on request, to profile a start-up child by hand.
        if (qEnvironmentVariableIsSet("TESSALINE_BENCH_KEEP_FIXTURES")) {
            home->dir.setAutoRemove(false);
            std::fprintf(stderr, "fixture of %d notes%s: XDG_CONFIG_HOME=%s\n", notes,
                         order == KeyOrder::Sorted ? ", sorted keys" : "", qPrintable(home->dir.path()));
        }
        qputenv("XDG_CONFIG_HOME", home->dir.path().toLocal8Bit());
        std::vector<store::NoteRow> rows(static_cast<size_t>(notes));
        const QString paragraph = QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do "
                                                 "eiusmod tempor incididunt ut labore et dolore magna aliqua. ");
        store::StyledText runs;
        for (int k = 0; k < 8; ++k)
            runs.append(testenv::styleRun(paragraph + paragraph + QStringLiteral("\r")).bold(k % 2 == 0).font(QStringLiteral("Sans")));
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
        // The last row open: the longest look-up. Unsorted: a date sort would
        // re-sort at every switch, by design.
        writeQuietStart(rows, notes, [](store::SavedSettings &s) { s.pKeepNotesSorted.clear(); });
        if (order == KeyOrder::Sorted)
            sortIndexKeys();
    }
    qputenv("XDG_CONFIG_HOME", home->dir.path().toLocal8Bit());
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
        auto w = showMainWindow();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        w.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    yardstick::timings()["start-up " + std::to_string(notes)] = total / double(state.iterations());
}

// Program start-up as the user sees it, from the process's start to its
// window's first frame, drawn and handed to the display (the child reports
// the moment; its exit after that is not counted). Each round starts the
// bare window, the window with the program's content and the program at each
// size once, in an order that rotates from round to round; the time of each
// is the median over the rounds.
const int kStartUpSizes[] = {10, 10000, 50000};
// The largest list again, its index's keys sorted.
const int kSortedKeysNotes = 50000;

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The processor time a child took up to its exit at its first frame, all
// its threads together (user and system), as the kernel counts it for
// children that have ended and been collected.
double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct ChildTimes
{
    double wall = 0; // from its start to its first frame
    double cpu = 0;
};

ChildTimes runChild(const QString &program, int notes, KeyOrder order = KeyOrder::Own)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (notes > 0) {
        useHome(notes, order);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), qEnvironmentVariable("XDG_CONFIG_HOME"));
    }
    // The child leaves at its first paint without quitting, so it leaves its
    // instance lock behind; a user's start follows a Quit, which removes it.
    if (notes > 0)
        QFile::remove(shell::SingleInstance::lockPathFor(qEnvironmentVariable("XDG_CONFIG_HOME"),
                                                         platform::temporaryFolder()));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double cpu0 = childrenCpuSeconds();
    const auto t0 = Clock::now();
    child.start(program, {});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "start-up child %s failed\n", qPrintable(program));
        std::abort();
    }
    // The child's steady clock at its first frame (see FirstPaint.h).
    const QByteArray out = child.readAllStandardOutput();
    const qsizetype at = out.lastIndexOf("first frame ");
    bool ok = false;
    const long long frame = at < 0 ? 0 : out.mid(at + 12).trimmed().toLongLong(&ok);
    if (!ok) {
        std::fprintf(stderr, "start-up child %s did not report its first frame\n", qPrintable(program));
        std::abort();
    }
    // Collected by now: waitForFinished has reaped it.
    return {std::chrono::duration<double>(Clock::duration(std::chrono::nanoseconds(frame)) - t0.time_since_epoch()).count(),
            childrenCpuSeconds() - cpu0};
}

void BM_ProgramStartUp(benchmark::State &state)
{
    for (int notes : kStartUpSizes)
        useHome(notes); // the fixtures are written before any timing
    useHome(kSortedKeysNotes, KeyOrder::Sorted);
    std::map<std::string, std::vector<double>> times;
    const auto record = [&times](const std::string &name, ChildTimes t) {
        times[name].push_back(t.wall);
        times[name + " cpu"].push_back(t.cpu);
    };
    int round = 0;
    for (auto _ : state) {
        const int kinds = 3 + int(std::size(kStartUpSizes));
        for (int k = 0; k < kinds; ++k) {
            const int kind = (k + round) % kinds;
            if (kind == 0)
                record("bare window", runChild(QStringLiteral(STARTUP_BARE), 0));
            else if (kind == kinds - 1)
                record("same content", runChild(QStringLiteral(STARTUP_SAME), 0));
            else if (kind == kinds - 2)
                record("program " + std::to_string(kSortedKeysNotes) + " sorted",
                       runChild(QStringLiteral(STARTUP_PROGRAM), kSortedKeysNotes, KeyOrder::Sorted));
            else {
                const int notes = kStartUpSizes[kind - 1];
                record("program " + std::to_string(notes), runChild(QStringLiteral(STARTUP_PROGRAM), notes));
            }
        }
        ++round;
    }
    for (const auto &[name, list] : times) {
        yardstick::timings()[name] = median(list);
        state.counters[name + " ms"] = median(list) * 1e3;
    }
}

// Switching: the open note saved and the next one opened, back in the event
// loop after each, so the repaint of the list and the editor is counted. The
// sizes compared take turns, a window of each made afresh every round, in an
// order that rotates from round to round; the time of each is the median over
// the rounds, so that drift of the machine cancels as in the start-up.
constexpr int kSwitchesPerRound = 200;

// A click on the note's row, as the user's, the list scrolled to it first
// (a row off screen is scrolled to before it can be clicked).
void clickRow(doc &w, int row)
{
    mainwindow::list::NoteListBox *list = ui(w).ListBox1;
    const QModelIndex index = list->noteModel()->index(row);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

double timeSwitches(int notes, const std::function<int(doc &, int)> &rowOf)
{
    useHome(notes);
    auto w = showMainWindow();
    rowOf(*w, -1); // set-up before timing
    QCoreApplication::processEvents();
    const auto t0 = Clock::now();
    for (int i = 0; i < kSwitchesPerRound; ++i) {
        clickRow(*w, rowOf(*w, i));
        QCoreApplication::processEvents();
    }
    const double perSwitch = std::chrono::duration<double>(Clock::now() - t0).count() / kSwitchesPerRound;
    w.reset();
    return perSwitch;
}

void switchNotes(benchmark::State &state, const char *name, std::initializer_list<int> sizes,
                 const std::function<int(doc &, int)> &rowOf)
{
    const std::vector<int> order(sizes);
    std::map<int, std::vector<double>> times;
    size_t round = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < order.size(); ++k) {
            const int notes = order[(k + round) % order.size()];
            times[notes].push_back(timeSwitches(notes, rowOf));
        }
        ++round;
    }
    for (const auto &[notes, list] : times) {
        const std::string key = std::string(name) + " " + std::to_string(notes);
        yardstick::timings()[key] = median(list);
        state.counters[key + " us"] = median(list) * 1e6;
    }
}

// Between two rows on screen, as a click switches: the last row and one a few
// rows above it, the list scrolled to its end. Those are the rows a scan from
// the top reads longest to find, and the list does not scroll, so the switch
// costs the same at any length unless something grows with the list.
void BM_SwitchNote(benchmark::State &state)
{
    switchNotes(state, "switch", {10, 10000}, [](doc &w, int i) {
        const int last = ui(w).ListBox1->LastIndex();
        const int above = std::max(0, last - 5);
        if (i < 0) {
            ui(w).ListBox1->scrollToBottom();
            QCoreApplication::processEvents();
            const QRect row = ui(w).ListBox1->visualRect(ui(w).ListBox1->noteModel()->index(above));
            if (row.top() < 0 || row.bottom() >= ui(w).ListBox1->viewport()->height()) {
                std::fprintf(stderr, "the rows switched between are not both on screen\n");
                std::abort();
            }
            return 0;
        }
        return i % 2 == 0 ? last : above;
    });
}

// Between the first and the last row, so that at either size the list
// scrolls at every switch: what a jump costs (the list and its scroll bar drawn anew), which
// a list too short to scroll never pays. Compared at 100 and 10,000 notes.
void BM_SwitchFarNote(benchmark::State &state)
{
    switchNotes(state, "switch far", {100, 10000},
                [](doc &w, int i) { return i % 2 == 0 ? 0 : ui(w).ListBox1->LastIndex(); });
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

BENCHMARK(BM_ProgramStartUp)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StartUp)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchNote)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_SwitchFarNote)->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char **argv)
{
    WindowBenchmark process(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // Resident memory with each list open, the small one first.
    useHome(10);
    auto small = showMainWindow();
    const long rss10 = residentKilobytes();
    small.reset();
    useHome(10000);
    auto large = showMainWindow();
    const long rss10000 = residentKilobytes();
    large.reset();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto ratio = yardstick::timingRatio;
    const auto ms = [](const char *name) { return yardstick::timings()[name] * 1e3; };
    const auto figures = [](const char *format, auto... values) {
        char text[200];
        std::snprintf(text, sizeof text, format, values...);
        return std::string(text);
    };
    summary::print("same run", {
        {"program start-up, 50,000 / 10 notes", ratio("program 50000", "program 10"),
         figures("whole processes, first frame to first frame; %.1f ms against %.1f ms", ms("program 50000"),
                 ms("program 10"))},
        {"program start-up, 50,000 notes, sorted keys / the program's own order",
         ratio("program 50000 sorted", "program 50000"),
         figures("the index's keys sorted as another program may write them; %.1f ms against %.1f ms, "
                 "processor time %.1f ms against %.1f ms",
                 ms("program 50000 sorted"), ms("program 50000"), ms("program 50000 sorted cpu"),
                 ms("program 50000 cpu"))},
        {"program start-up, 10,000 / 10 notes", ratio("program 10000", "program 10"),
         figures("%.1f ms against %.1f ms", ms("program 10000"), ms("program 10"))},
        {"program start-up, 10 notes / bare window", ratio("program 10", "bare window"),
         figures("%.1f ms against %.1f ms", ms("program 10"), ms("bare window"))},
        {"program start-up CPU, 10 notes / bare window", ratio("program 10 cpu", "bare window cpu"),
         figures("processor time of all threads to the first frame; %.1f ms against %.1f ms", ms("program 10 cpu"),
                 ms("bare window cpu"))},
        {"program start-up, 10 notes / its content in a Qt window", ratio("program 10", "same content"),
         figures("%.1f ms against %.1f ms; the same first frame, made with Qt alone", ms("program 10"),
                 ms("same content"))},
        {"program start-up CPU, 10 notes / its content in a Qt window", ratio("program 10 cpu", "same content cpu"),
         figures("%.1f ms against %.1f ms", ms("program 10 cpu"), ms("same content cpu"))},
        {"start-up CPU, its content in a Qt window / bare window", ratio("same content cpu", "bare window cpu"),
         "what Qt alone spends on the program's first frame"},
        {"window start-up, 10,000 / 10 notes", ratio("start-up 10000", "start-up 10"),
         "the window alone, in a warm process"},
        {"switching, 10,000 / 10 notes", ratio("switch 10000", "switch 10"), "keep-sorted off; rows on screen"},
        {"switching far, 10,000 / 100 notes", ratio("switch far 10000", "switch far 100"),
         figures("the list scrolls at both sizes; %.2f of the 10-note switch", ratio("switch far 10000", "switch 10"))},
        {"resident memory, 10,000 notes over 10 notes (MB)", double(rss10000 - rss10) / 1024.0,
         figures("%.1f MB with 10 notes", double(rss10) / 1024.0), "%+.1f"},
    });
    return 0;
}
