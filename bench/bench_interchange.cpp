// Speed of the RTF export and import of a large note, each beside writing or
// reading the same note's body file in the same run (goal: ratio <= 3). The
// note is 1 MiB of text in 10,000 style runs.
#include "interchange/Rtf.h"
#include "platform/AtomicFile.h"
#include "store/NoteBody.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

using namespace store;
using Clock = std::chrono::steady_clock;

namespace {

std::map<std::string, double> &ratios()
{
    static std::map<std::string, double> r;
    return r;
}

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

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

template <class Ours, class Yardstick>
void compare(benchmark::State &state, const char *name, Ours ours, Yardstick yardstick)
{
    double oursTotal = 0, theirsTotal = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        yardstick();
        const auto t2 = Clock::now();
        oursTotal += seconds(t1 - t0);
        theirsTotal += seconds(t2 - t1);
        state.SetIterationTime(seconds(t1 - t0));
    }
    const double n = double(state.iterations());
    state.counters["rtf_ms"] = oursTotal / n * 1e3;
    state.counters["body_ms"] = theirsTotal / n * 1e3;
    state.counters["ratio"] = oursTotal / theirsTotal;
    ratios()[name] = oursTotal / theirsTotal;
}

QString rtfPath()
{
    return QDir(noteFolder()).filePath(QStringLiteral("export.rtf"));
}

void BM_RtfExport(benchmark::State &state)
{
    const StyledText &runs = noteRuns();
    compare(
        state, "RTF export",
        [&] { platform::writeFileAtomically(rtfPath(), interchange::rtfFromStyledText(runs)); },
        [&] { writeNoteBodyFile(QStringLiteral("1"), runs); });
}

void BM_RtfImport(benchmark::State &state)
{
    platform::writeFileAtomically(rtfPath(), interchange::rtfFromStyledText(noteRuns()));
    writeNoteBodyFile(QStringLiteral("1"), noteRuns());
    const FontTags fonts;
    compare(
        state, "RTF import",
        [&] { benchmark::DoNotOptimize(interchange::styledTextFromRtf(*platform::readWholeFile(rtfPath()))); },
        [&] { benchmark::DoNotOptimize(readNoteBodyFile(QStringLiteral("1"), fonts)); });
}

} // namespace

BENCHMARK(BM_RtfExport)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtfImport)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Never touch the user's own files: a private Preferences folder.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nRatios (RTF / note body file, same run):\n");
    for (const auto &[name, ratio] : ratios())
        std::printf("  %-12s %5.2f  (goal <= 3)\n", name.c_str(), ratio);
    return 0;
}
