// Times our code and its yardstick alternately in one benchmark, so that the
// machine's drift touches both alike, and keeps each ratio for the summary a
// benchmark prints after its table.
#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <string>

namespace yardstick {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Ours / yardstick, by the name each comparison was given.
inline std::map<std::string, double> &ratios()
{
    static std::map<std::string, double> r;
    return r;
}

// Times `ours` and `yardstick` alternately; the benchmark's time is ours.
template <class Ours, class Yardstick>
void compare(benchmark::State &state, const char *name, const char *yardstickName, Ours ours, Yardstick yardstick)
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
    state.counters["ours_ms"] = oursTotal / n * 1e3;
    state.counters[std::string(yardstickName) + "_ms"] = theirsTotal / n * 1e3;
    state.counters["ratio"] = oursTotal / theirsTotal;
    ratios()[name] = oursTotal / theirsTotal;
}

// Seconds per iteration, by name, for the ratios between the benchmarks of
// one run.
inline std::map<std::string, double> &timings()
{
    static std::map<std::string, double> t;
    return t;
}

// timings()[a] / timings()[b]; 0 when either was not measured.
inline double timingRatio(const char *a, const char *b)
{
    const auto &t = timings();
    return t.count(a) && t.count(b) && t.at(b) > 0 ? t.at(a) / t.at(b) : 0.0;
}

// Runs the benchmarks the command line asks for; false for an argument
// Google Benchmark does not know (it says which).
inline bool runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

// A benchmark process without windows: a private Preferences folder (never
// the user's own files) and Qt's core application object.
class CoreBenchmark
{
public:
    CoreBenchmark(int &argc, char **argv)
        : m_app(argc, argv)
    {
    }

private:
    // Made, and named in the environment, before the application object.
    struct PrivateHome
    {
        PrivateHome() { qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit()); }
        QTemporaryDir dir;
    };
    PrivateHome m_home;
    QCoreApplication m_app;
};

} // namespace yardstick
