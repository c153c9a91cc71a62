// The search and the statistics on large data, each beside its yardstick in
// the same run: the search across 10,000 notes of about 2 KB for a word only
// the last holds, beside reading those body files' bytes; Search Again in a
// 1 MiB note beside one case-insensitive QString::indexOf over its text; the
// statistics recount of that note after an edit beside one plain pass over
// its characters.
#include "Ratios.h"
#include "TimerTicks.h"
#include "WindowBenchmark.h"

#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/window/doc.h"
#include "platform/Menus.h"
#include "platform/SharedWindow.h"
#include "shell/SharedParts.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "store/SettingsFile.h"
#include "store/XMLPreferences.h"
#include "support/RecordingServices.h"
#include "support/MainWindowUi.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

using mainwindow::window::doc;

using Clock = std::chrono::steady_clock;

namespace {

constexpr int kNotes = 10000;

// One piece of work to time, and what comes before each timing of it.
struct Timed
{
    std::function<void()> prepare;
    std::function<void()> run;
    // When given, the seconds of the work within the run (else the run's own).
    std::function<double()> seconds = {};
};

// The best of `rounds` timings of each of `ours` and `yardstick`, in
// seconds, the two taking turns round by round so that the machine's changes
// of pace touch both alike.
std::pair<double, double> bestOfEach(int rounds, const Timed &ours, const Timed &yardstick)
{
    double bestOurs = 1e9;
    double bestYardstick = 1e9;
    const auto time = [](const Timed &t) {
        if (t.prepare)
            t.prepare();
        const auto t0 = Clock::now();
        t.run();
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        return t.seconds ? t.seconds() : wall;
    };
    for (int i = 0; i < rounds; ++i) {
        bestOurs = std::min(bestOurs, time(ours));
        bestYardstick = std::min(bestYardstick, time(yardstick));
    }
    return {bestOurs, bestYardstick};
}

QString filler(int chars, int seed)
{
    static const QString words = QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do "
                                                "eiusmod tempor incididunt ut labore et dolore magna aliqua. ");
    QString t;
    t.reserve(chars + words.size());
    while (t.size() < chars)
        t += words.mid(seed % 17) + QStringLiteral("\r");
    t.truncate(chars);
    return t;
}

std::unique_ptr<doc> openWindow()
{
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    std::vector<store::NoteRow> rows(kNotes);
    for (int i = 0; i < kNotes; ++i) {
        store::NoteRow &row = rows[size_t(i)];
        row.name() = QStringLiteral("Note %1").arg(i + 1);
        row.noteNumber() = QString::number(i + 1);
        row.caret() = QStringLiteral("0");
        row.alarmTime() = store::kNoTime;
        store::StyleRun run;
        run.font = QStringLiteral("Sans");
        run.size = 12;
        run.text = filler(2000, i) + (i == kNotes - 1 ? QStringLiteral(" quetzalcoatl") : QString());
        QFile f(store::noteFolder() + QStringLiteral("/%1").arg(i + 1));
        const QByteArray body = store::encodeNoteBody({run});
        if (!f.open(QIODevice::WriteOnly) || f.write(body) != body.size())
            std::abort();
    }
    writeQuietStart(rows, 0, [](store::SavedSettings &s) { s.findinallnotes = true; });
    return showMainWindow();
}

// Opens the note of list row `row` with a click on the row, as a user does.
void clickRow(doc &w, int row)
{
    mainwindow::list::NoteListBox *list = ui(w).ListBox1;
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

// A click into the search box, then `text` typed over what it held.
void typeIntoSearchBox(doc &w, const QString &text)
{
    QLineEdit *box = ui(w).eFindField;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

} // namespace

int main(int argc, char **argv)
{
    WindowBenchmark process(argc, argv);
    std::unique_ptr<doc> w = openWindow();
    w->activateWindow();
    QApplication::setActiveWindow(w.get());

    // ---- search across all notes ----
    QStringList paths;
    for (int i = 1; i <= kNotes; ++i)
        paths << store::noteFolder() + QStringLiteral("/%1").arg(i);
    qint64 bytes = 0;
    bool found = false;
    const auto [searchAll, readAll] = bestOfEach(
        5,
        {[&] {
             // The first note open and the search box holding the word; the
             // first note's first word found first, so that Return starts afresh.
             clickRow(*w, 0);
             w->editedSettings().findinallnotes = true;
             typeIntoSearchBox(*w, QStringLiteral("Lorem"));
             QTest::keyClick(ui(w).eFindField, Qt::Key_Return);
             typeIntoSearchBox(*w, QStringLiteral("QUETZALCOATL"));
         },
         [&] {
             QTest::keyClick(ui(w).eFindField, Qt::Key_Return);
             found = ui(w).Field1->textCursor().selectedText().compare(QStringLiteral("QUETZALCOATL"),
                                                                       Qt::CaseInsensitive) == 0;
         }},
        {{}, [&] {
             bytes = 0;
             for (const QString &path : paths) {
                 QFile f(path);
                 if (f.open(QIODevice::ReadOnly))
                     bytes += f.readAll().size();
             }
         }});
    if (!found || ui(w).ListBox1->Cell(kNotes - 1, 0) != QStringLiteral("Note %1").arg(kNotes))
        std::fprintf(stderr, "the search did not find the last note\n");

    // ---- Search Again and statistics in a 1 MiB note ----
    const QString big = filler(1 << 20, 3) + QStringLiteral(" quetzalcoatl");
    clickRow(*w, 0);
    ui(w).Field1->setPlainText(big);
    const QString editorText = ui(w).Field1->document()->toRawText();
    qsizetype at = -1;
    // The word found once from the box; before each timing, a Search Again
    // past it misses, so that the timed one searches the note from its start.
    w->editedSettings().findinallnotes = false;
    typeIntoSearchBox(*w, QStringLiteral("QUETZALCOATL"));
    QTest::keyClick(ui(w).eFindField, Qt::Key_Return);
    const auto [again, indexOf] = bestOfEach(
        9,
        {[&] { w->menuAction(platform::sharedMenuBar()->items().editFindAgain); },
         [&] { w->menuAction(platform::sharedMenuBar()->items().editFindAgain); }},
        {{}, [&] { at = editorText.indexOf(QStringLiteral("QUETZALCOATL"), 0, Qt::CaseInsensitive); }});
    if (ui(w).Field1->textCursor().selectionStart() != int(at))
        std::fprintf(stderr, "Search Again did not find the word\n");

    qint64 separators = 0;
    if (auto *item = platform::sharedMenuBar()->items().wordCount)
        item->setText(QStringLiteral("Show Word Count"));
    w->menuAction(platform::sharedMenuBar()->items().wordCount);
    QTextCursor c = ui(w).Field1->textCursor();
    c.setPosition(10);
    c.setPosition(500000, QTextCursor::KeepAnchor);
    ui(w).Field1->setTextCursor(c);
    // A tick after an edit counts the note again; a tick with nothing changed
    // shows what was counted. Each timing is of the timer's next tick, from
    // its start to its end; it comes at once, its period cut to nothing.
    double tickSeconds = 0;
    const auto nextTick = [&] {
        const auto [started, ended] = benchticks::tickNow(*ui(w).lengthtimer);
        tickSeconds = std::chrono::duration<double>(ended - started).count();
    };
    nextTick();
    bool added = false;
    const auto [recount, plainPass] = bestOfEach(
        9,
        {[&] {
             QTextCursor end(ui(w).Field1->document());
             end.movePosition(QTextCursor::End);
             if (added)
                 end.deletePreviousChar();
             else
                 end.insertText(QStringLiteral("x"));
             added = !added;
         },
         nextTick, [&] { return tickSeconds; }},
        {{}, [&] {
             separators = 0;
             for (const QChar c : editorText)
                 separators += c == u' ' || c == u'\r' || c == u'\t' || c == QChar::ParagraphSeparator;
         }});
    double idleTick = 1e9;
    for (int i = 0; i < 9; ++i) {
        nextTick();
        idleTick = std::min(idleTick, tickSeconds);
    }

    std::printf("search across %d notes (%lld bytes)   %8.2f ms\n", kNotes, static_cast<long long>(bytes),
                searchAll * 1e3);
    std::printf("reading their body files             %8.2f ms\n", readAll * 1e3);
    std::printf("Search Again in a 1 MiB note          %8.2f ms\n", again * 1e3);
    std::printf("QString::indexOf, case ignored        %8.2f ms\n", indexOf * 1e3);
    std::printf("statistics recount, 1 MiB note        %8.2f ms\n", recount * 1e3);
    std::printf("statistics tick, nothing changed      %8.2f ms\n", idleTick * 1e3);
    std::printf("one plain pass over its characters    %8.2f ms  (%lld separators)\n", plainPass * 1e3,
                static_cast<long long>(separators));
    summary::print("same run", {
                                  {"search across notes / reading the files", searchAll / readAll},
                                  {"Search Again / indexOf", again / indexOf},
                                  {"statistics recount / one plain pass", recount / plainPass},
                              });
    w.reset();
    return 0;
}
