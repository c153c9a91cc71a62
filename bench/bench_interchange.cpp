// Speed of the RTF export and import of a large note, each beside writing or
// reading the same note's body file in the same run (goal: ratio <= 3; the
// note is 1 MiB of text in 10,000 style runs), of converting 1,000 older
// notes at first start beside writing their body files and the note index
// (goal: ratio <= 2), and of importing an older saved-notes file of 10,000
// notes through the main window beside one of 1,000 (goal: ratio <= 12 in
// processor time, the medians of three rounds: the import growing with the
// notes and no faster; the ratio in time is shown beside it), and of
// importing 10,000 text files handed over together beside 1,000 (the same
// goal, measured the same way).
#include "WindowBenchmark.h"

#include "interchange/ForkBuilder.h"
#include "mainwindow/list/NoteListBox.h"
#include "interchange/LegacyNotes.h"
#include "interchange/OlderNotesConversion.h"
#include "interchange/Rtf.h"
#include "platform/AtomicFile.h"
#include "platform/FileTypes.h"
#include "platform/MacFileInfo.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"

#include "Ratios.h"
#include "Yardstick.h"
#include "support/MainWindowUi.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

using mainwindow::window::doc;

using namespace store;
using namespace yardstick;

namespace {


const StyledText &noteRuns()
{
    static const StyledText runs = [] {
        StyledText r;
        for (int i = 0; i < 10000; ++i) {
            StyleRun run;
            run.bold = i % 2;
            run.italic = i % 3 == 0;
            run.underline = i % 7 == 0;
            run.size = 10 + i % 8;
            run.color = rgb(i % 256, 0, 0);
            run.font = i % 50 ? QStringLiteral("Helvetica") : QStringLiteral("Times Roman");
            run.text = QStringLiteral("Run %1: the quick brown fox jumps over the lazy dog, café crème.\r").arg(i, 5, 10, QLatin1Char('0'));
            run.text += QString(105 - run.text.toUtf8().size(), QLatin1Char('x'));
            r.append(run);
        }
        return r;
    }();
    return runs;
}

QString rtfPath()
{
    return QDir(noteFolder()).filePath(QStringLiteral("export.rtf"));
}

void BM_RtfExport(benchmark::State &state)
{
    const StyledText &runs = noteRuns();
    compare(
        state, "RTF export", "body",
        [&] { platform::writeFileAtomically(rtfPath(), interchange::rtfFromStyledText(runs)); },
        [&] { writeNoteBodyFile(QStringLiteral("1"), runs); });
}

void BM_RtfImport(benchmark::State &state)
{
    platform::writeFileAtomically(rtfPath(), interchange::rtfFromStyledText(noteRuns()));
    writeNoteBodyFile(QStringLiteral("1"), noteRuns());
    const FontTags fonts;
    compare(
        state, "RTF import", "body",
        [&] { benchmark::DoNotOptimize(interchange::styledTextFromRtf(*platform::readWholeFile(rtfPath()))); },
        [&] { benchmark::DoNotOptimize(readNoteBodyFile(QStringLiteral("1"), fonts)); });
}

// A resource fork (standard map) of "STR " resources.
QByteArray strFork(const QMap<int, QByteArray> &strings)
{
    QByteArray data;
    QByteArray refs;
    for (auto it = strings.cbegin(); it != strings.cend(); ++it) {
        QByteArray ref(12, '\0');
        qToBigEndian(quint16(qint16(it.key())), ref.data());
        qToBigEndian(quint16(0xFFFF), ref.data() + 2);
        qToBigEndian(quint32(data.size()) & 0x00FFFFFF, ref.data() + 4);
        refs += ref;
        QByteArray length(4, '\0');
        qToBigEndian(quint32(it.value().size()), length.data());
        data += length + it.value();
    }
    QByteArray map(38, '\0');
    qToBigEndian(quint16(28), map.data() + 24);
    qToBigEndian(quint16(38 + refs.size()), map.data() + 26);
    qToBigEndian(quint16(0), map.data() + 28);
    map.replace(30, 4, "STR ");
    qToBigEndian(quint16(strings.size() - 1), map.data() + 34);
    qToBigEndian(quint16(10), map.data() + 36);
    map += refs;
    QByteArray header(16, '\0');
    qToBigEndian(quint32(16), header.data());
    qToBigEndian(quint32(16 + data.size()), header.data() + 4);
    qToBigEndian(quint32(data.size()), header.data() + 8);
    qToBigEndian(quint32(map.size()), header.data() + 12);
    return header + data + map;
}

void BM_ConvertOlderNotes(benchmark::State &state)
{
    const QString folder = noteFolder();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QMap<int, QByteArray> strings;
    std::vector<StyledText> bodies;
    for (int i = 0; i < 1000; ++i) {
        StyleRun run;
        run.bold = i % 2;
        run.text = QStringLiteral("Note %1: ").arg(i) + QString(2000, QLatin1Char('x'));
        bodies.push_back({run});
        strings.insert(i, "Note " + QByteArray::number(i));
        strings.insert(1000 + i, interchange::rtfFromStyledText(bodies.back()));
        for (int k = 3; k <= 6; ++k)
            strings.insert(k * 1000 + i, k == 5 ? "2" : "");
    }
    const QString saved = QDir(folder).filePath(interchange::kLegacySavedNotesFileName);
    platform::writeFileAtomically(saved, QByteArray());
    platform::writeFileAtomically(platform::appleDoubleCompanion(saved),
                                  platform::buildAppleDouble({{platform::kAppleDoubleResourceFork, strFork(strings)}}));
    const auto clear = [&] {
        for (int i = 1; i <= 1000; ++i)
            QFile::remove(QDir(folder).filePath(QString::number(i)));
    };
    XMLPreferences prefs;
    double oursTotal = 0, theirsTotal = 0;
    for (auto _ : state) {
        clear();
        const auto t0 = Clock::now();
        const std::vector<NoteRow> rows = interchange::convertOlderNotes(folder, QStringLiteral("today"), {}, QStringLiteral("Sans"));
        writeNoteIndexFile(prefs, rows, true);
        const auto t1 = Clock::now();
        clear();
        const auto t2 = Clock::now();
        std::vector<NoteRow> plain(rows.size());
        for (size_t i = 0; i < bodies.size(); ++i) {
            writeNoteBodyFile(QString::number(i + 1), bodies[i]);
            plain[i].name() = QStringLiteral("Note %1").arg(i);
            plain[i].noteNumber() = QString::number(i + 1);
        }
        writeNoteIndexFile(prefs, plain, false);
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(rows.size());
        oursTotal += seconds(t1 - t0);
        theirsTotal += seconds(t3 - t2);
        state.SetIterationTime(seconds(t1 - t0));
    }
    const double n = double(state.iterations());
    state.counters["convert_ms"] = oursTotal / n * 1e3;
    state.counters["write_ms"] = theirsTotal / n * 1e3;
    state.counters["ratio"] = oursTotal / theirsTotal;
    ratios()["older notes"] = oursTotal / theirsTotal;
}

// An older saved-notes file of `notes` notes, six "STR " resources a note
// as the format lays them out (for more than 1,000 notes its ids overlap:
// some names are texts, as in such files).
QString olderSavedNotesFile(const QTemporaryDir &dir, int notes)
{
    QMap<int, QByteArray> strings;
    for (int i = 0; i < notes; ++i)
        strings.insert(i, "Old " + QByteArray::number(i));
    for (int i = 0; i < notes; ++i)
        strings.insert(1000 + i, "{\\rtf1 {\\b text} " + QByteArray::number(i) + "}");
    for (int id = 70000; strings.size() < notes * 6 - 1; ++id)
        strings.insert(id, QByteArray());
    const QString path = dir.filePath(QStringLiteral("Saved %1").arg(notes));
    platform::writeFileAtomically(path, QByteArray());
    platform::writeFileAtomically(
        platform::appleDoubleCompanion(path),
        platform::buildAppleDouble({{platform::kAppleDoubleFinderInfo, QByteArray("prefTSLN").leftJustified(32, '\0')},
                                    {platform::kAppleDoubleResourceFork, forkbuilder::buildStrFork(strings)}}));
    return path;
}

// The processor time of all the process's threads (the body files and undo
// levels are written on a thread of their own), kernel time included.
double processorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The imports' times and processor times, each round's, by what was
// imported and the notes imported.
struct ImportRounds
{
    std::vector<double> seconds;
    std::vector<double> processor;
};
enum class Imported { OlderSavedNotes, Files };
std::map<std::pair<Imported, int>, ImportRounds> &importRounds()
{
    static std::map<std::pair<Imported, int>, ImportRounds> rounds;
    return rounds;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Moves the note folder aside, out of the next round's way, into a folder
// removed when the process ends. Removing it here would free thousands of
// files just before the next import, and a file system without a journal
// (ext4 without one) then looks through those freed entries at every file
// the import creates: the larger import would pay for the earlier round's
// clean-up. Where it cannot be moved (another file system), it is removed.
void moveNoteFolderAside()
{
    static QTemporaryDir aside;
    static int rounds = 0;
    if (!QDir().rename(noteFolder(), aside.filePath(QString::number(++rounds))))
        QDir(noteFolder()).removeRecursively();
}

// The notes imported in each round, the larger figure against the smaller.
constexpr int kFewerNotes = 1000;
constexpr int kMoreNotes = 10000;

// `import` through a main window over a note list of one note, the
// progress turning the event loop at each note as the program's progress
// panel does; it must add `notes` notes. Its time and processor time go
// into the rounds of `what` and `notes`.
void importRound(Imported what, int notes, const std::function<void(doc &)> &import)
{
    moveNoteFolderAside();
    std::vector<NoteRow> rows(1);
    rows[0].name() = QStringLiteral("Note");
    rows[0].noteNumber() = QStringLiteral("1");
    rows[0].alarmTime() = kNoTime;
    writeNoteBodyFile(QStringLiteral("1"), {StyleRun{}});
    writeQuietStart(rows, 1);
    const auto w = showMainWindow();
    const auto t0 = Clock::now();
    const double cpu0 = processorSeconds();
    import(*w);
    QCoreApplication::processEvents(); // what the import left for the event loop
    const double cpu1 = processorSeconds();
    const auto t1 = Clock::now();
    if (ui(w).ListBox1->ListCount() != notes + 1)
        std::abort();
    importRounds()[{what, notes}].seconds.push_back(seconds(t1 - t0));
    importRounds()[{what, notes}].processor.push_back(cpu1 - cpu0);
}

// Rounds of an import of 1,000 notes and one of 10,000 by `import`, taking
// turns (and turns at going first), so that the machine's changes of pace
// over the run touch both alike. A round's time is that of both imports.
void importRounds(benchmark::State &state, Imported what, const std::function<void(doc &, int)> &import)
{
    RecordingServices::get().whileProgressSteps = [](qint64) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    bool fewerFirst = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const auto round = [&](int notes) { importRound(what, notes, [&](doc &w) { import(w, notes); }); };
        if (fewerFirst)
            round(kFewerNotes);
        round(kMoreNotes);
        if (!fewerFirst)
            round(kFewerNotes);
        fewerFirst = !fewerFirst;
        state.SetIterationTime(seconds(Clock::now() - t0));
    }
    RecordingServices::get().whileProgressSteps = nullptr;
    for (const int notes : {kFewerNotes, kMoreNotes}) {
        const std::string figure = std::to_string(notes);
        state.counters["import_" + figure + "_ms"] = median(importRounds()[{what, notes}].seconds) * 1e3;
        state.counters["import_" + figure + "_cpu_ms"] = median(importRounds()[{what, notes}].processor) * 1e3;
    }
}

// File > Import of an older saved-notes file of 1,000 notes and one of 10,000.
void BM_ImportOlderSavedNotes(benchmark::State &state)
{
    platform::FileTypes::_Initialize();
    QTemporaryDir dir;
    const std::map<int, QString> files = {{kFewerNotes, olderSavedNotesFile(dir, kFewerNotes)},
                                          {kMoreNotes, olderSavedNotesFile(dir, kMoreNotes)}};
    importRounds(state, Imported::OlderSavedNotes, [&](doc &w, int notes) { w.importasnewnote(files.at(notes)); });
}

// `files` short text files in a folder of their own, named in the order
// they are handed over.
QStringList textFiles(const QTemporaryDir &dir, int files)
{
    const QString folder = dir.filePath(QStringLiteral("Text %1").arg(files));
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < files; ++i) {
        paths.append(QDir(folder).filePath(QStringLiteral("Note %1.txt").arg(i, 5, 10, QLatin1Char('0'))));
        platform::writeFileAtomically(paths.back(), "Text of note " + QByteArray::number(i) + ".\nA second line.\n");
    }
    return paths;
}

// Files handed over together (dropped, or given on the command line), 1,000
// of them and 10,000.
void BM_ImportFiles(benchmark::State &state)
{
    platform::FileTypes::_Initialize();
    QTemporaryDir dir;
    const std::map<int, QStringList> files = {{kFewerNotes, textFiles(dir, kFewerNotes)},
                                              {kMoreNotes, textFiles(dir, kMoreNotes)}};
    importRounds(state, Imported::Files, [&](doc &w, int notes) { w.importFiles(files.at(notes)); });
}

} // namespace

BENCHMARK(BM_RtfExport)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfImport)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertOlderNotes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportOlderSavedNotes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportFiles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    WindowBenchmark process(argc, argv);
    if (!yardstick::runBenchmarks(argc, argv))
        return 1;
    std::vector<summary::Ratio> list;
    for (const auto &[name, ratio] : yardstick::ratios())
        list.push_back({name, ratio});
    summary::print("ours / writing the note body files, same run", list);
    // Medians of the rounds; without them (a filter) the ratios are 0.
    const auto of = [](Imported what, int notes, std::vector<double> ImportRounds::*figure) {
        const auto found = importRounds().find({what, notes});
        return found == importRounds().end() ? 0.0 : median(found->second.*figure);
    };
    std::vector<summary::Ratio> imports;
    const auto importRatios = [&](Imported what, const char *description, const std::string &name,
                                  const std::string &units) {
        const double small = of(what, kFewerNotes, &ImportRounds::seconds);
        const double large = of(what, kMoreNotes, &ImportRounds::seconds);
        const double smallCpu = of(what, kFewerNotes, &ImportRounds::processor);
        const double largeCpu = of(what, kMoreNotes, &ImportRounds::processor);
        std::printf("\n%s, medians of the rounds: 1,000 %s %.2f s (%.2f s processor time), "
                    "10,000 %s %.2f s (%.2f s processor time)\n",
                    description, units.c_str(), small, smallCpu, units.c_str(), large, largeCpu);
        char cpuDetail[128], timeDetail[128];
        std::snprintf(cpuDetail, sizeof cpuDetail, "processor time of all threads, %.2f s against %.2f s", largeCpu,
                      smallCpu);
        std::snprintf(timeDetail, sizeof timeDetail, "%.2f s against %.2f s", large, small);
        imports.push_back({name + ", 10,000 / 1,000" + (units == "notes" ? " notes" : ""),
                           smallCpu > 0 ? largeCpu / smallCpu : 0.0, cpuDetail});
        imports.push_back({name + " in time, 10,000 / 1,000" + (units == "notes" ? " notes" : ""),
                           small > 0 ? large / small : 0.0, timeDetail});
    };
    importRatios(Imported::OlderSavedNotes, "Older saved-notes file imported through the main window",
                 "older saved-notes import", "notes");
    importRatios(Imported::Files, "Text files handed over together to the main window", "importing files", "files");
    summary::print("same run, medians of the rounds", imports);
    return 0;
}
