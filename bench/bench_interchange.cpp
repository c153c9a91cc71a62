// Speed of the RTF export and import of a large note, each beside writing or
// reading the same note's body file in the same run (goal: ratio <= 3; the
// note is 1 MiB of text in 10,000 style runs), of converting 1,000 older
// notes at first start beside writing their body files and the note index
// (goal: ratio <= 2), and of importing an older saved-notes file of 10,000
// notes through the main window beside one of 1,000 (goal: ratio <= 12, the
// import growing with the notes and no faster).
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

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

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

// File > Import of an older saved-notes file through the main window over a
// note list of one note, the progress turning the event loop at each note
// as the program's progress panel does.
void BM_ImportOlderSavedNotes(benchmark::State &state)
{
    FileTypes::_Initialize();
    const int notes = int(state.range(0));
    QTemporaryDir dir;
    const QString path = olderSavedNotesFile(dir, notes);
    RecordingServices::get().whileProgressSteps = [](qint64) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    double total = 0;
    for (auto _ : state) {
        QDir(noteFolder()).removeRecursively();
        std::vector<NoteRow> rows(1);
        rows[0].name() = QStringLiteral("Note");
        rows[0].noteNumber() = QStringLiteral("1");
        rows[0].alarmTime() = kNoTime;
        writeNoteBodyFile(QStringLiteral("1"), {StyleRun{}});
        writeQuietStart(rows, 1);
        const auto w = showMainWindow();
        const auto t0 = Clock::now();
        w->importasnewnote(path);
        QCoreApplication::processEvents(); // what the import left for the event loop
        const auto t1 = Clock::now();
        if (ui(w).ListBox1->ListCount() != notes + 1)
            std::abort();
        total += seconds(t1 - t0);
        state.SetIterationTime(seconds(t1 - t0));
    }
    RecordingServices::get().whileProgressSteps = nullptr;
    const std::string name = "older saved notes " + std::to_string(notes);
    timings()[name] = total / double(state.iterations());
    state.counters["import_ms"] = timings()[name] * 1e3;
}

} // namespace

BENCHMARK(BM_RtfExport)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfImport)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertOlderNotes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportOlderSavedNotes)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    WindowBenchmark process(argc, argv);
    if (!yardstick::runBenchmarks(argc, argv))
        return 1;
    std::vector<summary::Ratio> list;
    for (const auto &[name, ratio] : yardstick::ratios())
        list.push_back({name, ratio});
    summary::print("ours / writing the note body files, same run", list);
    std::printf("\nOlder saved-notes file imported through the main window: 1,000 notes %.2f s, 10,000 notes %.2f s\n",
                timings()["older saved notes 1000"], timings()["older saved notes 10000"]);
    summary::print("same run", {{"older saved-notes import, 10,000 / 1,000 notes",
                                 timingRatio("older saved notes 10000", "older saved notes 1000")}});
    return 0;
}
