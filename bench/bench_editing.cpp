// Editing a large note: opening a note of 1 MiB in 10,000 style runs into
// the editor beside Qt building the same styled document by its fastest
// route, one undo snapshot of it beside writing its body file, one style
// read-out with the caret in its middle beside the same on a 1 KiB note,
// a key pressed as a typing pause's work starts beside a bare QTextEdit's key,
// in the middle of the note and at its end, Ctrl+B in a 4 MiB note right
// after its pause save started beside Ctrl+B at rest, and a rich paste of
// many coloured spans in one paragraph beside the same text pasted plain and
// beside Qt's own paste of it into a bare QTextEdit.
#include "mainwindow/note/EditorUndo.h"
#include "Ratios.h"
#include "WindowBenchmark.h"
#include "TimerTicks.h"
#include "Yardstick.h"

#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/note/OpenNote.h"
#include "platform/Menus.h"
#include "platform/Timer.h"
#include "mainwindow/style/StyleBar.h"
#include "mainwindow/window/doc.h"
#include "shell/SharedParts.h"
#include "store/EditorText.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "store/SettingsFile.h"
#include "store/XMLPreferences.h"
#include "support/RecordingServices.h"
#include "support/MainWindowUi.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

using mainwindow::window::doc;

using Clock = std::chrono::steady_clock;

namespace {

// About `bytes` of text in `runs` runs of varied style, a paragraph break
// in every tenth run.
store::StyledText makeRuns(int bytes, int runs)
{
    store::StyledText out;
    const QString words = QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod ");
    const int perRun = bytes / runs;
    for (int k = 0; k < runs; ++k) {
        store::StyleRun r;
        r.bold = k % 2 == 1;
        r.italic = k % 3 == 0;
        r.size = 10 + k % 5;
        r.color = store::rgb(k % 7 * 30, 0, k % 5 * 40);
        r.font = k % 4 == 0 ? QStringLiteral("Serif") : QStringLiteral("Sans");
        while (r.text.size() < perRun)
            r.text += words;
        r.text.truncate(perRun - 1);
        r.text += k % 10 == 9 ? QStringLiteral("\r") : QStringLiteral(" ");
        out.append(r);
    }
    return out;
}

// About `bytes` of text in runs of some 100 bytes (10,000 to the MiB), made
// once.
const store::StyledText &largeRuns(int bytes)
{
    static std::map<int, store::StyledText> made;
    auto it = made.find(bytes);
    if (it == made.end())
        it = made.emplace(bytes, makeRuns(bytes, int(qint64(bytes) * 10000 / (1 << 20)))).first;
    return it->second;
}

const store::StyledText &bigRuns()
{
    return largeRuns(1 << 20);
}

const store::StyledText &smallRuns()
{
    static const store::StyledText runs = makeRuns(1 << 10, 10);
    return runs;
}

void record(const std::string &name, double total, benchmark::State &state)
{
    yardstick::timings()[name] = total / double(state.iterations());
}

// Notes "1" (1 MiB, or `largeBytes`), "2" (1 KiB) and "3" (1 KiB, where a
// benchmark leaves note 2 for) in a fresh Preferences folder.
std::unique_ptr<doc> openWindow(int largeBytes = 1 << 20)
{
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    std::vector<store::NoteRow> rows(3);
    for (int i = 0; i < 3; ++i) {
        rows[size_t(i)].name() = QStringLiteral("Note %1").arg(i + 1);
        rows[size_t(i)].noteNumber() = QString::number(i + 1);
        rows[size_t(i)].caret() = QStringLiteral("0");
        rows[size_t(i)].alarmTime() = store::kNoTime;
        QFile f(store::noteFolder() + QStringLiteral("/%1").arg(i + 1));
        const QByteArray body = store::encodeNoteBody(i == 0 ? largeRuns(largeBytes) : smallRuns());
        if (!f.open(QIODevice::WriteOnly) || f.write(body) != body.size())
            std::abort();
    }
    writeQuietStart(rows, 2);
    std::unique_ptr<doc> w = showMainWindow();
    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    return w;
}

// Opens the note of list row `row` with a click on the row, as a user does.
void clickRow(doc &w, int row)
{
    mainwindow::list::NoteListBox *list = ui(w).ListBox1;
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}


// The yardstick: Qt building the same styled document, formats and
// paragraph texts made beforehand, inserted through one cursor in one edit
// block.
struct Piece
{
    QString text;
    QTextCharFormat format;
    bool newBlock;
};

// The note's runs as Qt's own insertions: formats and paragraph texts made
// beforehand.
const std::vector<Piece> &qtPieces()
{
    static const std::vector<Piece> pieces = [] {
        std::vector<Piece> out;
        for (const store::StyleRun &r : bigRuns()) {
            QTextCharFormat f;
            f.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
            f.setFontItalic(r.italic);
            f.setFontUnderline(r.underline);
            f.setFontPointSize(r.size);
            f.setForeground(QColor::fromRgb(r.color));
            f.setFontFamilies(QStringList{r.font});
            const QStringList paragraphs = r.text.split(QLatin1Char('\r'));
            for (qsizetype i = 0; i < paragraphs.size(); ++i)
                out.push_back({paragraphs[i], f, i > 0});
        }
        return out;
    }();
    return pieces;
}

// The yardstick: Qt building the same styled document through one cursor in
// one edit block. Seconds.
double timeQtBuild()
{
    QTextDocument d;
    const auto t0 = Clock::now();
    QTextCursor c(&d);
    c.beginEditBlock();
    for (const Piece &p : qtPieces()) {
        if (p.newBlock)
            c.insertBlock(QTextBlockFormat(), p.format);
        if (!p.text.isEmpty())
            c.insertText(p.text, p.format);
    }
    c.endEditBlock();
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    benchmark::DoNotOptimize(d.characterCount());
    return seconds;
}

// Opening the 1 MiB note (from the 1 KiB one, not saving it): body file read,
// decoded and put into the editor, caret placed, undo history begun, and the
// editor painted with the note's first lines.
// Qt's build of the same document is timed in the same rounds, so that the
// machine's changes of pace touch both alike.
void BM_OpenTheLargeNote(benchmark::State &state)
{
    auto w = openWindow();
    QWidget *editorView = ui(w).Field1->viewport();
    double total = 0;
    double qtTotal = 0;
    for (auto _ : state) {
        qtTotal += timeQtBuild();
        clickRow(*w, 1);
        QCoreApplication::processEvents(); // the small note shown
        const auto t0 = Clock::now();
        clickRow(*w, 0);
        editorView->repaint(); // what the user waits for: the note on screen
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    record("open", total, state);
    record("qt build", qtTotal, state);
}

// Writing the open note's body file from the editor, as leaving the note does.
void BM_WriteTheBodyFile(benchmark::State &state)
{
    auto w = openWindow();
    clickRow(*w, 0);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!store::writeNoteBodyFile(QStringLiteral("1"), store::styledTextOf(*ui(w).Field1->document())))
            std::abort();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    record("body write", total, state);
}

void BM_UndoSnapshot(benchmark::State &state)
{
    auto w = openWindow();
    clickRow(*w, 0);
    double total = 0;
    QTextCursor edit(ui(w).Field1->document());
    for (auto _ : state) {
        // An edit and its reverse: the snapshot works out the editor's runs
        // afresh, as after typing.
        edit.insertText(QStringLiteral("x"));
        edit.deletePreviousChar();
        const auto t0 = Clock::now();
        w->openNote().takeUndoSnapshot();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    record("snapshot", total, state);
}

// Where the keys go in the 1 MiB note, in both editors: the middle of its
// text, and its end. Qt moves every line below an edit, so a key in the
// middle costs both editors more than one at the end, where what the window
// adds to a key shows most. Both editors type at the same place, into the
// same text.
enum class Place { Middle, End };

const char *nameOf(Place place)
{
    return place == Place::Middle ? "middle" : "end";
}

int positionOf(const QTextDocument &document, Place place)
{
    return place == Place::Middle ? document.characterCount() / 2 : document.characterCount() - 1;
}

// Before the timed keys: the caret in its place and the whole text laid
// out, as it is once the user has looked at a large note for a moment.
void prepareForKeys(QTextEdit &editor, Place place)
{
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(positionOf(*editor.document(), place));
    editor.setTextCursor(cursor);
    editor.setFocus();
    (void)editor.document()->documentLayout()->documentSize(); // finishes the layout
    QCoreApplication::processEvents();
}

// Each round first takes back the two keys of the round before, so that
// every key is typed into the same text.
void takeBackTheLastRound(QWidget *editor, bool &first)
{
    if (std::exchange(first, false))
        return;
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Backspace);
}

std::string timingName(const char *what, Place place)
{
    return std::string(what) + ", " + nameOf(place);
}

// The yardstick: a bare QTextEdit holding the same text, of the same size,
// typed into at the same place.
struct BareEditor
{
    QTextEdit edit;

    BareEditor(QSize size, Place place)
    {
        store::setStyledText(*edit.document(), bigRuns());
        edit.resize(size);
        edit.show();
        if (!QTest::qWaitForWindowExposed(&edit))
            std::abort();
        prepareForKeys(edit, place);
    }
};

// A key pressed as a typing pause's work starts, in the 1 MiB note: the
// time from the pause's tick (the undo snapshot, or the save) to the key's
// character painted. The worst of the two moments is what the user feels.
// The bare editor's key is timed in the same rounds, one after the other,
// so that the machine's changes of pace touch both alike.
void BM_KeyAfterPause(benchmark::State &state)
{
    // 0: the undo snapshot's tick, 1: the save's, 2: no tick (the editor's own key).
    const bool saveTick = state.range(0) == 1;
    const bool noTick = state.range(0) == 2;
    const Place place = Place(state.range(1));
    auto w = openWindow();
    clickRow(*w, 0);
    prepareForKeys(*ui(w).Field1, place);
    BareEditor bare(ui(w).Field1->size(), place);
    double total = 0;
    double bareTotal = 0;
    bool first = true;
    bool bareFirst = true;
    // The pauses come only when a round lets them: cut to nothing then.
    platform::Timer &snapshotTimer = w->openNote().undoSnapshotTimer();
    platform::Timer &saveTimer = *w->openNote().typingPauseTimer();
    for (auto _ : state) {
        snapshotTimer.setPeriod(3600 * 1000);
        saveTimer.setPeriod(3600 * 1000);
        takeBackTheLastRound(ui(w).Field1, first);
        QTest::keyClick(ui(w).Field1, Qt::Key_A); // the typing before the pause
        // Pauses are half a second apart at least: the last one's write is over.
        w->openNote().waitForWrites();
        QCoreApplication::processEvents();
        auto t0 = Clock::now();
        if (saveTick)
            t0 = benchticks::tickNow(saveTimer).first; // from the tick's start
        else if (!noTick)
            t0 = benchticks::tickNow(snapshotTimer).first;
        QTest::keyClick(ui(w).Field1, Qt::Key_B);
        ui(w).Field1->viewport()->repaint();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        snapshotTimer.setPeriod(3600 * 1000); // no pause comes in the bare editor's round
        saveTimer.setPeriod(3600 * 1000);

        // The window's work is over before the bare editor's round.
        w->openNote().waitForWrites();
        takeBackTheLastRound(&bare.edit, bareFirst);
        QTest::keyClick(&bare.edit, Qt::Key_A);
        QCoreApplication::processEvents();
        t0 = Clock::now();
        QTest::keyClick(&bare.edit, Qt::Key_B);
        bare.edit.viewport()->repaint();
        bareTotal += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    w->close();
    const std::string name =
        timingName(noTick ? "key, no pause" : saveTick ? "key after save" : "key after snapshot", place);
    record(name, total, state);
    record(name + " (bare)", bareTotal, state);
}

// Ctrl+B (Bold) in a 4 MiB note, right after a typing pause's save has
// started (its tick over, the note's body being written on the queue),
// beside Ctrl+B once that save is written, the two taking turns at going
// first round by round. Through its shortcut the key runs the menu-enabling
// pass, then Bold sets the style at the caret and takes the undo snapshot;
// timed from the key to the editor painted. Each Ctrl+B follows a key typed
// at the note's end (another letter each time, so that every save writes),
// taken back after it.
void BM_BoldAfterPauseSave(benchmark::State &state)
{
    // The window shows the run's menu bar, whose items' keys it takes, as
    // under the application object.
    platform::setApplicationMenuBar(platform::sharedMenuBar());
    auto w = openWindow(4 << 20);
    clickRow(*w, 0);
    QTextEdit &editor = *ui(w).Field1;
    prepareForKeys(editor, Place::End);
    platform::Timer &snapshotTimer = w->openNote().undoSnapshotTimer();
    platform::Timer &saveTimer = *w->openNote().typingPauseTimer();
    double whileSaving = 0;
    double atRest = 0;
    bool letterA = true;
    const auto ctrlB = [&](bool saving) {
        snapshotTimer.setPeriod(3600 * 1000);
        saveTimer.setPeriod(3600 * 1000);
        // The typing before the pause.
        QTest::keyClick(&editor, std::exchange(letterA, !letterA) ? Qt::Key_A : Qt::Key_C);
        w->openNote().waitForWrites();
        QCoreApplication::processEvents();
        benchticks::tickNow(saveTimer); // the pause's save begins
        if (!saving) {
            w->openNote().waitForWrites();
            QCoreApplication::processEvents(); // the save's end told
        }
        const bool boldBefore = editor.currentCharFormat().fontWeight() > QFont::Normal;
        const auto t0 = Clock::now();
        QTest::keyClick(&editor, Qt::Key_B, Qt::ControlModifier);
        editor.viewport()->repaint();
        (saving ? whileSaving : atRest) += std::chrono::duration<double>(Clock::now() - t0).count();
        if ((editor.currentCharFormat().fontWeight() > QFont::Normal) == boldBefore)
            std::abort(); // the key did not reach Bold
        snapshotTimer.setPeriod(3600 * 1000);
        saveTimer.setPeriod(3600 * 1000);
        QTest::keyClick(&editor, Qt::Key_Backspace);
    };
    bool savingFirst = true;
    for (auto _ : state) {
        ctrlB(savingFirst);
        ctrlB(!savingFirst);
        savingFirst = !savingFirst;
    }
    w->openNote().waitForWrites();
    w->close();
    platform::setApplicationMenuBar(nullptr);
    record("Ctrl+B while saving", whileSaving, state);
    record("Ctrl+B at rest", atRest, state);
}

void BM_StyleReadOut(benchmark::State &state)
{
    const bool large = state.range(0) == 1;
    auto w = openWindow();
    clickRow(*w, large ? 0 : 1);
    QTextCursor middle = ui(w).Field1->textCursor();
    middle.setPosition(ui(w).Field1->document()->characterCount() / 2);
    ui(w).Field1->setTextCursor(middle);
    platform::Timer &readOut = *ui(w).tStyleCheckTimer;
    double total = 0;
    for (auto _ : state) {
        // The menu-enabling pass (a menu opened) arms the read-out; what it
        // posts is done before the timing.
        readOut.setPeriod(3600 * 1000);
        platform::sharedMenuBar()->enableMenuItems(w.get());
        QCoreApplication::processEvents();
        // From the tick's start to the end of its work.
        const auto [t0, t1] = benchticks::tickNow(readOut);
        total += std::chrono::duration<double>(t1 - t0).count();
    }
    record(large ? "read-out large" : "read-out small", total, state);
}

// A page of `spans` spans of varied colours in one paragraph, as a browser
// puts it on the clipboard, and its text as the paste of the page keeps it.
struct Page
{
    QString html;
    QString text;
};

const Page &pageOf(int spans)
{
    static std::map<int, Page> pages;
    Page &page = pages[spans];
    if (page.html.isEmpty()) {
        page.html = QStringLiteral("<html><body><p>");
        for (int i = 0; i < spans; ++i)
            page.html += QStringLiteral("<span style=\"color:#%1\">w%2 </span>")
                             .arg((i * 2654435761U) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                             .arg(i);
        page.html += QStringLiteral("</p></body></html>");
        QTextDocument document;
        document.setHtml(page.html);
        page.text = document.toPlainText();
    }
    return page;
}

std::string pasteName(bool rich, int spans)
{
    return std::string(rich ? "rich paste " : "plain paste ") + std::to_string(spans);
}

// Ctrl+V at the end of the 1 KiB note, the clipboard holding the page (and
// its text) or its text alone, until the editor is painted with the paste's
// end; the note is opened from its file afresh before each paste. The rich
// and the plain paste take turns in each round, after a first round untimed
// (Qt reads its first page of HTML several times slower than the next).
void BM_Paste(benchmark::State &state)
{
    const int spans = int(state.range(0));
    const Page &page = pageOf(spans);
    auto w = openWindow();
    QTextEdit *editor = ui(w).Field1;
    double rich = 0;
    double plain = 0;
    bool warm = false;
    // Note 2 opened afresh as stored: left for note 3 (the paste saved),
    // its file written back, then opened by a click on its row.
    const auto reopenAsStored = [&] {
        clickRow(*w, 2);
        if (!store::writeNoteBodyFile(QStringLiteral("2"), smallRuns()))
            std::abort();
        clickRow(*w, 1);
    };
    const auto paste = [&](bool isRich) {
        reopenAsStored();
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
        auto *mime = new QMimeData;
        if (isRich)
            mime->setHtml(page.html);
        mime->setText(page.text);
        QGuiApplication::clipboard()->setMimeData(mime);
        QCoreApplication::processEvents();
        const auto t0 = Clock::now();
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        editor->viewport()->repaint();
        if (warm)
            (isRich ? rich : plain) += std::chrono::duration<double>(Clock::now() - t0).count();
        if (store::plainTextOf(store::styledTextOf(*editor->document())).size() < page.text.size())
            std::abort(); // the paste did not go in
    };
    // Qt's own paste of the page: a bare QTextEdit of the editor's size
    // over the same note, which takes the HTML whole (pictures, highlight
    // and all) with no look at what a note keeps.
    QTextEdit bare;
    bare.resize(editor->size());
    bare.show();
    double qtOwn = 0;
    const auto pasteIntoBare = [&] {
        reopenAsStored();
        bare.setDocument(editor->document()->clone(&bare));
        bare.setFocus();
        QTest::keyClick(&bare, Qt::Key_End, Qt::ControlModifier);
        auto *mime = new QMimeData;
        mime->setHtml(page.html);
        mime->setText(page.text);
        QGuiApplication::clipboard()->setMimeData(mime);
        QCoreApplication::processEvents();
        const auto t0 = Clock::now();
        QTest::keyClick(&bare, Qt::Key_V, Qt::ControlModifier);
        bare.viewport()->repaint();
        if (warm)
            qtOwn += std::chrono::duration<double>(Clock::now() - t0).count();
    };
    paste(true);
    paste(false);
    pasteIntoBare();
    warm = true;
    for (auto _ : state) {
        paste(true);
        paste(false);
        pasteIntoBare();
    }
    reopenAsStored();
    record(pasteName(true, spans), rich, state);
    record(pasteName(false, spans), plain, state);
    record("Qt's own paste " + std::to_string(spans), qtOwn, state);
}

} // namespace

BENCHMARK(BM_OpenTheLargeNote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTheBodyFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyleReadOut)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoldAfterPauseSave)->MinTime(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyAfterPause)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste)->Arg(20000)->Arg(40000)->MinTime(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    WindowBenchmark process(argc, argv);
    if (!yardstick::runBenchmarks(argc, argv))
        return 1;

    const auto ratio = yardstick::timingRatio;
    // "<a> ms against <b> ms", of two timings.
    const auto millisecondsOf = [](const char *a, const char *b) {
        const auto &t = yardstick::timings();
        if (!t.count(a) || !t.count(b))
            return std::string();
        char text[64];
        std::snprintf(text, sizeof text, "%.2f ms against %.2f ms", t.at(a) * 1e3, t.at(b) * 1e3);
        return std::string(text);
    };
    // A key against the bare editor's in the same rounds.
    const auto againstBare = [&](const char *what, Place place) {
        const std::string name = timingName(what, place);
        return ratio(name.c_str(), (name + " (bare)").c_str());
    };
    // The worst of the two ticks at either place, against the bare editor,
    // or against the window's key with no pause (each beside its own bare).
    const auto worstAfterPause = [&](bool againstNoPause) {
        double worst = 0;
        for (const Place place : {Place::Middle, Place::End})
            for (const char *tick : {"key after snapshot", "key after save"}) {
                const double noPause = againstBare("key, no pause", place);
                const double r = againstBare(tick, place) / (againstNoPause ? (noPause > 0 ? noPause : 1) : 1);
                worst = std::max(worst, r);
            }
        return worst;
    };
    summary::print("same run", {
                                  {"opening the 1 MiB note / Qt building its document", ratio("open", "qt build")},
                                  {"undo snapshot / writing the body file", ratio("snapshot", "body write")},
                                  {"style read-out, 1 MiB / 1 KiB note", ratio("read-out large", "read-out small")},
                                  {"worst key after a pause, 1 MiB / bare QTextEdit", worstAfterPause(false)},
                                  {"worst key after a pause / a key without one, 1 MiB", worstAfterPause(true)},
                                  {"a key without a pause, 1 MiB / bare QTextEdit, middle",
                                   againstBare("key, no pause", Place::Middle)},
                                  {"a key without a pause, 1 MiB / bare QTextEdit, end",
                                   againstBare("key, no pause", Place::End)},
                                  {"Ctrl+B right after a pause save / at rest, 4 MiB note",
                                   ratio("Ctrl+B while saving", "Ctrl+B at rest"),
                                   millisecondsOf("Ctrl+B while saving", "Ctrl+B at rest")},
                                  {"rich paste of 20,000 spans / plain paste of the same text",
                                   ratio(pasteName(true, 20000).c_str(), pasteName(false, 20000).c_str())},
                                  {"Qt's own paste of the 20,000 spans / plain paste of the same text",
                                   ratio("Qt's own paste 20000", pasteName(false, 20000).c_str())},
                                  {"rich paste of 20,000 spans / Qt's own paste of them",
                                   ratio(pasteName(true, 20000).c_str(), "Qt's own paste 20000")},
                                  {"rich paste, 40,000 / 20,000 spans",
                                   ratio(pasteName(true, 40000).c_str(), pasteName(true, 20000).c_str())},
                              });
    return 0;
}
