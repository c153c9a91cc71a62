// Speed of the stored formats, each beside a yardstick measured in the same
// run: the property-list codec against libplist on the same bytes (goal:
// ratio <= 1), the note body decoder against QString::fromUtf8 over the same
// bytes and its encoder against QString::toUtf8 of the same texts (goal:
// ratio <= 3), each for a realistic note of about 2 KB in a few runs and for
// the worst case of 10,000 runs; the note index's rows as start-up reads them
// against libplist too; finding a note's row through the number map against
// the scan over the rows. Ratios are shown as counters and in a summary.
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "store/NoteList.h"
#include "store/NoteRows.h"
#include "store/SettingsFile.h"
#include "store/XMLDictionary.h"
#include "support/StyleRuns.h"

#include "Ratios.h"
#include "Yardstick.h"

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <QFile>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

using namespace store;
using namespace yardstick;

namespace {


QString preferencesFile(const QString &name)
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QLatin1Char('/') + name;
}

// The note index of 10,000 notes, written by the application's own writer.
const QByteArray &noteIndexBytes()
{
    static const QByteArray bytes = [] {
        std::vector<NoteRow> rows(10000);
        for (size_t i = 0; i < rows.size(); ++i) {
            NoteRow &r = rows[i];
            r.name() = QStringLiteral("Meeting notes %1 – café").arg(i);
            r.noteNumber() = QString::number(i + 1);
            r.category() = QString::number(i % 11);
            r.caret() = QString::number(i * 7 % 500);
            r.dateCreated() = QStringLiteral("Saturday, December 12, 2026");
            r.alarmTime() = i % 10 ? kNoTime : QStringLiteral("09:30;12/12/2026");
        }
        XMLPreferences prefs;
        writeNoteIndexFile(prefs, rows, false);
        QFile f(preferencesFile(kNoteIndexFileName));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    return bytes;
}

const QByteArray &settingsBytes()
{
    static const QByteArray bytes = [] {
        XMLPreferences prefs;
        SavedSettings s;
        s.PageS = QStringLiteral("page setup data");
        writeSettingsFile(prefs, s);
        QFile f(preferencesFile(kSettingsFileName));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    return bytes;
}

// About 1 MiB: 10,000 runs of about 105 bytes each.
const StyledText &noteRuns()
{
    static const StyledText runs = [] {
        StyledText r;
        r.reserve(10000);
        for (int i = 0; i < 10000; ++i) {
            StyleRun run;
            run.bold = i % 2;
            run.size = 12;
            run.color = rgb(i % 256, 0, 0);
            run.font = i % 50 ? QStringLiteral("Helvetica") : QStringLiteral("Times Roman");
            run.text = QStringLiteral("Run %1: the quick brown fox jumps over the lazy dog, café crème.\r").arg(i, 5, 10, QLatin1Char('0'));
            run.text += QString(81 - run.text.toUtf8().size(), QLatin1Char('x'));
            r.append(run);
        }
        return r;
    }();
    return runs;
}

const QByteArray &noteBytes()
{
    static const QByteArray bytes = encodeNoteBody(noteRuns());
    return bytes;
}

// A realistic note: about 2 KB of text in six runs (a heading, body text,
// a bold phrase, a coloured line).
const StyledText &smallNoteRuns()
{
    static const StyledText runs = [] {
        const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog near the café. ");
        StyledText r;
        const QString body = QStringLiteral("Helvetica");
        r.append(testenv::styleRun(QStringLiteral("Meeting notes, Thursday\r")).bold().size(18).font(body));
        r.append(testenv::styleRun(sentence.repeated(12) + "\r").font(body));
        r.append(testenv::styleRun(QStringLiteral("Decision: ")).bold().font(body));
        r.append(testenv::styleRun(sentence.repeated(10) + "\r").font(body));
        r.append(testenv::styleRun(QStringLiteral("Follow up next week.\r")).italic().color(rgb(200, 0, 0))
                     .font(QStringLiteral("Times Roman")));
        r.append(testenv::styleRun(sentence.repeated(10)).font(body));
        return r;
    }();
    return runs;
}

const QByteArray &smallNoteBytes()
{
    static const QByteArray bytes = encodeNoteBody(smallNoteRuns());
    return bytes;
}

// The yardstick: libplist building its dictionary of the same bytes.
void libplistParse(const QByteArray &bytes)
{
    plist_t p = nullptr;
    plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &p);
    benchmark::DoNotOptimize(p);
    plist_free(p);
}

void parseComparison(benchmark::State &state, const char *name, const QByteArray &bytes)
{
    compare(
        state, name, "libplist",
        [&] {
            PlistDict d;
            benchmark::DoNotOptimize(XMLDictionary::LoadXMLText(d, bytes));
        },
        [&] { libplistParse(bytes); });
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void writeComparison(benchmark::State &state, const char *name, const QByteArray &bytes)
{
    PlistDict d;
    XMLDictionary::LoadXMLText(d, bytes);
    plist_t p = nullptr;
    plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &p);
    compare(
        state, name, "libplist",
        [&] { benchmark::DoNotOptimize(XMLDictionary::ExportXMLString(d)); },
        [&] {
            char *xml = nullptr;
            uint32_t length = 0;
            plist_to_xml(p, &xml, &length);
            benchmark::DoNotOptimize(xml);
            plist_to_xml_free(xml);
        });
    plist_free(p);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The dictionary of the whole note index, as the writer loads it before it
// writes.
void BM_NoteIndexParse(benchmark::State &state) { parseComparison(state, "note index read", noteIndexBytes()); }

// The note index as start-up reads it: the rows straight from the bytes,
// against libplist building its dictionary of the same bytes.
void BM_NoteIndexRowsRead(benchmark::State &state)
{
    const QByteArray &bytes = noteIndexBytes();
    const QString today = QStringLiteral("Saturday, December 12, 2026");
    if (!readNoteIndexText(bytes, today))
        state.SkipWithError("the note index was not read in one pass");
    compare(
        state, "note index rows at start-up", "libplist",
        [&] { benchmark::DoNotOptimize(readNoteIndexText(bytes, today)); },
        [&] { libplistParse(bytes); });
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
void BM_NoteIndexWrite(benchmark::State &state) { writeComparison(state, "note index write", noteIndexBytes()); }
void BM_SettingsParse(benchmark::State &state) { parseComparison(state, "settings read", settingsBytes()); }
void BM_SettingsWrite(benchmark::State &state) { writeComparison(state, "settings write", settingsBytes()); }

// The whole path the main window takes, file and store included (no yardstick).
void BM_NoteIndexFileRead(benchmark::State &state)
{
    noteIndexBytes();
    XMLPreferences prefs;
    for (auto _ : state)
        benchmark::DoNotOptimize(readNoteIndexFile(prefs));
}

void BM_NoteIndexFileWrite(benchmark::State &state)
{
    noteIndexBytes();
    XMLPreferences prefs;
    const std::vector<NoteRow> rows = readNoteIndexFile(prefs);
    for (auto _ : state)
        benchmark::DoNotOptimize(writeNoteIndexFile(prefs, rows, false));
}

void bodyDecode(benchmark::State &state, const char *name, const QByteArray &bytes)
{
    compare(
        state, name, "fromUtf8", [&] { benchmark::DoNotOptimize(decodeNoteBody(bytes)); },
        [&] { benchmark::DoNotOptimize(QString::fromUtf8(bytes)); });
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The yardstick converts the same texts the encoder writes, run by run.
void bodyEncode(benchmark::State &state, const char *name, const StyledText &runs)
{
    qsizetype bytes = 0;
    for (const StyleRun &run : runs)
        bytes += run.text.toUtf8().size();
    compare(
        state, name, "toUtf8", [&] { benchmark::DoNotOptimize(encodeNoteBody(runs)); },
        [&] {
            for (const StyleRun &run : runs)
                benchmark::DoNotOptimize(run.text.toUtf8());
        });
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_NoteBodyDecode2KB(benchmark::State &state) { bodyDecode(state, "note body decode, 2 KB", smallNoteBytes()); }
void BM_NoteBodyEncode2KB(benchmark::State &state) { bodyEncode(state, "note body encode, 2 KB", smallNoteRuns()); }
void BM_NoteBodyDecode10000Runs(benchmark::State &state)
{
    bodyDecode(state, "note body decode, 10,000 runs", noteBytes());
}
void BM_NoteBodyEncode10000Runs(benchmark::State &state)
{
    bodyEncode(state, "note body encode, 10,000 runs", noteRuns());
}

// Finding a note's row by its number in a list of 10,000 notes: the map kept
// beside the rows against the scan over them (the yardstick), for the last row.
void BM_NoteRowLookUp(benchmark::State &state)
{
    std::vector<NoteRow> list(10000);
    for (size_t i = 0; i < list.size(); ++i)
        list[i].noteNumber() = QString::number(i + 1);
    const NoteRows rows(list);
    // The map is built once look-ups keep coming after a load.
    for (int i = 0; i <= NoteRows::kLookUpsBeforeMap; ++i)
        rows.findNoteRow(0);
    const qint64 last = qint64(list.size());
    compare(
        state, "note row look-up, 10,000 rows", "scan", [&] { benchmark::DoNotOptimize(rows.findNoteRow(last)); },
        [&] { benchmark::DoNotOptimize(findNoteRow(list, last)); });
}

} // namespace

// A fixed count: the timed side takes nanoseconds, the scan beside it microseconds.
BENCHMARK(BM_NoteRowLookUp)->UseManualTime()->Unit(benchmark::kNanosecond)->Iterations(20000);
BENCHMARK(BM_NoteIndexParse)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoteIndexRowsRead)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoteIndexWrite)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsParse)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SettingsWrite)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoteIndexFileRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoteIndexFileWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoteBodyDecode2KB)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoteBodyEncode2KB)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoteBodyDecode10000Runs)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoteBodyEncode10000Runs)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    yardstick::CoreBenchmark process(argc, argv);
    if (!yardstick::runBenchmarks(argc, argv))
        return 1;
    std::vector<summary::Ratio> list;
    for (const auto &[name, ratio] : yardstick::ratios()) {
        const bool body = name.rfind("note body", 0) == 0;
        const bool encode = name.rfind("note body encode", 0) == 0;
        const bool rows = name.rfind("note row", 0) == 0;
        list.push_back({name, ratio,
                        std::string("against ")
                            + (rows ? "the scan over the rows" : encode ? "QString::toUtf8" : body ? "QString::fromUtf8" : "libplist"),
                        "%.3f"});
    }
    summary::print("ours / yardstick, same run", list);
    return 0;
}
