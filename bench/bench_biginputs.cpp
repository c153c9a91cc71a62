// Inputs far larger than any note a person writes, each beside a yardstick
// timed alternately in the same run:
// - opening a note of one line of 1, 2 and 4 MB without a space, and typing
//   a key into it, beside a bare QTextEdit given as many characters in lines
//   of 80 (the text Qt lays out best);
// - opening notes of 2 and 4 MB of short lines, and one of 100,000 style runs
//   of two letters each (one long word), beside the same bare QTextEdit;
// - importing a text file of one 4 MB line beside reading the file's bytes;
// - refusing what goes beyond a note's limits (an RTF document of 3 million
//   paragraph marks or 2 million runs, an older saved-notes file of 10,922
//   notes, a hand-over of 4 MB of "/" paths, viewing a 100 MB iPod note),
//   beside reading the input's bytes;
// - importing 1,000 notes of an older saved-notes file beside writing their
//   body files.
// Every input is made here, never kept. The summary prints each figure in
// milliseconds (the goal: within 2 s up to 4 MB) and its ratio.
#include "Ratios.h"
#include "WindowBenchmark.h"
#include "Yardstick.h"

#include "interchange/ForkBuilder.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/window/doc.h"
#include "platform/AtomicFile.h"
#include "platform/FileTypes.h"
#include "platform/MacFileInfo.h"
#include "store/NoteBody.h"
#include "support/MainWindowUi.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <cstdio>
#include <functional>
#include <memory>

using mainwindow::window::doc;
using yardstick::Clock;
using yardstick::seconds;

namespace {

constexpr int kMB = 1000 * 1000;

QString letters(int length)
{
    QString text(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        text[i] = QChar(u'a' + i % 26);
    return text;
}

// As many characters in lines of 80: what a bare QTextEdit lays out best.
QString inLines(int length)
{
    QString text = letters(length);
    for (int i = 79; i < length; i += 80)
        text[i] = QLatin1Char('\n');
    return text;
}

QString shortLines(int length, int lineLength)
{
    QString text = letters(length);
    for (int i = lineLength; i < length; i += lineLength + 1)
        text[i] = QLatin1Char('\r');
    return text;
}

QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = home().filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::abort();
    return path;
}

// The main window over two notes: "1" a short one, "2" the one given; the
// caret of each at its start.
std::unique_ptr<doc> windowWith(const store::StyledText &note)
{
    QDir(store::noteFolder()).removeRecursively();
    std::vector<store::NoteRow> rows(2);
    for (int i = 0; i < 2; ++i) {
        rows[size_t(i)].name() = QStringLiteral("Note %1").arg(i + 1);
        rows[size_t(i)].noteNumber() = QString::number(i + 1);
        rows[size_t(i)].caret() = QStringLiteral("0");
        rows[size_t(i)].alarmTime() = store::kNoTime;
    }
    store::StyleRun small;
    small.font = QStringLiteral("Sans");
    small.text = QStringLiteral("a short note");
    if (!store::writeNoteBodyFile(QStringLiteral("1"), {small}) || !store::writeNoteBodyFile(QStringLiteral("2"), note))
        std::abort();
    writeQuietStart(rows, 1);
    return showMainWindow();
}

store::StyledText oneRun(const QString &text)
{
    store::StyleRun run;
    run.font = QStringLiteral("Sans");
    run.text = text;
    return {run};
}

// The yardstick: a bare QTextEdit of the editor's size, shown, given `text`
// and painted.
class BareEdit
{
public:
    explicit BareEdit(const QSize &size)
    {
        m_edit.resize(size);
        m_edit.show();
        if (!QTest::qWaitForWindowExposed(&m_edit))
            std::abort();
    }
    void show(const QString &text)
    {
        m_edit.setPlainText(text);
        m_edit.viewport()->repaint();
    }
    void typeKey()
    {
        QTest::keyClick(&m_edit, Qt::Key_X);
        m_edit.viewport()->repaint();
    }
    void clear()
    {
        m_edit.clear();
        QCoreApplication::processEvents();
    }

private:
    QTextEdit m_edit;
};

// A click on the note's row, as the user's.
void clickRow(doc &w, int row)
{
    mainwindow::list::NoteListBox *list = ui(w).ListBox1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->noteModel()->index(row)).center());
}

// Opening note 2 from note 1 by a click on its row, until it is painted,
// beside the bare editor given `yardstickText`; then a key typed at the caret
// in each. The key is taken back before note 2 is left, so that each round
// opens the same text.
void openBeside(benchmark::State &state, const char *name, const store::StyledText &note,
                const QString &yardstickText)
{
    auto w = windowWith(note);
    BareEdit bare(ui(w).Field1->size());
    double ours = 0, theirs = 0, oursKey = 0, theirsKey = 0;
    for (auto _ : state) {
        clickRow(*w, 0);
        bare.clear();
        auto t0 = Clock::now();
        clickRow(*w, 1);
        ui(w).Field1->viewport()->repaint();
        auto t1 = Clock::now();
        bare.show(yardstickText);
        auto t2 = Clock::now();
        ours += seconds(t1 - t0);
        theirs += seconds(t2 - t1);
        t0 = Clock::now();
        QTest::keyClick(ui(w).Field1, Qt::Key_X);
        ui(w).Field1->viewport()->repaint();
        t1 = Clock::now();
        bare.typeKey();
        t2 = Clock::now();
        oursKey += seconds(t1 - t0);
        theirsKey += seconds(t2 - t1);
        state.SetIterationTime(seconds(t1 - t0));
        QTest::keyClick(ui(w).Field1, Qt::Key_Backspace);
    }
    const double n = double(state.iterations());
    yardstick::timings()[std::string(name) + " open"] = ours / n;
    yardstick::timings()[std::string(name) + " open bare"] = theirs / n;
    yardstick::timings()[std::string(name) + " key"] = oursKey / n;
    yardstick::timings()[std::string(name) + " key bare"] = theirsKey / n;
}

void BM_OpenOneLongLine(benchmark::State &state)
{
    const int megabytes = int(state.range(0));
    const std::string name = "line " + std::to_string(megabytes) + " MB";
    openBeside(state, name.c_str(), oneRun(letters(megabytes * kMB)), inLines(megabytes * kMB));
}

void BM_OpenShortLines(benchmark::State &state)
{
    const int megabytes = int(state.range(0));
    const std::string name = "short lines " + std::to_string(megabytes) + " MB";
    // Lines of 40 characters: 50,000 and 100,000 paragraphs.
    openBeside(state, name.c_str(), oneRun(shortLines(megabytes * kMB, 40)), inLines(megabytes * kMB));
}

void BM_OpenManyRuns(benchmark::State &state)
{
    store::StyledText runs;
    for (int i = 0; i < 100000; ++i) {
        store::StyleRun run;
        run.font = QStringLiteral("Sans");
        run.bold = i % 2 == 1;
        run.text = QStringLiteral("ab");
        runs.append(run);
    }
    openBeside(state, "100,000 runs", runs, inLines(200000));
}

// Importing a text file of one 4 MB line until it is painted, beside reading
// the file's bytes.
void BM_ImportLongLine(benchmark::State &state)
{
    platform::FileTypes::_Initialize();
    auto w = windowWith(oneRun(QStringLiteral("x")));
    const QString path = writeFile(QStringLiteral("line.txt"), letters(4 * kMB).toLatin1());
    yardstick::compare(
        state, "import line", "read",
        [&] {
            w->importasnewnote(path);
            ui(w).Field1->viewport()->repaint();
        },
        [&] { benchmark::DoNotOptimize(platform::readWholeFile(path)); });
    yardstick::timings()["import line"] = state.counters["ours_ms"] / 1e3;
}

// Refusals: the time from handing the input over until the message shows,
// beside reading the input's bytes.
void refusalBeside(benchmark::State &state, const char *name, const QString &input, const std::function<void()> &refuse)
{
    yardstick::compare(state, name, "read", refuse, [&] {
        QFile f(input);
        if (f.open(QIODevice::ReadOnly))
            benchmark::DoNotOptimize(f.read(32 * kMB));
    });
    yardstick::timings()[name] = state.counters["ours_ms"] / 1e3;
    if (RecordingServices::get().messages.isEmpty())
        std::abort(); // it must have been refused
}

void BM_RefuseRtfOfManyParagraphs(benchmark::State &state)
{
    platform::FileTypes::_Initialize();
    auto w = windowWith(oneRun(QStringLiteral("x")));
    QByteArray rtf = "{\\rtf1 ";
    rtf.reserve(16 * kMB);
    for (int i = 0; i < 3000000; ++i)
        rtf += "\\par ";
    const QString path = writeFile(QStringLiteral("paragraphs.rtf"), rtf + "}");
    refusalBeside(state, "rtf 3 M paragraphs", path, [&] { w->importasnewnote(path); });
}

void BM_RefuseRtfOfManyRuns(benchmark::State &state)
{
    platform::FileTypes::_Initialize();
    auto w = windowWith(oneRun(QStringLiteral("x")));
    QByteArray rtf = "{\\rtf1 ";
    rtf.reserve(16 * kMB);
    for (int i = 0; i < 2000000; ++i)
        rtf += i % 2 ? "{\\b x}" : "y";
    const QString path = writeFile(QStringLiteral("runs.rtf"), rtf + "}");
    refusalBeside(state, "rtf 2 M runs", path, [&] { w->importasnewnote(path); });
}

QString olderFile(int notes, bool full)
{
    QMap<int, QByteArray> strings;
    for (int i = 0; i < notes; ++i) {
        strings.insert(i, "Old " + QByteArray::number(i));
        if (full)
            strings.insert(1000 + i, "{\\rtf1 {\\b text} " + QByteArray::number(i) + "}");
    }
    for (int id = 20000; strings.size() < notes * 6 - 1; ++id)
        strings.insert(id, QByteArray());
    const QString name = QStringLiteral("Saved %1").arg(notes);
    const QString path = writeFile(name, QByteArray());
    writeFile(QStringLiteral("._") + name,
              platform::buildAppleDouble({{platform::kAppleDoubleFinderInfo, QByteArray("prefTSLN").leftJustified(32, '\0')},
                                          {platform::kAppleDoubleResourceFork, forkbuilder::buildStrFork(strings)}}));
    return path;
}

void BM_RefuseOlderFileOf10922Notes(benchmark::State &state)
{
    platform::FileTypes::_Initialize();
    auto w = windowWith(oneRun(QStringLiteral("x")));
    const QString path = olderFile(10922, false);
    refusalBeside(state, "older file 10,922 notes", home().filePath(QStringLiteral("._Saved 10922")),
                  [&] { w->importasnewnote(path); });
}

void BM_RefuseHandOverOf4MBOfPaths(benchmark::State &state)
{
    auto w = windowWith(oneRun(QStringLiteral("x")));
    QByteArray payload;
    for (int i = 0; i < 2 * kMB; ++i)
        payload += QByteArrayLiteral("/\0");
    const QString path = writeFile(QStringLiteral("payload"), payload);
    refusalBeside(state, "hand-over 4 MB of paths", path, [&] {
        // As the running instance takes a hand-over: the payload split into
        // paths, then imported together.
        QStringList paths;
        for (const QByteArray &p : payload.split('\0'))
            if (!p.isEmpty())
                paths << QString::fromUtf8(p);
        w->importFiles(paths);
    });
}

// Importing 1,000 notes of an older saved-notes file (each note written at
// once), beside writing 1,000 body files.
void BM_ImportOlderFileOf1000Notes(benchmark::State &state)
{
    platform::FileTypes::_Initialize();
    auto w = windowWith(oneRun(QStringLiteral("x")));
    const QString path = olderFile(1000, true);
    yardstick::compare(
        state, "older file 1,000 notes", "body files",
        [&] { w->importasnewnote(path); },
        [&] {
            for (int i = 0; i < 1000; ++i)
                store::writeNoteBodyFile(QStringLiteral("yardstick"), oneRun(QStringLiteral("text")));
        });
    yardstick::timings()["older file 1,000 notes"] = state.counters["ours_ms"] / 1e3;
}

} // namespace

BENCHMARK(BM_OpenOneLongLine)->Arg(1)->Arg(2)->Arg(4)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenShortLines)->Arg(2)->Arg(4)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenManyRuns)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportLongLine)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseRtfOfManyParagraphs)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseRtfOfManyRuns)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseOlderFileOf10922Notes)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseHandOverOf4MBOfPaths)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportOlderFileOf1000Notes)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    WindowBenchmark process(argc, argv);
    if (!yardstick::runBenchmarks(argc, argv))
        return 1;

    const auto ms = [](const std::string &name) {
        const auto &t = yardstick::timings();
        return t.count(name) ? t.at(name) * 1e3 : 0.0;
    };
    std::printf("\nOpening and typing (ms; ratio to a bare QTextEdit given as many characters in lines of 80):\n");
    for (const char *name : {"line 1 MB", "line 2 MB", "line 4 MB", "short lines 2 MB", "short lines 4 MB", "100,000 runs"}) {
        const std::string n(name);
        std::printf("  %-18s open %7.1f (%5.2f)   key %6.1f (%5.2f)\n", name, ms(n + " open"),
                    yardstick::timingRatio((n + " open").c_str(), (n + " open bare").c_str()), ms(n + " key"),
                    yardstick::timingRatio((n + " key").c_str(), (n + " key bare").c_str()));
    }
    std::printf("\nImports and refusals (ms; ratio to reading the input's bytes, or writing as many body files):\n");
    for (const char *name : {"import line", "rtf 3 M paragraphs", "rtf 2 M runs", "older file 10,922 notes",
                             "hand-over 4 MB of paths", "older file 1,000 notes"})
        std::printf("  %-24s %8.1f (%6.2f)\n", name, ms(name), yardstick::ratios()[name]);
    std::printf("  (goal: each within 2,000 ms, or refused, or shown with a progress that can be cancelled)\n");

    // The same figures as ratios, for scripts/bench.sh; their goal is the
    // time above, not a ratio.
    std::vector<summary::Ratio> ratios;
    for (const char *name : {"line 1 MB", "line 4 MB", "short lines 4 MB", "100,000 runs"}) {
        const std::string n(name);
        ratios.push_back({"big input, open " + n + " / bare QTextEdit",
                          yardstick::timingRatio((n + " open").c_str(), (n + " open bare").c_str())});
        ratios.push_back({"big input, key in " + n + " / bare QTextEdit",
                          yardstick::timingRatio((n + " key").c_str(), (n + " key bare").c_str())});
    }
    for (const char *name : {"import line", "rtf 3 M paragraphs", "older file 10,922 notes", "hand-over 4 MB of paths",
                             "older file 1,000 notes"})
        ratios.push_back({std::string("big input, ") + name + " / its yardstick", yardstick::ratios()[name]});
    summary::print("same run", ratios);
    return 0;
}
