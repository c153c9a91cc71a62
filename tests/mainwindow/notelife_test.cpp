// The main window's start-up and closing, and the note life cycle, through
// real files in the test's private home: settings and note index written at
// close and read at the next start, body files, the Trash.
#include "support/MainWindowFixture.h"

#include "mainwindow/fonts/DocFonts.h"
#include "mainwindow/list/NoteIndexWriter.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/list/NoteSorting.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/controls/WindowControls.h"
#include "mainwindow/sheets/clearconfirm.h"
#include "mainwindow/list/AlarmCheck.h"
#include "mainwindow/list/NoteIndexWriter.h"
#include "mainwindow/window/doc.h"
#include "platform/AtomicFile.h"
#include "platform/Dates.h"
#include "platform/Folders.h"
#include "platform/Menus.h"
#include "platform/SharedWindow.h"
#include "platform/Timer.h"
#include "shell/App.h"
#include "shell/Menu.h"
#include "shell/SharedParts.h"
#include "shell/SingleInstance.h"
#include "platform/Text.h"
#include "store/EditorText.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "store/SettingsFile.h"
#include "store/StaleTemporaries.h"
#include "store/XMLDictionary.h"
#include "support/FileSizeLimit.h"
#include "support/NoteRows.h"
#include "support/RecordingServices.h"
#include "support/StyleRuns.h"
#include "support/TestEnv.h"
#include "update/MacPADVersionCheckSocket.h"

#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <utility>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include "support/Eventually.h"
#include "support/FileRights.h"
#include "support/WelcomeReminder.h"
#include "support/MainWindowUi.h"

#include <sys/stat.h>
#include <utime.h>

using mainwindow::sheets::clearconfirm;
using mainwindow::window::doc;
using shell::Menu;

using mainwindow::note::OpenNote;

using mainwindow::list::NoteIndexWriter;
using mainwindow::list::NoteListModel;
using mainwindow::list::NoteIndexWriter;
using mainwindow::fonts::DocFonts;
using mainwindow::fonts::installedFontFamilies;
using mainwindow::fonts::plainFontFamilies;
using store::NoteRow;

namespace {

using testenv::column;
using testenv::prefsPath;
using testenv::styleRun;
using testenv::trashFolder;

// A settings or index file made of just the given keys.
void writePlist(const QString &name, const std::function<void(store::XMLPreferences &)> &fill)
{
    store::XMLPreferences p;
    p.InitPrefFile(name);
    fill(p);
    ASSERT_TRUE(p.WritePrefFile());
}

store::XMLPreferences readPlist(const QString &name)
{
    store::XMLPreferences p;
    p.InitPrefFile(name);
    return p;
}

// Typing the note's whole text as the user does, into the shown window's
// editor, then the caret placed.
void type(QTextEdit *editor, const QString &text, int caret)
{
    auto *window = qobject_cast<doc *>(editor->window());
    ASSERT_NE(window, nullptr);
    if (!window->isVisible()) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        testenv::closeWelcomeReminder(*window);
        window->activateWindow();
        QApplication::setActiveWindow(window);
    }
    QTest::mouseClick(editor->viewport(), Qt::LeftButton);
    editor->selectAll();
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
            QTest::keyClick(editor, Qt::Key_Return);
        else if (ch.unicode() < 0x80)
            QTest::keyClick(editor, ch.toLatin1());
        else // a key beyond ASCII, as a keyboard layout gives it
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    ASSERT_EQ(editor->toPlainText(), QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    QTextCursor c = editor->textCursor();
    c.setPosition(caret);
    editor->setTextCursor(c);
}

// Deletes the open note as a user does: the toolbar's Delete, then Delete in
// the sheet that asks first.
void deleteOpenNote(doc &w)
{
    if (!w.isVisible()) {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        testenv::closeWelcomeReminder(w);
    }
    QWidget *button = ui(w).DocToolbar1->widgetForAction(ui(w).DocToolbar1->DeleteNote);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    clearconfirm *sheet = platform::SharedWindow<clearconfirm>::existing();
    ASSERT_NE(sheet, nullptr) << "Delete did not ask first";
    QTest::mouseClick(sheet->PushButton1, Qt::LeftButton); // Delete
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Waits, as the user does, for the typing pause to pass: its save has run.
// (Polled: after a window's close has ended the run, an event loop's wait
// returns at once.)
void waitForTypingPause(doc &w)
{
    platform::Timer *pause = w.openNote().typingPauseTimer();
    ASSERT_TRUE(pause->isActive()) << "no typing pause is coming";
    const QSignalSpy passed(pause, &platform::Timer::fired);
    ASSERT_TRUE(QTest::qWaitFor([&passed] { return !passed.isEmpty(); }, 5000));
}

// The window shows the run's menu bar and is the active one, so the menu
// items' shortcuts reach it as a user's keys do. Made before the window.
class MenuShortcuts
{
public:
    MenuShortcuts() { platform::setApplicationMenuBar(Menu()); }
    ~MenuShortcuts()
    {
        Menu()->setFrontWindowForTesting(nullptr);
        platform::setApplicationMenuBar(nullptr);
    }
    MenuShortcuts(const MenuShortcuts &) = delete;
    MenuShortcuts &operator=(const MenuShortcuts &) = delete;
    static void activate(doc &w)
    {
        testenv::closeWelcomeReminder(w);
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        ui(w).Field1->setFocus();
        Menu()->setFrontWindowForTesting(&w);
    }
};

class NoteLife : public MainWindowTest
{
protected:
    NoteLife() : MainWindowTest(Start::ByTest) {}

    // A fresh start over notes 1 "First" ("mine", open) and 2 "Second", shown.
    void startOverMineAndSecond(std::unique_ptr<doc> &w);

    // Shows `w`, made under a MenuShortcuts, active in front.
    static void showInFront(doc &w)
    {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        MenuShortcuts::activate(w);
    }
    // Chooses an item of `w`'s File menu, or of the submenu `submenu` in it, from its menu bar.
    static void chooseFromFileMenu(doc &w, const char *item) { testenv::chooseFromMenuBar(&w, "FileMenu", item); }
    static void chooseFromFileMenu(doc &w, const char *submenu, const char *item, int index = -1)
    {
        testenv::chooseFromSubmenu(&w, "FileMenu", submenu, item, index);
    }
};

} // namespace

TEST_F(NoteLife, StartUpSizesAndDefaultsFromTheSettingsFile)
{
    struct Case
    {
        const char *name;
        std::function<void(store::XMLPreferences &)> settings; // nullptr: no settings file
        int defaultSize, listWidth, searchWidth, textSize, rowHeight;
    } cases[] = {
        {"no settings file", nullptr, 12, 165, 165, 11, 16},
        {"DefaultSize 0", [](store::XMLPreferences &p) { p.SetPrefInteger("DefaultSize", 0); }, 12, 165, 165, 11, 16},
        {"no DefaultSize key", [](store::XMLPreferences &p) { p.SetPrefString("Other", "x"); }, 11, 165, 165, 11, 16},
        {"list width 149", [](store::XMLPreferences &p) { p.SetPrefInteger("ListBoxWidth", 149); }, 11, 150, 150, 11,
         16},
        {"list width 100", [](store::XMLPreferences &p) { p.SetPrefInteger("ListBoxWidth", 100); }, 11, 150, 150, 11,
         16},
        {"list width 300", [](store::XMLPreferences &p) { p.SetPrefInteger("ListBoxWidth", 300); }, 11, 300, 300, 11,
         16},
        {"text size 0", [](store::XMLPreferences &p) { p.SetPrefInteger("ListBoxTextSize", 0); }, 11, 165, 165, 11,
         16},
        {"text size 14", [](store::XMLPreferences &p) { p.SetPrefInteger("ListBoxTextSize", 14); }, 11, 165, 165, 14,
         19},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.settings)
            writePlist(store::kSettingsFileName, c.settings);
        auto w = start();
        EXPECT_EQ(w->editedSettings().defaultsize, c.defaultSize);
        EXPECT_EQ(ui(w).ListBox1->width(), c.listWidth);
        EXPECT_EQ(ui(w).eFindField->width(), c.searchWidth);
        EXPECT_EQ(ui(w).ListBox1->textSize(), c.textSize);
        EXPECT_EQ(ui(w).ListBox1->defaultRowHeight(), c.rowHeight);
        EXPECT_EQ(ui(w).ListBox1->heading(0), "Note Title");
        // A settings file that lacks the keys turns the options on; a first
        // start (no file at all) leaves them off.
        EXPECT_EQ(w->editedSettings().autoversioncheck, bool(c.settings));
        EXPECT_EQ(w->editedSettings().findinallnotes, bool(c.settings));
        EXPECT_TRUE(w->editedSettings().showconfirmdialog);
        EXPECT_EQ(w->editedSettings().LabelName10, "Navy");
        EXPECT_EQ(w->editedSettings().customcolorname[5], "Favorite Color 6");
        w.reset();
    }
}

TEST_F(NoteLife, ExtremeSettingsAreHeldToWhatTheWindowSystemCanShow)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    struct Case
    {
        const char *name;
        int left, top, width, height, listWidth, textSize;
        QSize size;                 // expected, before the window's minimum
        std::optional<QPoint> kept; // where it stays; else centred on the screen
        int expectedTextSize;
    } cases[] = {
        {"largest values", kMax, kMax, kMax, kMax, kMax, kMax, screen.size(), {}, 32762},
        {"smallest values", kMin, kMin, kMin, kMin, kMin, kMin, QSize(0, 0), {}, 11},
        {"off the screen, brought onto it", -5000, 9000, 700, 500, 200, 30, QSize(700, 500), {}, 30},
        {"partly on the screen, kept as stored", -500, -100, 700, 500, 200, 30, QSize(700, 500), QPoint(-500, -100),
         30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        writePlist(store::kSettingsFileName, [&](store::XMLPreferences &p) {
            p.SetPrefInteger("Window-Left", c.left);
            p.SetPrefInteger("Window-Top", c.top);
            p.SetPrefInteger("Window-Width", c.width);
            p.SetPrefInteger("Window-Height", c.height);
            p.SetPrefInteger("ListBoxWidth", c.listWidth);
            p.SetPrefInteger("ListBoxTextSize", c.textSize);
        });
        auto w = start();
        const QRect g = w->geometry();
        // The window is never smaller than its minimum.
        EXPECT_EQ(g.size(), c.size.expandedTo(w->minimumSize()));
        const QPoint centred = screen.topLeft()
                               + QPoint(std::max(0, (screen.width() - g.width()) / 2),
                                        std::max(0, (screen.height() - g.height()) / 2));
        EXPECT_EQ(g.topLeft(), c.kept.value_or(centred));
        EXPECT_EQ(ui(w).ListBox1->textSize(), c.expectedTextSize);
        EXPECT_EQ(ui(w).ListBox1->defaultRowHeight(), c.expectedTextSize + 5);
        EXPECT_LE(ui(w).ListBox1->width(), 32767);
        w.reset();
    }
}

TEST_F(NoteLife, FirstStartMakesOneUntitledNoteAndCloseWritesBothFiles)
{
    auto w = start();
    ASSERT_EQ(ui(w).ListBox1->ListCount(), 1);
    EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::Name), "Untitled Note");
    EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::NoteNumber), "1");
    EXPECT_EQ(w->openNote().number(), 1);
    EXPECT_TRUE(ui(w).ListBox1->CellBold(0));
    EXPECT_EQ(ui(w).ListBox1->ListIndex(), 0);
    QCoreApplication::processEvents(); // the new row reaches the note index on the next turn
    EXPECT_TRUE(QFileInfo::exists(prefsPath(store::kNoteIndexFileName)));
    const QString today = platform::longDate(platform::currentDateTime().date());
    // The Font menu and the font box list the installed families, each once,
    // by its name alone.
    ASSERT_GT(ui(w).cFontBox->count(), 0);
    QStringList shown;
    for (int i = 0; i < ui(w).cFontBox->count(); ++i)
        shown << ui(w).cFontBox->itemText(i);
    EXPECT_EQ(shown, plainFontFamilies(QFontDatabase::families()));
    EXPECT_EQ(shown, testenv::knownFontFamilies());
    EXPECT_EQ(shown.size(), QSet<QString>(shown.cbegin(), shown.cend()).size());
    EXPECT_EQ(testenv::menuItem(Menu(), "FontName", 0)->text(), ui(w).cFontBox->itemText(0));
    EXPECT_EQ(testenv::menuItem(Menu(), "FontName", ui(w).cFontBox->count() - 1)->tag(), ui(w).cFontBox->itemData(ui(w).cFontBox->count() - 1).toString());
    finish(w);

    store::XMLPreferences s = readPlist(store::kSettingsFileName);
    EXPECT_FALSE(s.GetPrefBoolean("autoversioncheck", true));
    EXPECT_FALSE(s.GetPrefBoolean("findinallnotes", true));
    EXPECT_TRUE(s.GetPrefBoolean("showconfirmdialog", false));
    EXPECT_TRUE(s.GetPrefBoolean("PlayAlarmSound", false));
    EXPECT_FALSE(s.GetPrefBoolean("UseAbbreviatedNoteAsName", true));
    EXPECT_FALSE(s.GetPrefBoolean("DoNotShowReminder", true));
    EXPECT_EQ(s.GetPrefInteger("versionnumberlastused", 0), 494);
    EXPECT_EQ(s.GetPrefString("KeepNotesSorted", "x"), "");
    EXPECT_EQ(s.GetPrefInteger("UniqueNoteNumberForOpenNote", 0), 1);
    EXPECT_EQ(s.GetPrefInteger("TheLastTextFieldColor-Red", 0), 240);
    EXPECT_EQ(s.GetPrefInteger("TheLastTextFieldColor-Green", 0), 245);
    EXPECT_EQ(s.GetPrefInteger("TheLastTextFieldColor-Blue", 0), 255);
    EXPECT_EQ(s.GetPrefString("PrintColor", ""), "printincolor");
    EXPECT_EQ(s.GetPrefString("DefaultBold", ""), "false");
    EXPECT_EQ(s.GetPrefString("DefaultFont", ""), "SmallSystem");
    EXPECT_EQ(s.GetPrefInteger("DefaultSize", 0), 12);
    EXPECT_EQ(s.GetPrefString("LabelName1", ""), "Red");
    EXPECT_EQ(s.GetPrefString("CustomColorName6", ""), "Favorite Color 6");
    EXPECT_EQ(s.GetPrefInteger("ListBoxWidth", 0), 165);
    EXPECT_EQ(s.GetPrefInteger("ListBoxTextSize", 0), 11);

    store::XMLPreferences index = readPlist(store::kNoteIndexFileName);
    EXPECT_EQ(index.GetPrefInteger("NumberOfNotes", 0), 1);
    EXPECT_EQ(index.GetPrefString("NoteName1", ""), "Untitled Note");
    EXPECT_EQ(index.GetPrefString("NoteFileName1", ""), "1");
    EXPECT_EQ(index.GetPrefString("NoteLabel1", "x"), "");
    EXPECT_EQ(index.GetPrefString("NoteSelStart1", ""), "0");
    EXPECT_EQ(index.GetPrefString("NoteDateCreated1", ""), today);
    EXPECT_EQ(index.GetPrefString("NoteTimer1", ""), "No Time");
    EXPECT_TRUE(QFileInfo::exists(store::noteBodyPath("1")));
}

TEST_F(NoteLife, AFirstStartWritesEverySettingAtItsFirstStartValue)
{
    auto w = start();
    const QRect bounds = w->geometry();
    finish(w);

    // Every key in the order it is written, with what a first start holds:
    // the built-in values, and the texts and size filled in after reading.
    const std::pair<QString, store::PlistValue> expected[] = {
        {"Window-Left", bounds.left()},
        {"Window-Top", bounds.top()},
        {"Window-Width", bounds.width()},
        {"Window-Height", bounds.height()},
        {"ListBoxWidth", 165},
        {"ListBoxTextSize", 11},
        {"versionnumberlastused", 494},
        {"DoNotShowReminder", false},
        {"autoversioncheck", false},
        {"showconfirmdialog", true},
        {"PlayAlarmSound", true},
        {"findinallnotes", false},
        {"UseAbbreviatedNoteAsName", false},
        {"KeepNotesSorted", ""},
        {"UniqueNoteNumberForOpenNote", 1},
        {"TheLastTextColor-Red", 0},
        {"TheLastTextColor-Green", 0},
        {"TheLastTextColor-Blue", 0},
        {"TheLastTextFieldColor-Red", 240},
        {"TheLastTextFieldColor-Green", 245},
        {"TheLastTextFieldColor-Blue", 255},
        {"PrintColor", "printincolor"},
        {"PageS", ""},
        {"DefaultUnderline", "false"},
        {"DefaultItalic", "false"},
        {"DefaultBold", "false"},
        {"DefaultFont", "SmallSystem"},
        {"DefaultSize", 12},
        {"TheLastDefaultColor-Red", 0},
        {"TheLastDefaultColor-Green", 0},
        {"TheLastDefaultColor-Blue", 0},
        {"LabelName1", "Red"},
        {"LabelName2", "Orange"},
        {"LabelName3", "Yellow"},
        {"LabelName4", "Green"},
        {"LabelName5", "Blue"},
        {"LabelName6", "Purple"},
        {"LabelName7", "Grey"},
        {"LabelName8", "Brown"},
        {"LabelName9", "Aqua"},
        {"LabelName10", "Navy"},
    };
    QList<std::pair<QString, store::PlistValue>> entries(std::begin(expected), std::end(expected));
    for (int n = 1; n <= 6; ++n)
        entries << std::pair<QString, store::PlistValue>{QStringLiteral("CustomColorName%1").arg(n),
                                                         QStringLiteral("Favorite Color %1").arg(n)}
                << std::pair<QString, store::PlistValue>{QStringLiteral("customcolor%1-red").arg(n), 0}
                << std::pair<QString, store::PlistValue>{QStringLiteral("customcolor%1-green").arg(n), 0}
                << std::pair<QString, store::PlistValue>{QStringLiteral("customcolor%1-blue").arg(n), 0};
    ASSERT_EQ(entries.size(), 65);

    store::PlistDict written;
    ASSERT_TRUE(store::XMLDictionary::LoadXML(written, prefsPath(store::kSettingsFileName)));
    ASSERT_EQ(written.size(), entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(written.keyAt(i), entries[i].first) << i;
        EXPECT_EQ(written.valueAt(i), entries[i].second) << entries[i].first.toStdString();
    }
}

TEST_F(NoteLife, WhatTheSettingsFileLeavesEmptyIsFilledInOnlyWhereAFirstStartWould)
{
    writePlist(store::kSettingsFileName, [](store::XMLPreferences &p) {
        for (const char *key : {"DefaultUnderline", "DefaultItalic", "DefaultBold", "DefaultFont", "PrintColor",
                                "KeepNotesSorted", "PageS"})
            p.SetPrefString(key, "");
        p.SetPrefInteger("DefaultSize", 0);
        for (int n = 1; n <= 10; ++n)
            p.SetPrefString(QStringLiteral("LabelName%1").arg(n), "");
        for (int n = 1; n <= 6; ++n)
            p.SetPrefString(QStringLiteral("CustomColorName%1").arg(n), n == 3 ? " " : "");
    });
    auto w = start();
    const store::SavedSettings &s = w->editedSettings();
    EXPECT_EQ(s.defaultunderline, "false");
    EXPECT_EQ(s.defaultitalic, "false");
    EXPECT_EQ(s.defaultbold, "false");
    EXPECT_EQ(s.defaultfont, "SmallSystem");
    EXPECT_EQ(s.defaultsize, 12);
    EXPECT_EQ(s.labelNameTexts(), store::defaultLabelNames());
    EXPECT_EQ(s.LabelName1, "Red");
    EXPECT_EQ(s.customcolorname, (std::array<QString, 6>{"Favorite Color 1", "Favorite Color 2", " ",
                                                          "Favorite Color 4", "Favorite Color 5", "Favorite Color 6"}));
    // Not filled in: the print colour, the sort order and the page setup.
    EXPECT_EQ(s.printcolor, "");
    EXPECT_EQ(s.pKeepNotesSorted, "");
    EXPECT_EQ(s.PageS, "");
    w.reset();
}

TEST_F(NoteLife, ARestartBringsBackTheSameNotesAndTheNoteOpenLast)
{
    const MenuShortcuts shortcuts;
    auto w = start();
    showInFront(*w);
    type(ui(w).Field1, "first note", 5);
    chooseFromFileMenu(*w, "FileNewNote");
    type(ui(w).Field1, "second\rnote text", 3);
    chooseFromFileMenu(*w, "FileNoteCategory", "NoteCategoryMenu", 3);
    chooseFromFileMenu(*w, "FileNewNote");
    type(ui(w).Field1, "third", 2);
    ui(w).ListBox1->setCell(2, NoteRow::Name, "Third one");
    chooseFromFileMenu(*w, "FileNoteCategory", "NoteCategoryMenu", 10);
    clickRow(*w, 1); // the second note stays open
    const std::vector<NoteRow> before = ui(w).ListBox1->rows();
    EXPECT_EQ(column(ui(w).ListBox1->rows(), NoteRow::Caret), (QStringList{"5", "3", "2"}));
    finish(w);

    w = start();
    ASSERT_EQ(ui(w).ListBox1->ListCount(), 3);
    for (int col : {NoteRow::Name, NoteRow::NoteNumber, NoteRow::Category, NoteRow::Caret, NoteRow::DateCreated,
                    NoteRow::AlarmTime})
        EXPECT_EQ(column(ui(w).ListBox1->rows(), col), column(before, col)) << col;
    EXPECT_EQ(column(ui(w).ListBox1->rows(), NoteRow::Category), (QStringList{"", "3", "10"}));
    EXPECT_EQ(w->openNote().number(), 2);
    EXPECT_TRUE(ui(w).ListBox1->CellBold(1));
    EXPECT_EQ(ui(w).Field1->toPlainText(), "second\nnote text");
    EXPECT_EQ(ui(w).Field1->textCursor().position(), 3);
    EXPECT_EQ(ui(w).Rectangle1->fillColor(), QColor(0xFF, 0xFF, 0xB4));

    // The other notes' texts came back from their body files too.
    clickRow(*w, 2);
    EXPECT_EQ(ui(w).Field1->toPlainText(), "third");
    EXPECT_EQ(ui(w).Field1->textCursor().position(), 2);
    EXPECT_EQ(ui(w).Rectangle1->fillColor(), QColor(0x44, 0x77, 0xD7));
    w.reset();
}

TEST_F(NoteLife, AStoredOpenNoteThatNoRowHoldsReopensTheFirstRow)
{
    writePlist(store::kSettingsFileName, [](store::XMLPreferences &p) { p.SetPrefInteger("UniqueNoteNumberForOpenNote", 42); });
    writePlist(store::kNoteIndexFileName, [](store::XMLPreferences &p) {
        p.SetPrefInteger("NumberOfNotes", 2);
        p.SetPrefString("NoteName1", "a");
        p.SetPrefString("NoteFileName1", "7");
        p.SetPrefString("NoteName2", "b");
        p.SetPrefString("NoteFileName2", "8");
    });
    auto w = start();
    EXPECT_EQ(w->openNote().number(), 7);
    EXPECT_TRUE(ui(w).ListBox1->CellBold(0));
    EXPECT_EQ(ui(w).ListBox1->Cell(1, NoteRow::AlarmTime), "No Time");
}

// The note open at Quit is the one the next start opens, whichever the user
// moved to during the run.
TEST_F(NoteLife, TheNoteOpenAtQuitIsOpenedAtTheNextStart)
{
    writePlist(store::kSettingsFileName, [](store::XMLPreferences &p) { p.SetPrefInteger("UniqueNoteNumberForOpenNote", 7); });
    writePlist(store::kNoteIndexFileName, [](store::XMLPreferences &p) {
        p.SetPrefInteger("NumberOfNotes", 2);
        p.SetPrefString("NoteName1", "a");
        p.SetPrefString("NoteFileName1", "7");
        p.SetPrefString("NoteName2", "b");
        p.SetPrefString("NoteFileName2", "8");
    });
    auto w = start();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_EQ(w->openNote().number(), 7);
    const QRect second = ui(w).ListBox1->visualRect(ui(w).ListBox1->noteModel()->index(1));
    QTest::mouseClick(ui(w).ListBox1->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(w->openNote().number(), 8);
    finish(w);
    EXPECT_EQ(readPlist(store::kSettingsFileName).GetPrefInteger("UniqueNoteNumberForOpenNote", 0), 8);

    w = start();
    EXPECT_EQ(w->openNote().number(), 8);
    EXPECT_TRUE(ui(w).ListBox1->CellBold(1));
    EXPECT_FALSE(ui(w).ListBox1->CellBold(0));
}

TEST_F(NoteLife, CreateSwitchDeleteToTheTrashAndReuseTheNumber)
{
    const MenuShortcuts shortcuts;
    auto w = start();
    showInFront(*w);
    type(ui(w).Field1, "one", 1);
    chooseFromFileMenu(*w, "FileNewNote");
    EXPECT_EQ(column(ui(w).ListBox1->rows(), NoteRow::NoteNumber), (QStringList{"1", "2"}));
    EXPECT_EQ(w->openNote().number(), 2);
    EXPECT_EQ(ui(w).ListBox1->Cell(1, NoteRow::AlarmTime), "No Time");
    EXPECT_EQ(ui(w).ListBox1->Cell(1, NoteRow::DateCreated), platform::longDate(platform::currentDateTime().date()));
    EXPECT_TRUE(ui(w).Field1->toPlainText().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(store::noteBodyPath("2"))); // its number is taken at once
    EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::Caret), "1");      // the note left was saved

    type(ui(w).Field1, "two", 3);
    clickRow(*w, 0); // switch back, saving note 2
    EXPECT_TRUE(QFileInfo::exists(store::noteBodyPath("2")));
    EXPECT_EQ(ui(w).Field1->toPlainText(), "one");
    EXPECT_EQ(ui(w).Field1->textCursor().position(), 1);
    EXPECT_FALSE(ui(w).ListBox1->CellBold(1));

    // Deleting the open note (1): its row goes, its file goes to the Trash
    // with its latest text, and the first row opens.
    type(ui(w).Field1, "one, edited", 0);
    deleteOpenNote(*w);
    EXPECT_EQ(column(ui(w).ListBox1->rows(), NoteRow::NoteNumber), (QStringList{"2"}));
    EXPECT_EQ(w->openNote().number(), 2);
    EXPECT_EQ(ui(w).Field1->toPlainText(), "two");
    EXPECT_FALSE(QFileInfo::exists(store::noteBodyPath("1")));
    const QByteArray trashed = testenv::readFile(trashFolder() + "/1");
    ASSERT_TRUE(store::decodeNoteBody(trashed).has_value());
    EXPECT_EQ(store::decodeNoteBody(trashed)->first().text, "one, edited");

    // The freed number 1 is the next new note's.
    chooseFromFileMenu(*w, "FileNewNote");
    EXPECT_EQ(ui(w).ListBox1->Cell(1, NoteRow::NoteNumber), "1");

    // Deleting the only note leaves one new note, under the number just freed.
    deleteOpenNote(*w);
    clickRow(*w, 0);
    deleteOpenNote(*w);
    ASSERT_EQ(ui(w).ListBox1->ListCount(), 1);
    EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::Name), "Untitled Note");
    EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::NoteNumber), "1");
    EXPECT_TRUE(ui(w).ListBox1->CellBold(0));
}

TEST_F(NoteLife, ANoteWhoseFileCannotGoToTheTrashKeepsItsRow)
{
    const MenuShortcuts shortcuts;
    auto w = start();
    showInFront(*w);
    type(ui(w).Field1, "still here", 0);
    chooseFromFileMenu(*w, "FileNewNote");
    clickRow(*w, 0);
    // A file stands where the Trash folder goes: nothing can be moved there.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
    testenv::writeFile(trash, "x");
    deleteOpenNote(*w);
    EXPECT_EQ(services().messages, QStringList{mainwindow::list::NoteLifeCycle::kNoteNotTrashedMessage});
    EXPECT_EQ(column(ui(w).ListBox1->rows(), NoteRow::NoteNumber), (QStringList{"1", "2"}));
    EXPECT_EQ(w->openNote().number(), 1);
    EXPECT_EQ(ui(w).Field1->toPlainText(), "still here");
    EXPECT_TRUE(QFileInfo::exists(store::noteBodyPath("1")));
    QFile::remove(trash);
}

TEST_F(NoteLife, EveryNewNoteStartsInOneInstalledFamily)
{
    const MenuShortcuts shortcuts;
    auto w = start();
    showInFront(*w);
    auto typedFont = [&] {
        ui(w).Field1->insertPlainText("text");
        const store::StyledText runs = store::styledTextOf(*ui(w).Field1->document());
        return runs.isEmpty() ? QString() : runs.first().font;
    };
    const QString first = typedFont();
    EXPECT_TRUE(QFontDatabase::hasFamily(first)) << first.toStdString();
    EXPECT_EQ(first, DocFonts::installedFamilyFor(w->editedSettings().defaultfont));
    chooseFromFileMenu(*w, "FileNewNote");
    EXPECT_EQ(typedFont(), first);
    chooseFromFileMenu(*w, "FileNewNote");
    EXPECT_EQ(typedFont(), first);
}

TEST(FontFamilies, AnyNameGivesAnInstalledFamilyInTheFontBoxSpelling)
{
    const QStringList &installed = installedFontFamilies();
    ASSERT_FALSE(installed.isEmpty());
    // Generic names (the framework's, listed, or the font configuration's,
    // not listed), the platform's fonts and a missing family all come out as
    // a family the font box lists.
    for (const char *name : {"Sans Serif", "Sans", "Helvetica", "System", "SmallSystem", "No Such Family 8472"}) {
        const QString family = DocFonts::installedFamilyFor(QString::fromLatin1(name));
        EXPECT_TRUE(installed.contains(family)) << name << " gave " << family.toStdString();
    }
    // An installed family is kept, in the list's spelling whatever its case.
    EXPECT_EQ(DocFonts::installedFamilyFor(installed.first()), installed.first());
    EXPECT_EQ(DocFonts::installedFamilyFor(installed.first().toUpper()), installed.first());
}

TEST(FontFamilies, FoundryTagsAreDroppedAndEachFamilyListedOnce)
{
    EXPECT_EQ(plainFontFamilies({"C059 [UKWN]", "DejaVu Sans", "Nimbus Sans [URW ]", "Nimbus Sans [UKWN]",
                                 "Nimbus Sans", "Noto Sans [GOOG]", "Font [1] Name"}),
              (QStringList{"C059", "DejaVu Sans", "Nimbus Sans", "Noto Sans", "Font [1] Name"}));
    EXPECT_TRUE(plainFontFamilies({}).isEmpty());
    // Only a bracketed tag at the very end goes, with the blanks before it.
    const struct
    {
        const char *family, *plain;
    } cases[] = {
        {"Odd ] Name]", "Odd ] Name]"},
        {"Closed [x]y]", "Closed [x]y]"},
        {"Glued[tag]", "Glued"},
        {"Spaced   [tag]", "Spaced"},
        {"Empty []", "Empty"},
        {"After [tag] ", "After [tag] "},
        {"Tabbed\t[Foundry]", "Tabbed"},
        {"Two [a] [b]", "Two [a]"},
        {"Nested [b[c]]", "Nested [b[c]]"},
        {"Open [tag", "Open [tag"},
        {"Line [tag]\n", "Line\n"},
        {"Caf\u00e9 [\u00c9diteur]", "Caf\u00e9"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(plainFontFamilies({QString::fromUtf8(c.family)}), QStringList{QString::fromUtf8(c.plain)}) << c.family;
    EXPECT_TRUE(plainFontFamilies({"[Only a tag]", "  [tag]"}).isEmpty());
}

TEST_F(NoteLife, LoadNoteRowsAndCarets)
{
    writePlist(store::kNoteIndexFileName, [](store::XMLPreferences &p) {
        p.SetPrefInteger("NumberOfNotes", 3);
        const char *carets[] = {"", "5", "999"};
        for (int n = 1; n <= 3; ++n) {
            p.SetPrefString(QString("NoteFileName%1").arg(n), QString::number(n));
            p.SetPrefString(QString("NoteSelStart%1").arg(n), carets[n - 1]);
        }
    });
    for (const char *n : {"1", "2", "3"})
        ASSERT_TRUE(store::writeNoteBodyFile(n, {styleRun("abcdefghij")}));
    const MenuShortcuts shortcuts;
    auto w = start();
    EXPECT_EQ(ui(w).Field1->textCursor().position(), 10); // empty cell: the end of the text
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    MenuShortcuts::activate(*w);
    clickRow(*w, 1);
    EXPECT_EQ(ui(w).Field1->textCursor().position(), 5);
    clickRow(*w, 2);
    EXPECT_EQ(ui(w).Field1->textCursor().position(), 10); // past the end: held inside the text
    QTest::keyClick(ui(w).Field1, Qt::Key_BracketRight, Qt::ControlModifier); // Next Note past the last row: row 0
    EXPECT_EQ(w->openNote().number(), 1);
    EXPECT_FALSE(w->openNote().loading());
}

TEST_F(NoteLife, SavingANoteWhoseNumberIsInNoRowLeavesTheOtherRowsAlone)
{
    auto w = start();
    w->editedSettings().pUseAbbreviatedNoteAsName = true;
    ui(w).ListBox1->setCell(0, NoteRow::Name, "Keep me");
    ui(w).ListBox1->setCell(0, NoteRow::Caret, "4");
    w->openNote().setNumber(99);
    type(ui(w).Field1, "stray text", 6);
    w->saveOpenNote();
    EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::Name), "Keep me");
    EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::Caret), "4");
    EXPECT_EQ(store::decodeNoteBody(testenv::readFile(store::noteBodyPath("99")))->first().text, "stray text");

    deleteOpenNote(*w); // removes no other note's row
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 1);
    EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::Name), "Keep me");
}

TEST_F(NoteLife, AbbreviatedNamesTakeTheStartOfTheText)
{
    auto w = start();
    w->editedSettings().pUseAbbreviatedNoteAsName = true;
    const QString euro = QString::fromUtf8("\xE2\x82\xAC");
    struct Case
    {
        QString text, name;
    } cases[] = {{"Shopping\nMilk", "Shopping\rMilk"},
                 {"", "Untitled Note"},
                 {QString(60, 'x'), QString(40, 'x')},
                 {QString(38, 'a') + euro + "tail", QString(38, 'a')}};
    for (const Case &c : cases) {
        type(ui(w).Field1, c.text, 0);
        w->saveOpenNote();
        EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::Name), c.name);
    }
    w->editedSettings().pUseAbbreviatedNoteAsName = false;
    type(ui(w).Field1, "changed", 0);
    w->saveOpenNote();
    EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::Name), QString(38, 'a'));
}

TEST_F(NoteLife, ADamagedBodyFileIsNotOverwrittenUnlessTheUserTypes)
{
    writePlist(store::kNoteIndexFileName, [](store::XMLPreferences &p) {
        p.SetPrefInteger("NumberOfNotes", 2);
        p.SetPrefString("NoteFileName1", "1");
        p.SetPrefString("NoteFileName2", "2");
    });
    ASSERT_TRUE(store::writeNoteBodyFile("1", {styleRun("fine")}));
    const QByteArray damaged("\x01\x00\x00\x00\x0c\x00\x00\x00\x00\x00\x00\x00\x05Ari", 16);
    testenv::writeFile(store::noteBodyPath("2"), damaged);

    auto w = start();
    clickRow(*w, 1);
    EXPECT_EQ(services().messages, QStringList{OpenNote::damagedOpenedMessage(true)});
    EXPECT_TRUE(ui(w).Field1->toPlainText().isEmpty());
    clickRow(*w, 0); // leaving it does not save the empty editor over it
    EXPECT_EQ(testenv::readFile(store::noteBodyPath("2")), damaged);

    clickRow(*w, 1);
    services().messages.clear();
    ui(w).Field1->insertPlainText("typed anew"); // the user's own text replaces it
    clickRow(*w, 0);
    EXPECT_EQ(store::decodeNoteBody(testenv::readFile(store::noteBodyPath("2")))->first().text, "typed anew");
    EXPECT_EQ(testenv::readFile(store::noteBodyPath("2") + ".damaged"), damaged);
    // The user hears where the damaged file went.
    EXPECT_EQ(services().messages,
              QStringList{OpenNote::damagedKeptMessage(store::kUntitledNote, store::noteBodyPath("2") + ".damaged")});
}

// With "2" a link to "1", note 2 once showed note 1's text and typing in it
// rewrote note 1. Now note 2 is damaged: its typing goes to a file of its own.
TEST_F(NoteLife, TypingInANoteWhoseFileIsALinkNeverRewritesWhatItPointsTo)
{
    writePlist(store::kNoteIndexFileName, [](store::XMLPreferences &p) {
        p.SetPrefInteger("NumberOfNotes", 3);
        p.SetPrefString("NoteFileName1", "1");
        p.SetPrefString("NoteFileName2", "2");
        p.SetPrefString("NoteFileName3", "3");
    });
    ASSERT_TRUE(store::writeNoteBodyFile("1", {styleRun("first")}));
    ASSERT_TRUE(store::writeNoteBodyFile("3", {styleRun("third")}));
    const auto textOf = [](const QString &path) {
        const std::optional<store::StyledText> runs = store::decodeNoteBody(testenv::readFile(path));
        return runs ? store::plainTextOf(*runs) : QStringLiteral("<damaged>");
    };
    ASSERT_TRUE(QFile::link(QStringLiteral("1"), store::noteBodyPath("2")));

    auto w = start();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const auto click = [&](int row) {
        const QRect cell = ui(w).ListBox1->visualRect(ui(w).ListBox1->noteModel()->index(row));
        QTest::mouseClick(ui(w).ListBox1->viewport(), Qt::LeftButton, {}, cell.center());
    };
    click(1);
    EXPECT_EQ(services().messages, QStringList{OpenNote::damagedOpenedMessage(true)});
    EXPECT_EQ(ui(w).Field1->toPlainText(), QString());
    QTest::keyClicks(ui(w).Field1, QStringLiteral("second"));
    click(0);
    EXPECT_EQ(ui(w).Field1->toPlainText(), QStringLiteral("first"));
    EXPECT_EQ(textOf(store::noteBodyPath("1")), QStringLiteral("first"));
    EXPECT_FALSE(QFileInfo(store::noteBodyPath("2")).isSymLink());
    EXPECT_EQ(textOf(store::noteBodyPath("2")), QStringLiteral("second"));
    EXPECT_EQ(textOf(store::noteBodyPath("2") + ".damaged"), QStringLiteral("first"));

    // A note whose file became a link while it was open is saved as its own
    // file when the user typed, never through the link.
    click(2);
    const QString outside = testenv::home() + "/outside-note";
    testenv::writeFile(outside, testenv::readFile(store::noteBodyPath("3")));
    ASSERT_TRUE(QFile::remove(store::noteBodyPath("3")));
    ASSERT_TRUE(QFile::link(outside, store::noteBodyPath("3")));
    ui(w).Field1->moveCursor(QTextCursor::End);
    QTest::keyClicks(ui(w).Field1, QStringLiteral("!"));
    click(0);
    EXPECT_FALSE(QFileInfo(store::noteBodyPath("3")).isSymLink());
    EXPECT_EQ(textOf(store::noteBodyPath("3")), QStringLiteral("third!"));
    EXPECT_FALSE(QFileInfo::exists(store::noteBodyPath("3") + ".damaged"));
    EXPECT_EQ(textOf(outside), QStringLiteral("third"));

    // One that became a link to another note's file: that file's text is kept
    // aside before the user's goes in its place, and the user hears where.
    services().messages.clear();
    ASSERT_TRUE(QFile::remove(store::noteBodyPath("1")));
    ASSERT_TRUE(QFile::link(QStringLiteral("3"), store::noteBodyPath("1")));
    ui(w).Field1->moveCursor(QTextCursor::End);
    QTest::keyClicks(ui(w).Field1, QStringLiteral("?"));
    const QString firstName = column(ui(w).ListBox1->rows(), NoteRow::Name).value(0);
    click(1);
    EXPECT_FALSE(QFileInfo(store::noteBodyPath("1")).isSymLink());
    EXPECT_EQ(textOf(store::noteBodyPath("1")), QStringLiteral("first?"));
    EXPECT_EQ(textOf(store::noteBodyPath("1") + ".damaged"), QStringLiteral("third!"));
    EXPECT_EQ(textOf(store::noteBodyPath("3")), QStringLiteral("third!"));
    EXPECT_TRUE(services().messages.contains(
        OpenNote::damagedKeptMessage(firstName, store::noteBodyPath("1") + ".damaged")))
        << services().messages.join('\n').toStdString();
    finish(w);
    EXPECT_EQ(textOf(store::noteBodyPath("1")), QStringLiteral("first?"));
    EXPECT_EQ(textOf(store::noteBodyPath("2")), QStringLiteral("second"));
}

namespace {

// Notes 1 "First" and 2 "Second" listed, with these body files.
void twoListedNotes(const QByteArray &first, const QByteArray &second)
{
    writePlist(store::kNoteIndexFileName, [](store::XMLPreferences &p) {
        p.SetPrefInteger("NumberOfNotes", 2);
        p.SetPrefString("NoteFileName1", "1");
        p.SetPrefString("NoteName1", "First");
        p.SetPrefString("NoteFileName2", "2");
        p.SetPrefString("NoteName2", "Second");
    });
    testenv::writeFile(store::noteBodyPath("1"), first);
    testenv::writeFile(store::noteBodyPath("2"), second);
}

// Another program changes the file's times, as `touch` does.
void touch(const QString &path)
{
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    const struct utimbuf times{st.st_atime + 7, st.st_mtime + 7};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

void NoteLife::startOverMineAndSecond(std::unique_ptr<doc> &w)
{
    SetUp();
    twoListedNotes(store::encodeNoteBody({styleRun("mine")}), store::encodeNoteBody({styleRun("second")}));
    w = start();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ASSERT_EQ(ui(w).Field1->toPlainText(), "mine");
}

} // namespace

// Opening a damaged note leaves its file as it is, and the message says so
// and that the file is kept beside itself when the user's text is saved in
// its place; the save's message names the copy it made. A link out of the
// note folder is never copied, and no message speaks of a copy.
TEST_F(NoteLife, OpeningADamagedNoteSaysItsFileIsKeptAndWhere)
{
    const QByteArray damaged("\x01\x00\x00\x00\x0c\x00\x00\x00\x00\x00\x00\x00\x05Ari", 16);
    const QByteArray elsewhere = store::encodeNoteBody({styleRun("elsewhere")});
    const QString path = store::noteBodyPath("2");
    const QString outside = testenv::home() + "/outside-note";
    struct Case
    {
        const char *name;
        std::function<void()> make;
        QString copy; // where the file is kept when the note is saved; empty: no copy
    } cases[] = {
        {"damaged bytes", [&] { testenv::writeFile(path, damaged); }, path + ".damaged"},
        {"a link out of the note folder",
         [&] {
             testenv::writeFile(outside, elsewhere);
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::link(outside, path));
         },
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        twoListedNotes(store::encodeNoteBody({styleRun("first")}), store::encodeNoteBody({styleRun("second")}));
        ASSERT_NO_FATAL_FAILURE(c.make());
        auto w = start();
        clickRow(*w, 1);
        ASSERT_EQ(services().messages.size(), 1) << services().messages.join('\n').toStdString();
        const QString opened = services().messages.front();
        EXPECT_TRUE(opened.startsWith("An error occurred when loading the current note. ")) << opened.toStdString();
        EXPECT_FALSE(opened.contains("lost")) << opened.toStdString();
        EXPECT_TRUE(opened.contains("kept unchanged")) << opened.toStdString();
        EXPECT_EQ(opened, OpenNote::damagedOpenedMessage(!c.copy.isEmpty()));
        EXPECT_FALSE(opened.contains(".damaged")) << opened.toStdString();

        QTest::keyClicks(ui(w).Field1, "anew");
        clickRow(*w, 0);
        EXPECT_EQ(store::plainTextOf(*store::decodeNoteBody(testenv::readFile(path))), "anew");
        if (c.copy.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(path + ".damaged"));
            EXPECT_EQ(testenv::readFile(outside), elsewhere);
            EXPECT_EQ(services().messages.size(), 1);
        } else {
            EXPECT_EQ(testenv::readFile(c.copy), damaged);
            EXPECT_EQ(services().messages.mid(1), QStringList{OpenNote::damagedKeptMessage("Second", c.copy)});
        }
        w->close();
    }
}

// A note's file damaged again after the user's text replaced it keeps each
// damaged version under a name of its own, beside any copy kept before (a
// person's, an earlier run's): no kept copy is written over, and each save's
// message names the copy that save made.
TEST_F(NoteLife, EachDamagedVersionOfANoteIsKeptUnderANameOfItsOwn)
{
    // Records running past the file's end; the first still holds readable text.
    const QByteArray versionA = store::encodeNoteBody({styleRun("version A, still readable")}).chopped(1);
    const QByteArray versionB("\x01\x00\x00\x00\x0c\x00\x00\x00\x00\x00\x00\x00\x05Ari", 16);
    const QByteArray earlier("a copy kept before");
    const QString path = store::noteBodyPath("2");
    const struct
    {
        const char *name;
        bool copyBefore; // a "2.damaged" there from the start
        QString copyA, copyB;
    } cases[] = {
        {"no copy before", false, path + ".damaged", path + ".damaged-2"},
        {"a copy kept before", true, path + ".damaged-2", path + ".damaged-3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        twoListedNotes(store::encodeNoteBody({styleRun("first")}), versionA);
        if (c.copyBefore)
            testenv::writeFile(path + ".damaged", earlier);
        auto w = start();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        const struct
        {
            QByteArray damaged;
            QString copy, typed;
        } rounds[] = {{versionA, c.copyA, "typed once"}, {versionB, c.copyB, "typed twice"}};
        for (const auto &r : rounds) {
            testenv::writeFile(path, r.damaged); // while note 1 is open
            services().messages.clear();
            clickRow(*w, 1);
            ASSERT_EQ(services().messages.size(), 1) << services().messages.join('\n').toStdString();
            EXPECT_TRUE(services().messages.front().contains("kept beside itself"))
                << services().messages.front().toStdString();
            EXPECT_FALSE(services().messages.front().contains(".damaged")) << services().messages.front().toStdString();
            QTest::keyClicks(ui(w).Field1, r.typed);
            clickRow(*w, 0);
            EXPECT_EQ(store::plainTextOf(*store::decodeNoteBody(testenv::readFile(path))), r.typed);
            EXPECT_EQ(testenv::readFile(r.copy), r.damaged);
            EXPECT_EQ(services().messages.mid(1), QStringList{OpenNote::damagedKeptMessage("Second", r.copy)});
        }
        EXPECT_EQ(testenv::readFile(c.copyA), versionA);
        EXPECT_EQ(testenv::readFile(c.copyB), versionB);
        QStringList copies = {c.copyA, c.copyB};
        if (c.copyBefore) {
            EXPECT_EQ(testenv::readFile(path + ".damaged"), earlier);
            copies.prepend(path + ".damaged");
        }
        QStringList kept = QDir(store::noteFolder()).entryList({"2.*"}, QDir::Files | QDir::Hidden, QDir::Name);
        for (QString &name : kept)
            name.prepend(store::noteFolder() + '/');
        EXPECT_EQ(kept, copies);
        w->close();
    }
}

// A damaged note index or settings file found at start is kept beside a copy
// kept before (a person's, an earlier run's), which stays as it was, and the
// message names the new copy.
TEST_F(NoteLife, ADamagedIndexOrSettingsFileAtStartKeepsAnEarlierCopy)
{
    const QByteArray earlier("an earlier run's copy");
    const QByteArray index("<?xml version=\"1.0\"?><plist><dict><key>NumberOfNotes</key><integer>1</integer><key>NoteNa");
    const QByteArray settings("<?xml version=\"1.0\"?><plist><dict><key>ListBoxWidth</key><integ");
    const std::pair<QString, QByteArray> files[] = {{store::kNoteIndexFileName, index}, {store::kSettingsFileName, settings}};
    for (const auto &[name, damaged] : files) {
        testenv::writeFile(prefsPath(name), damaged);
        testenv::writeFile(prefsPath(name + ".damaged"), earlier);
    }
    auto w = start();
    finish(w);
    for (const auto &[name, damaged] : files) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(services().messages.contains(
            store::XMLPreferences::messageLoadFailed(name, prefsPath(name + ".damaged-2"))))
            << services().messages.join('\n').toStdString();
        EXPECT_EQ(testenv::readFile(prefsPath(name + ".damaged")), earlier);
        EXPECT_EQ(testenv::readFile(prefsPath(name + ".damaged-2")), damaged);
        EXPECT_FALSE(QFileInfo::exists(prefsPath(name + ".damaged-3")));
    }
}

// A note whose file cannot be read, or holds more than a note may, says so
// when it is opened, takes no typing, and lets the user move on and quit:
// its file stays exactly as it was, with no copy made of it.
TEST_F(NoteLife, ANoteThatCannotBeReadTakesNoTypingAndNeverTrapsTheUser)
{
    const testenv::WithoutRootFileRights asUser;
    const QByteArray first = store::encodeNoteBody({styleRun("first")});
    const QByteArray beyond = store::encodeNoteBody(store::StyledText(store::kMaxStyleRuns + 1, styleRun("r")));
    const QString path = store::noteBodyPath("2");
    struct Case
    {
        const char *name;
        std::function<void()> make;
        QString message;
        QByteArray kept; // what the file holds, before and after
    };
    const Case cases[] = {
        {"mode 000",
         [&] {
             testenv::writeFile(path, "held");
             ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
         },
         OpenNote::notReadMessage("Second", path, false), "held"},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(path + "/inside")); }, OpenNote::notReadMessage("Second", path, true), {}},
        {"over the limits", [&] { testenv::writeFile(path, beyond); },
         OpenNote::tooLargeMessage("Second", store::NoteLimit::StyleRuns), beyond},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        twoListedNotes(first, {});
        QFile::remove(path);
        c.make();
        auto w = start();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        clickRow(*w, 1);
        EXPECT_EQ(services().messages, QStringList{c.message});
        EXPECT_NE(c.message.indexOf("\"Second\""), -1);
        EXPECT_EQ(w->openNote().number(), 2);
        EXPECT_TRUE(ui(w).Field1->isReadOnly());
        QTest::keyClicks(ui(w).Field1, "typed");
        EXPECT_TRUE(ui(w).Field1->toPlainText().isEmpty());

        clickRow(*w, 0); // moving on is never refused
        EXPECT_EQ(w->openNote().number(), 1);
        EXPECT_FALSE(ui(w).Field1->isReadOnly());
        EXPECT_EQ(ui(w).Field1->toPlainText(), "first");
        clickRow(*w, 1);
        EXPECT_EQ(services().messages.size(), 2);
        EXPECT_TRUE(w->close()); // the first Quit quits
        EXPECT_EQ(services().messages.size(), 2);
        w.reset();
        EXPECT_EQ(QFileInfo(path).isDir(), QString(c.name) == "a folder");
        if (QFileInfo(path).isFile()) {
            ::chmod(QFile::encodeName(path).constData(), 0600);
            EXPECT_EQ(testenv::readFile(path), c.kept);
        }
        EXPECT_FALSE(QFileInfo::exists(path + ".damaged"));
        ::chmod(QFile::encodeName(path).constData(), 0700);
    }
}

// Nor does such a note take text from the Insert menu, chosen by the mouse,
// or a style from the keys, the Style menu or the style bar: its editor
// stays as it opened, and leaving it and quitting leave its file as it was.
TEST_F(NoteLife, ANoteThatCannotBeReadTakesNoTextFromTheInsertMenuAndNoStyle)
{
    const QByteArray beyond = store::encodeNoteBody(store::StyledText(store::kMaxStyleRuns + 1, styleRun("r")));
    const QString path = store::noteBodyPath("2");
    struct Case
    {
        const char *name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(path + "/inside")); }},
        {"over the limits", [&] { testenv::writeFile(path, beyond); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const MenuShortcuts shortcuts;
        twoListedNotes(store::encodeNoteBody({styleRun("first")}), {});
        QFile::remove(path);
        c.make();
        auto w = start();
        showInFront(*w);
        clickRow(*w, 1);
        ASSERT_TRUE(ui(w).Field1->isReadOnly());
        ASSERT_EQ(services().messages.size(), 1);
        const QString opened = ui(w).Field1->document()->toHtml();

        testenv::chooseFromMenuBar(w.get(), "UntitledMenu11", "InsertTime");
        testenv::chooseFromMenuBar(w.get(), "UntitledMenu11", "InsertYear");
        EXPECT_EQ(ui(w).Field1->toPlainText().toStdString(), "");
        QTest::keyClick(ui(w).Field1, Qt::Key_B, Qt::ControlModifier);
        testenv::chooseFromSubmenu(w.get(), "TheStyleMenu", "MenuSize", "Size", 5);
        testenv::chooseFromMenuBar(w.get(), "TheStyleMenu", "settofavorite");
        QTest::mouseClick(ui(w).cItalicBox, Qt::LeftButton);
        EXPECT_TRUE(ui(w).Field1->document()->toHtml() == opened) << ui(w).Field1->document()->toHtml().toStdString();

        clickRow(*w, 0);
        EXPECT_EQ(w->openNote().number(), 1);
        EXPECT_EQ(services().messages.size(), 1);
        finish(w);
        if (QString(c.name) == "a folder")
            EXPECT_EQ(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      QStringList{"inside"});
        else
            EXPECT_TRUE(testenv::readFile(path) == beyond);
        EXPECT_FALSE(QFileInfo::exists(path + ".damaged"));
    }
}

// Leaving a note the user has not changed writes nothing: not when its
// file's bytes would encode differently (two adjacent runs of one style),
// not when another program touched it, not into a folder that accepts no
// changes. The list moves on at once, without a message.
TEST_F(NoteLife, AnUnchangedNoteIsLeftWithoutAWrite)
{
    store::StyleRun a = styleRun("two ");
    store::StyleRun b = styleRun("halves");
    b.font = a.font;
    const QByteArray adjacent = store::encodeNoteBody({a, b});
    const QByteArray second = store::encodeNoteBody({styleRun("second")});
    twoListedNotes(adjacent, second);
    const MenuShortcuts shortcuts;
    auto w = start();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    MenuShortcuts::activate(*w);
    ASSERT_EQ(ui(w).Field1->toPlainText(), "two halves");
    ASSERT_NE(store::encodeNoteBody(store::styledTextOf(*ui(w).Field1->document())), adjacent)
        << "the editor holds the two runs as one";
    const QString folder = testenv::notesFolder();
    const std::optional<platform::FileIdentity> firstFile =
        platform::fileIdentity(store::noteBodyPath("1"), platform::Links::Refuse);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    {
        const testenv::WithoutRootFileRights asUser;
        clickRow(*w, 1);
        EXPECT_EQ(ui(w).Field1->toPlainText(), "second");
        touch(store::noteBodyPath("2"));
        ui(w).Field1->setFocus();
        QTest::keyClick(ui(w).Field1, Qt::Key_BracketRight, Qt::ControlModifier); // Next Note
        EXPECT_EQ(ui(w).Field1->toPlainText(), "two halves");
        touch(store::noteBodyPath("1"));
        clickRow(*w, 1);
        EXPECT_EQ(w->openNote().number(), 2);
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join('\n').toStdString();
    }
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_EQ(testenv::readFile(store::noteBodyPath("1")), adjacent);
    EXPECT_EQ(testenv::readFile(store::noteBodyPath("2")), second);
    const std::optional<platform::FileIdentity> now =
        platform::fileIdentity(store::noteBodyPath("1"), platform::Links::Refuse);
    ASSERT_TRUE(now && firstFile);
    EXPECT_EQ(now->inode, firstFile->inode);
    w->close();
}

// Another program's version of the open note stays when the user has not
// typed; when both changed it, the user's text is written and the other
// version kept beside it, named in a message. Whether the save comes when
// the note is left or when typing pauses.
TEST_F(NoteLife, AnotherProgramsVersionOfTheOpenNoteIsNeverThrownAway)
{
    const QByteArray theirs = store::encodeNoteBody({styleRun("from elsewhere")});
    const QString path = store::noteBodyPath("1");
    for (const bool atPause : {false, true}) {
        SCOPED_TRACE(atPause ? "pause" : "leave");
        std::unique_ptr<doc> w;
        ASSERT_NO_FATAL_FAILURE(startOverMineAndSecond(w));

        // Not typed: the other program's file stays.
        ASSERT_TRUE(platform::replaceFileAtomically(path, theirs));
        clickRow(*w, 1);
        EXPECT_EQ(testenv::readFile(path), theirs);
        clickRow(*w, 0);
        EXPECT_EQ(ui(w).Field1->toPlainText(), "from elsewhere");

        // Both changed it.
        const QByteArray again = store::encodeNoteBody({styleRun("changed again")});
        testenv::writeFile(path, again);
        ui(w).Field1->moveCursor(QTextCursor::End);
        QTest::keyClicks(ui(w).Field1, " and typed");
        if (atPause)
            EXPECT_EVENTUALLY(!services().messages.isEmpty());
        else
            clickRow(*w, 1);
        const QString copy = path + ".other-version";
        EXPECT_EQ(services().messages,
                  QStringList{OpenNote::otherVersionKeptMessage("First", copy)});
        EXPECT_EQ(testenv::readFile(copy), again);
        EXPECT_EQ(store::plainTextOf(*store::decodeNoteBody(testenv::readFile(path))), "from elsewhere and typed");
        w->close();
        EXPECT_EQ(services().messages.size(), 1);
    }
}

// A sync tool replaces the note index while the program runs: it renames a
// note and lists one it added. What it wrote is kept once beside the index,
// the user is told once where, and the program writes its own list.
TEST_F(NoteLife, AnotherProgramsNoteIndexIsKeptBeforeTheListIsWritten)
{
    const MenuShortcuts shortcuts;
    const QString index = testenv::prefsPath(store::kNoteIndexFileName);
    writePlist(store::kNoteIndexFileName, [](store::XMLPreferences &p) {
        p.SetPrefInteger("NumberOfNotes", 3);
        const char *names[] = {"One", "Two", "Three"};
        for (int n = 1; n <= 3; ++n) {
            p.SetPrefString(QString("NoteName%1").arg(n), names[n - 1]);
            p.SetPrefString(QString("NoteFileName%1").arg(n), QString::number(n));
        }
    });
    for (const char *n : {"1", "2", "3"})
        testenv::writeFile(store::noteBodyPath(n), store::encodeNoteBody({styleRun(QString("text ") + n)}));
    auto w = start();
    showInFront(*w);
    ASSERT_EQ(ui(w).ListBox1->ListCount(), 3);

    writePlist(store::kNoteIndexFileName, [](store::XMLPreferences &p) {
        p.SetPrefInteger("NumberOfNotes", 4);
        p.SetPrefString("NoteName2", "Two, renamed elsewhere");
        p.SetPrefString("NoteName4", "Four");
        p.SetPrefString("NoteFileName4", "4");
        p.SetPrefString("NoteLabel4", "3");
        p.SetPrefString("NoteDateCreated4", "Monday, January 1, 2024");
    });
    testenv::writeFile(store::noteBodyPath("4"), store::encodeNoteBody({styleRun("text 4")}));
    const QByteArray theirs = testenv::readFile(index);

    ui(w).Field1->moveCursor(QTextCursor::Start);
    QTest::keyClicks(ui(w).Field1, "typed ");
    clickRow(*w, 1);
    chooseFromFileMenu(*w, "FileQuit");
    ASSERT_FALSE(w->isVisible());
    w.reset();

    const QString copy = index + ".other-version";
    EXPECT_EQ(testenv::readFile(copy), theirs);
    EXPECT_EQ(QDir(platform::preferencesFolder())
                  .entryList({store::kNoteIndexFileName + ".*"}, QDir::Files | QDir::Hidden | QDir::System),
              QStringList{store::kNoteIndexFileName + ".other-version"});
    ASSERT_EQ(services().messages.size(), 1) << services().messages.join('\n').toStdString();
    EXPECT_TRUE(services().messages.front().contains(copy)) << services().messages.front().toStdString();

    store::XMLPreferences ours = readPlist(store::kNoteIndexFileName);
    EXPECT_EQ(ours.GetPrefInteger("NumberOfNotes", 0), 3);
    EXPECT_EQ(ours.GetPrefString("NoteName2", ""), "Two");
    EXPECT_EQ(ours.values().find("NoteName4"), nullptr); // none of the other program's rows
    EXPECT_EQ(store::plainTextOf(*store::decodeNoteBody(testenv::readFile(store::noteBodyPath("1")))), "typed text 1");
}

namespace {

// The copies of note 1's file kept as another program's versions.
QStringList otherVersionsOfNote1()
{
    return QDir(testenv::notesFolder()).entryList({"1.other-version*"}, QDir::Files, QDir::Name);
}

} // namespace

// Another program replaces the open note's file, the user types, and the
// saves fail for a while (the pause's and an attempt to leave): the other
// version stays in the file meanwhile. Once saves work again and the user
// leaves, the user's text is written and the other version is kept beside
// it once, named in one message, whether it was kept by a save that failed
// (room for the small copy but not for the note) or only by the one that
// worked.
TEST_F(NoteLife, AnotherProgramsVersionSurvivesSavesThatFail)
{
    const QString mine = QString(9000, QLatin1Char('m'));
    const QByteArray theirs = store::encodeNoteBody({styleRun("from elsewhere")});
    ASSERT_LT(theirs.size(), 8192);
    const QString path = store::noteBodyPath("1");
    struct Case
    {
        const char *name;
        rlim_t room; // bytes a file may take while saves fail; 0 with the folder read-only
        bool readOnly;
    };
    const Case cases[] = {
        {"read-only folder", 0, true},
        {"no room at all", 0, false},
        {"8 KB of room", 8192, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        twoListedNotes(store::encodeNoteBody({styleRun(mine)}), store::encodeNoteBody({styleRun("second")}));
        // Put down before the window starts, so that the thread its saves
        // are written on starts without them too.
        const testenv::WithoutRootFileRights asUser;
        auto w = start();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        ASSERT_EQ(ui(w).Field1->toPlainText(), mine);
        const QByteArray folder = QFile::encodeName(testenv::notesFolder());
        std::optional<testenv::FileSizeLimit> full;
        const auto savesFail = [&](bool fail) {
            if (c.readOnly)
                ASSERT_EQ(::chmod(folder.constData(), fail ? 0555 : 0755), 0);
            else if (fail)
                ASSERT_TRUE(full.emplace(c.room).active());
            else
                full.reset();
        };

        ASSERT_TRUE(platform::replaceFileAtomically(path, theirs));
        ASSERT_NO_FATAL_FAILURE(savesFail(true));
        ui(w).Field1->moveCursor(QTextCursor::End);
        QTest::keyClicks(ui(w).Field1, " typed");
        const QString notSaved = OpenNote::notSavedMessage(true, false);
        EXPECT_EVENTUALLY(!services().messages.isEmpty());
        clickRow(*w, 1);
        EXPECT_EQ(w->openNote().number(), 1);
        EXPECT_EQ(services().messages, QStringList(2, notSaved)) << services().messages.join('\n').toStdString();
        EXPECT_EQ(testenv::readFile(path), theirs);
        EXPECT_LE(otherVersionsOfNote1().size(), 1);

        ASSERT_NO_FATAL_FAILURE(savesFail(false));
        QTest::keyClicks(ui(w).Field1, " and more");
        clickRow(*w, 1);
        EXPECT_EQ(w->openNote().number(), 2);
        w->openNote().waitForWrites();
        QCoreApplication::processEvents();
        EXPECT_EQ(store::plainTextOf(*store::decodeNoteBody(testenv::readFile(path))), mine + " typed and more");
        EXPECT_EQ(otherVersionsOfNote1(), QStringList{"1.other-version"});
        EXPECT_EQ(testenv::readFile(path + ".other-version"), theirs);
        EXPECT_EQ(services().messages.mid(2),
                  QStringList{OpenNote::otherVersionKeptMessage("First", path + ".other-version")})
            << services().messages.join('\n').toStdString();
        w->close();
        EXPECT_EQ(services().messages.size(), 3);
    }
}

// The user leaves the note within a typing pause of the last key, after
// another program changed its file: the save that keeps the other version
// (the leave's, or a pause's still writing when the note is left) says so,
// and the pause that comes while that message is up writes nothing over what
// that save goes by. Coming back, typing and leaving again finds nothing of
// another program's either. Only another program's bytes become a copy.
TEST_F(NoteLife, OnlyAnotherProgramsBytesBecomeAnOtherVersion)
{
    const QByteArray theirs = store::encodeNoteBody({styleRun("from elsewhere")});
    const QString path = store::noteBodyPath("1");
    const QString copy = path + ".other-version";
    for (const bool pauseFirst : {false, true}) {
        SCOPED_TRACE(pauseFirst ? "kept by a pause still writing" : "kept by the leave");
        std::unique_ptr<doc> w;
        ASSERT_NO_FATAL_FAILURE(startOverMineAndSecond(w));
        platform::Timer *pause = w->openNote().typingPauseTimer();
        int pauses = 0;
        QObject::connect(pause, &platform::Timer::fired, pause, [&pauses] { ++pauses; });
        // A message box's own event loop runs the timers while it is up; it
        // is closed once the writes they began are on disk, before the
        // window hears that they ended.
        services().whileMessageShows = [&](const QString &) {
            if (pause->isActive()) {
                const int before = pauses;
                EXPECT_EVENTUALLY(pauses > before);
            }
            w->openNote().waitForWrites();
        };
        ASSERT_TRUE(platform::replaceFileAtomically(path, theirs));
        // Holds the program's next write of note 1's file just before its rename.
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        platform::setBeforeRenameForTesting([&](const QString &temporary) {
            if (temporary.size() == path.size() + 7 && temporary.startsWith(path + "."))
                released.wait_for(std::chrono::seconds(10));
        });
        const auto unhook = qScopeGuard([] { platform::setBeforeRenameForTesting({}); });
        ui(w).Field1->moveCursor(QTextCursor::End);
        QTest::keyClicks(ui(w).Field1, " typed");
        if (pauseFirst) {
            EXPECT_EVENTUALLY(pauses == 1); // its write waits at the rename
            QTest::keyClicks(ui(w).Field1, " more");
        }
        release.set_value();
        ASSERT_TRUE(pause->isActive()) << "the pause came before the note was left";
        const QString typed = ui(w).Field1->toPlainText();
        clickRow(*w, 1);
        EXPECT_EQ(w->openNote().number(), 2);
        EXPECT_EQ(services().messages, QStringList{OpenNote::otherVersionKeptMessage("First", copy)})
            << services().messages.join('\n').toStdString();

        clickRow(*w, 0);
        ui(w).Field1->moveCursor(QTextCursor::End);
        QTest::keyClicks(ui(w).Field1, " again");
        ASSERT_TRUE(pause->isActive());
        clickRow(*w, 1);
        EXPECT_EQ(w->openNote().number(), 2);
        w->openNote().waitForWrites();
        QCoreApplication::processEvents();
        EXPECT_EQ(services().messages.size(), 1) << services().messages.join('\n').toStdString();
        EXPECT_EQ(otherVersionsOfNote1(), QStringList{"1.other-version"});
        EXPECT_EQ(testenv::readFile(copy), theirs);
        EXPECT_EQ(store::plainTextOf(*store::decodeNoteBody(testenv::readFile(path))), typed + " again");
        services().whileMessageShows = nullptr;
        w->close();
    }
}

namespace {

// A sync tool that renames its version of one file into place the moment a
// write of that file has its new file written, once, on whatever thread the
// write runs.
class SyncToolArrival
{
public:
    SyncToolArrival()
    {
        platform::setBeforeRenameForTesting([this](const QString &temporary) {
            const std::lock_guard lock(m_mutex);
            const QString mark = m_at + QLatin1StringView(platform::kTemporaryMark);
            if (m_at.isEmpty() || !temporary.startsWith(mark) || temporary.size() != mark.size() + platform::kTemporaryLetters)
                return;
            const QString incoming = m_at + QStringLiteral(".incoming");
            testenv::writeFile(incoming, m_bytes);
            m_renamed = ::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(m_at).constData()) == 0;
            m_at.clear();
        });
    }
    ~SyncToolArrival() { platform::setBeforeRenameForTesting({}); }
    SyncToolArrival(const SyncToolArrival &) = delete;
    SyncToolArrival &operator=(const SyncToolArrival &) = delete;

    // The next write of `path` finds `bytes` renamed into its place.
    void at(const QString &path, const QByteArray &bytes)
    {
        const std::lock_guard lock(m_mutex);
        m_at = path;
        m_bytes = bytes;
        m_renamed = false;
    }
    bool renamed()
    {
        const std::lock_guard lock(m_mutex);
        return m_renamed;
    }

private:
    std::mutex m_mutex;
    QString m_at;
    QByteArray m_bytes;
    bool m_renamed = false;
};

// The temporaries of writes left in `folder`.
QStringList temporariesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*") + QLatin1StringView(platform::kTemporaryMark) + QStringLiteral("*")},
                                  QDir::AllEntries | QDir::Hidden | QDir::System);
}

} // namespace

// A sync tool renames its version of the open note's file, then of the note
// index, into place at the last moment of a save: once the program's new
// file is written, just before it goes in. Each is kept beside its file and
// named in a message, and the user's text and list are written; where the
// file system cannot exchange two files, the look just before the rename
// finds it. Nothing is left under a temporary's name.
TEST_F(NoteLife, AnotherProgramsVersionRenamedIntoPlaceAsASaveEndsIsKept)
{
    const QString body = store::noteBodyPath("1");
    const QString index = testenv::prefsPath(store::kNoteIndexFileName);
    const QByteArray theirBody = store::encodeNoteBody({styleRun("from elsewhere")});
    for (const int refused : {0, EINVAL}) {
        SCOPED_TRACE(refused ? "no exchange" : "exchange");
        SetUp();
        const MenuShortcuts shortcuts;
        platform::setExchangeRefusedForTesting(refused);
        const auto exchangeAgain = qScopeGuard([] { platform::setExchangeRefusedForTesting(0); });
        twoListedNotes(store::encodeNoteBody({styleRun("mine")}), store::encodeNoteBody({styleRun("second")}));
        const QByteArray theirIndex = testenv::readFile(index).replace("Second", "Renamed elsewhere");
        SyncToolArrival arrival;
        auto w = start();
        showInFront(*w);
        ASSERT_EQ(ui(w).Field1->toPlainText(), "mine");

        arrival.at(body, theirBody);
        ui(w).Field1->moveCursor(QTextCursor::End);
        QTest::keyClicks(ui(w).Field1, " typed");
        clickRow(*w, 1);
        w->openNote().waitForWrites();
        QCoreApplication::processEvents();
        EXPECT_TRUE(arrival.renamed());
        EXPECT_EQ(services().messages, QStringList{OpenNote::otherVersionKeptMessage("First", body + ".other-version")})
            << services().messages.join('\n').toStdString();
        EXPECT_EQ(testenv::readFile(body + ".other-version"), theirBody);
        EXPECT_EQ(store::plainTextOf(*store::decodeNoteBody(testenv::readFile(body))), "mine typed");

        arrival.at(index, theirIndex);
        chooseFromFileMenu(*w, "FileNewNote");
        EXPECT_EVENTUALLY(services().messages.size() == 2);
        EXPECT_TRUE(arrival.renamed());
        EXPECT_EQ(services().messages.mid(1),
                  QStringList{NoteIndexWriter::otherVersionKeptMessage(index + ".other-version")})
            << services().messages.join('\n').toStdString();
        EXPECT_EQ(testenv::readFile(index + ".other-version"), theirIndex);
        EXPECT_EQ(readPlist(store::kNoteIndexFileName).GetPrefInteger("NumberOfNotes", 0), 3);
        EXPECT_EQ(readPlist(store::kNoteIndexFileName).GetPrefString("NoteName2", ""), "Second");

        w->close();
        EXPECT_EQ(temporariesIn(testenv::notesFolder()), QStringList());
        EXPECT_EQ(temporariesIn(platform::preferencesFolder()), QStringList());
    }
}

// A note number written with a leading zero is that number: the row "04"
// keeps its name and category with note 4's text, wherever that text lies.
TEST_F(NoteLife, ANoteNumberWithALeadingZeroKeepsItsRowWithItsText)
{
    for (const char *fileName : {"4", "04"}) {
        SCOPED_TRACE(fileName);
        SetUp();
        writePlist(store::kNoteIndexFileName, [](store::XMLPreferences &p) {
            p.SetPrefInteger("NumberOfNotes", 1);
            p.SetPrefString("NoteFileName1", "04");
            p.SetPrefString("NoteName1", "Four");
            p.SetPrefString("NoteLabel1", "3");
        });
        const QByteArray text = store::encodeNoteBody({styleRun("four's text")});
        testenv::writeFile(testenv::notesFolder() + "/" + fileName, text);
        auto w = start();
        EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join('\n').toStdString();
        ASSERT_EQ(ui(w).ListBox1->ListCount(), 1);
        EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::Name), "Four");
        EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::Category), "3");
        EXPECT_EQ(ui(w).Field1->toPlainText(), "four's text");
        // Written at once, so a start cut short finds the row by its number.
        EXPECT_EQ(readPlist(store::kNoteIndexFileName).GetPrefString("NoteFileName1", ""), "4");
        finish(w);
        EXPECT_EQ(readPlist(store::kNoteIndexFileName).GetPrefString("NoteFileName1", ""), "4");
        EXPECT_EQ(testenv::readFile(store::noteBodyPath("4")), text);
    }
}

TEST_F(NoteLife, ANoteThatCannotBeSavedStaysOpenWithItsTyping)
{
    const MenuShortcuts shortcuts;
    writePlist(store::kNoteIndexFileName, [](store::XMLPreferences &p) {
        p.SetPrefInteger("NumberOfNotes", 2);
        p.SetPrefString("NoteFileName1", "1");
        p.SetPrefString("NoteFileName2", "2");
    });
    ASSERT_TRUE(store::writeNoteBodyFile("1", {styleRun("saved")}));
    ASSERT_TRUE(store::writeNoteBodyFile("2", {styleRun("other")}));
    auto w = start();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    MenuShortcuts::activate(*w);
    ui(w).Field1->insertPlainText("new words ");
    const QString typed = ui(w).Field1->toPlainText();

    // Something that is not a note file stands where the write must land.
    const QString path = store::noteBodyPath("1");
    ASSERT_TRUE(QFile::rename(path, path + ".aside"));
    ASSERT_TRUE(QDir().mkpath(path));
    auto staysOnNote1 = [&] {
        EXPECT_EQ(w->openNote().number(), 1);
        EXPECT_EQ(ui(w).ListBox1->ListCount(), 2);
        EXPECT_TRUE(ui(w).ListBox1->CellBold(0));
        EXPECT_EQ(ui(w).ListBox1->ListIndex(), 0);
        EXPECT_EQ(ui(w).Field1->toPlainText(), typed);
    };
    const QString notSaved = OpenNote::notSavedMessage(true, false);
    EXPECT_NE(notSaved.indexOf("still in the window"), -1);

    // Neither a switch, a new note, a delete nor a click on another row leaves it.
    clickRow(*w, 1);
    staysOnNote1();
    chooseFromFileMenu(*w, "FileNewNote");
    staysOnNote1();
    deleteOpenNote(*w);
    staysOnNote1();
    const QRect other = ui(w).ListBox1->visualRect(ui(w).ListBox1->noteModel()->index(1));
    QTest::mouseClick(ui(w).ListBox1->viewport(), Qt::LeftButton, {}, other.center());
    staysOnNote1();
    EXPECT_EQ(services().messages, QStringList(4, notSaved));

    // Next Note, Previous Note and a search hit in another note tell it once
    // each; the search does not also say its text was not found.
    services().messages.clear();
    ui(w).Field1->setFocus();
    QTest::keyClick(ui(w).Field1, Qt::Key_BracketRight, Qt::ControlModifier);
    staysOnNote1();
    EXPECT_EQ(services().messages, QStringList{notSaved});
    QTest::keyClick(ui(w).Field1, Qt::Key_BracketLeft, Qt::ControlModifier);
    staysOnNote1();
    EXPECT_EQ(services().messages, QStringList(2, notSaved));
    w->editedSettings().findinallnotes = true;
    QTest::keyClick(ui(w).Field1, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(ui(w).eFindField, "other");
    QTest::keyClick(ui(w).eFindField, Qt::Key_Return);
    staysOnNote1();
    EXPECT_EQ(services().messages, QStringList(3, notSaved));
    EXPECT_EQ(services().beeps, 0);

    // The typing pause that comes while that message is up tries again, and
    // says nothing more: the user was just told.
    waitForTypingPause(*w);
    w->openNote().waitForWrites();
    QCoreApplication::processEvents();
    staysOnNote1();
    EXPECT_EQ(services().messages.size(), 3);

    // The first Quit does not quit; typing in between makes the next Quit a
    // first one again; a second Quit in a row quits.
    services().messages.clear();
    EXPECT_FALSE(w->close());
    staysOnNote1();
    ui(w).Field1->insertPlainText("more ");
    EXPECT_FALSE(w->close());
    EXPECT_EQ(services().messages, QStringList(2, OpenNote::notSavedMessage(true, true)));
    EXPECT_TRUE(w->close());
    EXPECT_EQ(services().messages.size(), 2);
    EXPECT_EQ(testenv::readFile(path + ".aside"),
              store::encodeNoteBody({styleRun("saved")}));
}

TEST_F(NoteLife, SavingWorksAgainOnceTheFileCanBeWritten)
{
    const MenuShortcuts shortcuts;
    auto w = start();
    showInFront(*w);
    ui(w).Field1->insertPlainText("kept");
    const QString path = store::noteBodyPath("1");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    chooseFromFileMenu(*w, "FileNewNote");
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 1);
    QDir(path).removeRecursively();
    services().messages.clear();
    chooseFromFileMenu(*w, "FileNewNote"); // now the note is saved and left without a word
    EXPECT_TRUE(services().messages.isEmpty());
    EXPECT_EQ(ui(w).ListBox1->ListCount(), 2);
    EXPECT_EQ(store::decodeNoteBody(testenv::readFile(path))->first().text, "kept");
}

TEST_F(NoteLife, ANoteNeverSavedIsNotSaidToKeepSavedText)
{
    // A file stands where the notes folder goes: no note can be written.
    QDir().mkpath(platform::preferencesFolder());
    testenv::writeFile(testenv::notesFolder(), "x");
    auto w = start();
    // Pauses that keep failing tell it once.
    ui(w).Field1->insertPlainText("only her");
    waitForTypingPause(*w);
    ui(w).Field1->insertPlainText("e");
    waitForTypingPause(*w);
    EXPECT_EQ(services().messages, QStringList{OpenNote::notSavedMessage(false, false)});
    EXPECT_EQ(services().messages.first().indexOf("saved last"), -1);

    services().messages.clear();
    EXPECT_FALSE(w->close());
    EXPECT_EQ(ui(w).Field1->toPlainText(), "only here");
    EXPECT_EQ(services().messages, QStringList{OpenNote::notSavedMessage(false, true)});
    EXPECT_TRUE(w->close());
    EXPECT_EQ(services().messages.size(), 1);
}

TEST_F(NoteLife, TheCloseForASignalQuitsEvenWhenTheNoteCannotBeSaved)
{
    auto w = start();
    ui(w).Field1->insertPlainText("typed");
    ui(w).ListBox1->setCell(0, NoteRow::Name, "named");
    const QString path = store::noteBodyPath("1");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    w->closeNow(); // nobody is left to answer a message
    EXPECT_TRUE(services().messages.isEmpty());
    EXPECT_EQ(readPlist(store::kNoteIndexFileName).GetPrefString("NoteName1", ""), "named");
    EXPECT_TRUE(QFileInfo::exists(prefsPath(store::kSettingsFileName)));
    EXPECT_TRUE(w->close()); // already closed: nothing is asked or saved again
    EXPECT_TRUE(services().messages.isEmpty());
}

// The note list's file cannot be written when the user quits after making a
// note: Quit is refused once with a message, the window stays and the file
// is left as it was. Then: with the file writable again the next Quit saves
// the list and ends the run; still failing, the next Quit ends it anyway
// (the settings file's failure is told and stops nothing), also when the
// open note failed at the same Quit, each telling of itself once; a list
// saved in between makes the next failing Quit a first one again; a
// signal's close ends the run at the first attempt, without a word of the
// list.
TEST_F(NoteLife, AListThatCannotBeSavedRefusesOneQuit)
{
    enum class Then { Writable, StillFailing, SavedInBetween, SignalsClose };
    struct Case
    {
        const char *name;
        Then then;
        bool noteFailsToo = false;
    };
    const Case cases[] = {
        {"writable again", Then::Writable},
        {"still failing", Then::StillFailing},
        {"still failing, the open note too", Then::StillFailing, true},
        {"saved in between", Then::SavedInBetween},
        {"a signal's close", Then::SignalsClose},
    };
    const QString refused = NoteIndexWriter::notSavedAtQuitMessage();
    const auto told = [] { return services().messages.join('\n').toStdString(); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const MenuShortcuts shortcuts;
        const testenv::WithoutRootFileRights asUser;
        auto w = start();
        ASSERT_NO_FATAL_FAILURE(showInFront(*w));
        QCoreApplication::processEvents();
        const QString index = prefsPath(store::kNoteIndexFileName);
        const QByteArray before = testenv::readFile(index);
        ASSERT_FALSE(before.isEmpty());
        // The config folder, which holds the list's file, takes no changes;
        // the notes folder inside it still does, unless the case says.
        const QByteArray config = QFile::encodeName(platform::preferencesFolder());
        const QByteArray notes = QFile::encodeName(testenv::notesFolder());
        const auto listSaves = [&](bool saves) { ASSERT_EQ(::chmod(config.constData(), saves ? 0755 : 0555), 0); };
        const auto writable = qScopeGuard([&] {
            ::chmod(config.constData(), 0755);
            ::chmod(notes.constData(), 0755);
        });
        ASSERT_NO_FATAL_FAILURE(listSaves(false));
        QTest::keyClick(ui(w).Field1, Qt::Key_N, Qt::ControlModifier);
        ASSERT_EQ(ui(w).ListBox1->ListCount(), 2);
        const QString made = store::noteFileName(w->openNote().number());
        ASSERT_TRUE(QFileInfo::exists(store::noteBodyPath(made)));
        QCoreApplication::processEvents(); // the write on change fails, and is told
        QStringList firstQuitTells{refused};
        if (c.noteFailsToo) {
            QTest::keyClicks(ui(w).Field1, "typed");
            ASSERT_EQ(::chmod(notes.constData(), 0555), 0);
            firstQuitTells.prepend(OpenNote::notSavedMessage(true, true));
        }
        services().messages.clear();
        const auto quit = [&] { QTest::keyClick(ui(w).Field1, Qt::Key_Q, Qt::ControlModifier); };

        if (c.then == Then::SignalsClose) {
            w->closeNow();
            EXPECT_TRUE(w->isClosed());
            EXPECT_FALSE(services().messages.contains(refused)) << told();
            EXPECT_EQ(testenv::readFile(index), before);
            continue;
        }
        quit();
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->isClosed());
        EXPECT_EQ(services().messages, firstQuitTells) << told();
        EXPECT_EQ(testenv::readFile(index), before);

        switch (c.then) {
        case Then::Writable:
            ASSERT_NO_FATAL_FAILURE(listSaves(true));
            quit();
            EXPECT_FALSE(w->isVisible());
            EXPECT_TRUE(w->isClosed());
            EXPECT_EQ(services().messages, firstQuitTells) << told();
            EXPECT_EQ(readPlist(store::kNoteIndexFileName).GetPrefInteger("NumberOfNotes", 0), 2);
            EXPECT_EQ(readPlist(store::kNoteIndexFileName).GetPrefString("NoteFileName2", ""), made);
            break;
        case Then::StillFailing:
            quit();
            EXPECT_FALSE(w->isVisible());
            EXPECT_TRUE(w->isClosed());
            EXPECT_EQ(services().messages, firstQuitTells + QStringList{store::XMLPreferences::messageSaveFailed()})
                << told();
            EXPECT_EQ(testenv::readFile(index), before);
            break;
        case Then::SavedInBetween:
            ASSERT_NO_FATAL_FAILURE(listSaves(true));
            ui(w).ListBox1->setCell(1, NoteRow::Name, "renamed");
            QCoreApplication::processEvents();
            ASSERT_EQ(readPlist(store::kNoteIndexFileName).GetPrefString("NoteName2", ""), "renamed");
            ASSERT_NO_FATAL_FAILURE(listSaves(false));
            ui(w).ListBox1->setCell(1, NoteRow::Name, "renamed again");
            QCoreApplication::processEvents();
            services().messages.clear();
            quit();
            EXPECT_TRUE(w->isVisible());
            EXPECT_FALSE(w->isClosed());
            EXPECT_EQ(services().messages, QStringList{refused}) << told();
            break;
        case Then::SignalsClose:
            break;
        }
    }
}

// A new note whose file could not be made (the notes folder taking no new
// file, as a full disk does) still holds its number: New Note again gives
// another, and once files can be made each note's text goes to a file of its
// own, listed under its own number.
TEST_F(NoteLife, ANewNoteWhoseFileCouldNotBeMadeSharesItsNumberWithNoLaterNote)
{
    const MenuShortcuts shortcuts;
    const testenv::WithoutRootFileRights asUser;
    auto w = start();
    ASSERT_NO_FATAL_FAILURE(showInFront(*w));
    QCoreApplication::processEvents();
    const QByteArray notes = QFile::encodeName(testenv::notesFolder());
    ASSERT_EQ(::chmod(notes.constData(), 0555), 0);
    const auto writable = qScopeGuard([&] { ::chmod(notes.constData(), 0755); });
    const auto newNote = [&] {
        QTest::keyClick(ui(w).Field1, Qt::Key_N, Qt::ControlModifier);
        QCoreApplication::processEvents();
        return w->openNote().number();
    };
    const store::NoteNumber first = newNote();
    ASSERT_EQ(ui(w).ListBox1->ListCount(), 2);
    EXPECT_FALSE(QFileInfo::exists(store::noteBodyPath(store::noteFileName(first))));
    const store::NoteNumber second = newNote();
    ASSERT_EQ(ui(w).ListBox1->ListCount(), 3);
    EXPECT_NE(second, first);
    EXPECT_NE(second, 1);

    ASSERT_EQ(::chmod(notes.constData(), 0755), 0);
    QTest::keyClicks(ui(w).Field1, "later");
    clickRow(*w, int(*ui(w).ListBox1->findNoteRow(first)));
    ASSERT_EQ(w->openNote().number(), first);
    QTest::keyClicks(ui(w).Field1, "earlier");
    QTest::keyClick(ui(w).Field1, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(w->isClosed());
    const auto textOf = [](store::NoteNumber n) {
        return store::plainTextOf(*store::decodeNoteBody(testenv::readFile(store::noteBodyPath(store::noteFileName(n)))));
    };
    EXPECT_EQ(textOf(first), "earlier");
    EXPECT_EQ(textOf(second), "later");
    store::XMLPreferences index = readPlist(store::kNoteIndexFileName);
    const std::vector<NoteRow> rows = store::readNoteIndexFile(index);
    ASSERT_EQ(rows.size(), 3u);
    QStringList numbers;
    for (const NoteRow &row : rows)
        numbers << row.noteNumber();
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"1", store::noteFileName(first), store::noteFileName(second)}));
    numbers.removeDuplicates();
    EXPECT_EQ(numbers.size(), 3);
}

TEST_F(NoteLife, APauseSaveStillWritingIsOnDiskBeforeASwitchOrACloseReturns)
{
    const std::pair<const char *, std::function<void(doc &)>> ways[] = {
        {"switch", [](doc &w) { clickRow(w, 0); }},
        {"signal", [](doc &w) { w.closeNow(); }},
    };
    for (const auto &[name, leave] : ways) {
        SCOPED_TRACE(name);
        auto w = start();
        w->menuAction(platform::sharedMenuBar()->items().fileNewNote);
        const QString path = store::noteBodyPath(platform::Str(w->openNote().number()));
        const QByteArray big(1 << 20, 'x');
        ui(w).Field1->insertPlainText(QString::fromLatin1(big));
        waitForTypingPause(*w); // the write starts and typing goes on
        ui(w).Field1->insertPlainText("!");
        leave(*w);
        EXPECT_TRUE(services().messages.isEmpty());
        EXPECT_TRUE(testenv::readFile(path).contains(big + "!"));
        w->close();
    }
}

// The file a pause save wrote is known as holding the note's text: leaving
// the note unchanged writes nothing (a folder that accepts no changes then
// still lets the user move between notes).
TEST_F(NoteLife, LeavingANoteAfterItsPauseSaveDoesNotWriteItAgain)
{
    const MenuShortcuts shortcuts;
    auto w = start();
    showInFront(*w);
    chooseFromFileMenu(*w, "FileNewNote");
    const QString path = store::noteBodyPath(platform::Str(w->openNote().number()));
    ui(w).Field1->insertPlainText("saved at the pause");
    waitForTypingPause(*w);
    w->openNote().waitForWrites();
    QCoreApplication::processEvents(); // the window hears that the write ended
    const std::optional<platform::FileIdentity> written = platform::fileIdentity(path, platform::Links::Refuse);
    ASSERT_TRUE(written);
    clickRow(*w, 0);
    EXPECT_EQ(platform::fileIdentity(path, platform::Links::Refuse), written);
    EXPECT_TRUE(services().messages.isEmpty());
    w->close();
}

TEST_F(NoteLife, TypingInANewNoteReachesTheDiskWithoutAClose)
{
    const MenuShortcuts shortcuts;
    auto w = start();
    EXPECT_FALSE(w->openNote().typingPauseTimer()->isActive()); // loading a note is no typing
    showInFront(*w);
    chooseFromFileMenu(*w, "FileNewNote");
    EXPECT_FALSE(w->openNote().typingPauseTimer()->isActive());
    ui(w).Field1->insertPlainText("typed before the kill");
    ASSERT_TRUE(w->openNote().typingPauseTimer()->isActive());
    EXPECT_EQ(w->openNote().typingPauseTimer()->period(), 500);
    EXPECT_EQ(w->openNote().typingPauseTimer()->mode(), platform::Timer::Single);
    waitForTypingPause(*w); // the pause passes
    QCoreApplication::processEvents();
    // The text is written beside the typing, not in its way.
    EXPECT_EVENTUALLY(testenv::readFile(store::noteBodyPath("2")).contains("typed before the kill"));

    // On disk now, with no close: the body file and the row of note 2.
    EXPECT_EQ(store::decodeNoteBody(testenv::readFile(store::noteBodyPath("2")))->first().text,
              "typed before the kill");
    store::XMLPreferences index = readPlist(store::kNoteIndexFileName);
    EXPECT_EQ(index.GetPrefInteger("NumberOfNotes", 0), 2);
    EXPECT_EQ(index.GetPrefString("NoteFileName2", ""), "2");

    w.reset(); // killed: nothing more is saved
    w = start();
    ASSERT_EQ(ui(w).ListBox1->ListCount(), 2);
    clickRow(*w, 1);
    EXPECT_EQ(ui(w).Field1->toPlainText(), "typed before the kill");
}

TEST_F(NoteLife, TheNoteIndexIsWrittenWhenWhatItStoresChanges)
{
    for (const char *n : {"1", "2"})
        ASSERT_TRUE(store::writeNoteBodyFile(n, {}));
    writePlist(store::kNoteIndexFileName, [](store::XMLPreferences &p) {
        p.SetPrefInteger("NumberOfNotes", 2);
        p.SetPrefString("NoteName1", "b");
        p.SetPrefString("NoteFileName1", "1");
        p.SetPrefString("NoteName2", "a");
        p.SetPrefString("NoteFileName2", "2");
    });
    const MenuShortcuts shortcuts;
    auto w = start();
    showInFront(*w);
    const QString path = prefsPath(store::kNoteIndexFileName);
    // Runs `change` with the index file gone and tells whether it came back.
    auto writes = [&](const std::function<void()> &change) {
        QCoreApplication::processEvents();
        QFile::remove(path);
        change();
        QCoreApplication::processEvents();
        return QFileInfo::exists(path);
    };
    auto stored = [&](const char *key) { return readPlist(store::kNoteIndexFileName).GetPrefString(key, "?"); };

    EXPECT_FALSE(writes([] {})); // starting writes nothing
    EXPECT_TRUE(writes([&] { ui(w).ListBox1->setCell(0, NoteRow::Name, "renamed"); }));
    EXPECT_EQ(stored("NoteName1"), "renamed");
    EXPECT_TRUE(writes([&] { chooseFromFileMenu(*w, "FileNoteCategory", "NoteCategoryMenu", 4); }));
    EXPECT_EQ(stored("NoteLabel1"), "4");
    EXPECT_TRUE(writes([&] { ui(w).ListBox1->setCell(1, NoteRow::AlarmTime, "09:00;01/04/2026"); }));
    EXPECT_EQ(stored("NoteTimer2"), "09:00;01/04/2026");
    EXPECT_TRUE(writes([&] { ui(w).ListBox1->setCell(1, NoteRow::DateCreated, "Friday, March 13, 2026"); }));
    EXPECT_EQ(stored("NoteDateCreated2"), "Friday, March 13, 2026");
    EXPECT_TRUE(writes([&] { type(ui(w).Field1, "abc", 2), clickRow(*w, 1); })); // the caret of the note left
    EXPECT_EQ(stored("NoteSelStart1"), "2");
    EXPECT_TRUE(writes([&] { chooseFromFileMenu(*w, "FileSortNotes", "FileSortNotesByName"); }));
    EXPECT_EQ(stored("NoteName1"), "a");
    EXPECT_TRUE(writes([&] { chooseFromFileMenu(*w, "FileNewNote"); }));
    EXPECT_EQ(stored("NoteFileName3"), "3");
    EXPECT_TRUE(writes([&] { deleteOpenNote(*w); }));
    EXPECT_EQ(readPlist(store::kNoteIndexFileName).GetPrefInteger("NumberOfNotes", 0), 2);

    // A drag of a row is stored; one that ends in the order stored is not.
    NoteListModel *model = ui(w).ListBox1->noteModel();
    const QString first = ui(w).ListBox1->Cell(0, NoteRow::NoteNumber);
    EXPECT_TRUE(writes([&] { model->moveNoteRow(0, 2); }));
    EXPECT_EQ(stored("NoteFileName2"), first);
    EXPECT_TRUE(writes([&] { model->moveNoteRow(0, 2); }));
    EXPECT_EQ(stored("NoteFileName1"), first);
    EXPECT_FALSE(writes([&] { model->moveNoteRow(0, 2), model->moveNoteRow(0, 2); }));

    // What the index does not store, a change undone before the next turn,
    // and a re-sort that keeps the order, write nothing.
    EXPECT_FALSE(writes([&] { ui(w).ListBox1->setCell(1, NoteRow::DateSortKey, "123"); }));
    const QString name = ui(w).ListBox1->Cell(1, NoteRow::Name);
    EXPECT_FALSE(writes([&] {
        ui(w).ListBox1->setCell(1, NoteRow::Name, "for a moment");
        ui(w).ListBox1->setCell(1, NoteRow::Name, name);
    }));
    EXPECT_FALSE(writes([&] { chooseFromFileMenu(*w, "FileSortNotes", "FileSortNotesByName"); }));
    EXPECT_FALSE(writes([&] { ui(w).ListBox1->setListIndex(1); }));
    EXPECT_FALSE(writes([&] { clickRow(*w, 0); }));
    chooseFromFileMenu(*w, "FileSortNotes", "SortNotesKeepNotesSortedByName");
    EXPECT_FALSE(writes([&] { ui(w).ListBox1->setListIndex(0); })); // keep-sorted re-sorts on every selection
}

// Leftovers of interrupted saves are swept once per run, as upkeep after the
// window's first frame: not while the window is built, and not again later.
TEST_F(NoteLife, StaleSaveTemporariesAreSweptOnceAfterTheFirstFrame)
{
    const QString notes = store::noteFolder();
    const QStringList leftovers = {notes + "/1.~tessaline-bhjUTZqa", notes + "/._7.~tessaline-qwertyui",
                                   prefsPath(store::kSettingsFileName) + ".~tessaline-XyZabcde",
                                   prefsPath(store::kNoteIndexFileName) + ".~tessaline-AAAAAAAA"};
    // Copies a person kept beside the notes stay, and so do an older
    // version's leftovers, named as a person may name a file.
    const QStringList others = {notes + "/2.backup", notes + "/1.Backup", notes + "/3.edited",
                                notes + "/7.before", notes + "/1.damaged", prefsPath("other.plist.~tessaline-abcdefgh"),
                                prefsPath(store::kSettingsFileName) + ".XyZabc"};
    for (const QString &p : leftovers + others)
        testenv::writeFile(p, "x");
    auto exists = [](const QStringList &paths) {
        return std::count_if(paths.cbegin(), paths.cend(), [](const QString &p) { return QFileInfo::exists(p); });
    };

    auto w = start();
    QCoreApplication::processEvents();
    EXPECT_EQ(exists(leftovers), leftovers.size()); // the window is not up yet
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_EVENTUALLY_EQ(exists(leftovers), 0);
    EXPECT_EQ(exists(others), others.size());

    testenv::writeFile(leftovers[0], "x");
    w->repaint();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFileInfo::exists(leftovers[0])); // once per run
}

// The sweep runs while the open note's saves go on on their own thread: a
// temporary a save is writing is not stale. Here the sweep comes at the
// worst moment, between a pause save's write and its rename: it still takes
// the stale leftover beside it, the save lands, and no failure is told.
TEST_F(NoteLife, TheSweepOfStaleTemporariesLeavesASaveUnderWayAlone)
{
    const QString notes = store::noteFolder();
    // The start-up sweep has run once this one is gone.
    const QString first = notes + "/3.~tessaline-bhjUTZqa";
    testenv::writeFile(first, "x");
    auto w = start();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    testenv::closeWelcomeReminder(*w);
    EXPECT_EVENTUALLY(!QFileInfo::exists(first));
    const QString stale = notes + "/4.~tessaline-bhjUTZqa"; // left by a run killed in a save
    testenv::writeFile(stale, "x");

    std::atomic<int> swept = -1;
    QString sweptUnder;
    platform::setBeforeRenameForTesting([&](const QString &temporary) {
        if (QFileInfo(temporary).absolutePath() == QFileInfo(notes).absoluteFilePath()
            && QThread::currentThread() != qApp->thread() && swept < 0) {
            sweptUnder = temporary;
            swept = store::removeStaleTemporaryFiles();
        }
    });
    type(ui(w).Field1, "kept whole", 0);
    const QString body = store::noteBodyPath(platform::Str(w->openNote().number()));
    EXPECT_EVENTUALLY(swept >= 0 && testenv::readFile(body).contains("kept whole"));
    w->openNote().waitForWrites();
    platform::setBeforeRenameForTesting({});

    EXPECT_EQ(swept, 1);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_FALSE(QFileInfo::exists(sweptUnder)); // renamed into place
    const std::optional<store::StyledText> runs = store::decodeNoteBody(testenv::readFile(body));
    ASSERT_TRUE(runs && !runs->isEmpty());
    EXPECT_EQ(runs->first().text, "kept whole");
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join('\n').toStdString();
}

// A leftover the sweep could not remove, its folder read-only at start, goes
// with the first save that succeeds once the folder takes changes again.
TEST_F(NoteLife, ALeftoverInAFolderReadOnlyAtStartGoesOnceItIsWritable)
{
    ASSERT_TRUE(store::writeNoteBodyFile("1", {styleRun("first")}));
    writePlist(store::kNoteIndexFileName, [](store::XMLPreferences &p) {
        p.SetPrefInteger("NumberOfNotes", 1);
        p.SetPrefString("NoteFileName1", "1");
    });
    const QString notes = store::noteFolder();
    const QString leftover = notes + "/1.~tessaline-bhjUTZqa";
    const QString beside = prefsPath(store::kSettingsFileName) + ".~tessaline-XyZabcde"; // in a folder that takes changes
    // Copies a person kept beside the notes, which outlast the sweep and the
    // saves alike.
    const QStringList kept = {notes + "/2.backup", notes + "/1.Backup", notes + "/3.edited", notes + "/7.before"};
    testenv::writeFile(leftover, "x");
    testenv::writeFile(beside, "x");
    for (const QString &p : kept)
        testenv::writeFile(p, "kept");
    const QByteArray folder = QFile::encodeName(notes);
    ASSERT_EQ(::chmod(folder.constData(), 0500), 0);
    std::unique_ptr<doc> w;
    {
        // The sweep runs on this thread, the saves on one the window starts.
        const testenv::WithoutRootFileRights bound;
        w = start();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        EXPECT_EVENTUALLY(!QFileInfo::exists(beside)); // swept
        EXPECT_TRUE(QFileInfo::exists(leftover));
    }
    ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    testenv::closeWelcomeReminder(*w);
    type(ui(w).Field1, "second", 0);
    EXPECT_EVENTUALLY(testenv::readFile(store::noteBodyPath("1")).contains("second"));
    EXPECT_FALSE(QFileInfo::exists(leftover));
    for (const QString &p : kept)
        EXPECT_EQ(testenv::readFile(p), "kept") << p.toStdString();
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join('\n').toStdString();
}

// Qt Network, and what it brings, would slow every start: the network module
// loads it, first asked for by the update check or by the one-instance
// hand-over.
namespace {

bool loaded(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

bool networkLoaded()
{
    return loaded("libQt6Network");
}

} // namespace

// The start-up check waits until the window is shown.
TEST_F(NoteLife, TheStartUpUpdateCheckLoadsTheNetworkOnlyOnceTheWindowIsShown)
{
    if (loaded("libtessaline_network"))
        GTEST_SKIP() << "an earlier test in this process loaded the network module";
    ASSERT_FALSE(networkLoaded()); // nothing else may bring it in
    writePlist(store::kSettingsFileName, [](store::XMLPreferences &p) {
        p.SetPrefBoolean("autoversioncheck", true);
        p.SetPrefInteger("versionnumberlastused", store::kBuildNumber);
        p.SetPrefBoolean("DoNotShowReminder", true);
    });

    // A window gone before the event loop turns checks nothing.
    start().reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(networkLoaded());
    // The window gone unclosed left its new note's empty file, which the next
    // start would list again with a message of its own.
    QDir(store::noteFolder()).removeRecursively();

    auto w = start();
    w->show();
    EXPECT_FALSE(ui(w).versionsocket->isChecking());
    EXPECT_FALSE(networkLoaded());
    QSignalSpy finished(ui(w).versionsocket, &update::MacPADVersionCheckSocket::Finished);
    EXPECT_EVENTUALLY_EQ_WITHIN(finished.size(), 1, 5000); // the tests' feed address is a closed port
    EXPECT_EQ(finished.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(ui(w).versionsocket->pStartupCheck);
    EXPECT_TRUE(networkLoaded());
    EXPECT_TRUE(services().messages.isEmpty()); // the start-up check stays silent
}

// The running instance listens for later starts once its window has shown its
// first frame: the window is made, shown and painted without the network.
TEST_F(NoteLife, TheRunningInstanceListensForLaterStartsOnlyAfterTheFirstPaint)
{
    if (loaded("libtessaline_network"))
        GTEST_SKIP() << "an earlier test in this process loaded the network module";
    ASSERT_FALSE(networkLoaded());
    const QString socket =
        shell::SingleInstance(platform::preferencesFolder(), platform::temporaryFolder()).socketPath();

    // What the first paint event of the run finds.
    struct FirstPaint : QObject
    {
        QString socket;
        bool seen = false, network = false, listening = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (!seen && event->type() == QEvent::Paint) {
                seen = true;
                network = networkLoaded();
                listening = QFileInfo::exists(socket);
            }
            return false;
        }
    } firstPaint;
    firstPaint.socket = socket;
    qApp->installEventFilter(&firstPaint);
    bool listened = false, networkAfter = false;
    QTimer::singleShot(0, [&] {
        listened = QTest::qWaitFor([&] { return QFileInfo::exists(socket); }, 5000);
        networkAfter = networkLoaded();
        testenv::chooseMenuItem(Menu(), "FileQuit");
    });
    EXPECT_EQ(shell::_Main({}), 0);
    qApp->removeEventFilter(&firstPaint);

    EXPECT_TRUE(firstPaint.seen);
    EXPECT_FALSE(firstPaint.network);
    EXPECT_FALSE(firstPaint.listening);
    EXPECT_TRUE(listened);
    EXPECT_TRUE(networkAfter);
    EXPECT_FALSE(QFileInfo::exists(socket)); // gone with the instance
}

TEST_F(NoteLife, AMessageWhileTheListLoadsLetsNoIndexWriteRunBeforeTheListIsLoaded)
{
    // A message box runs an event loop of its own. The one for an index that
    // cannot be read shows while the list is still empty: the index must not
    // be written from that loop (an empty list, a second message). The index
    // is written over once the list is read, the damaged file kept aside.
    const QByteArray damaged("<?xml version=\"1.0\"?><plist><dict><key>NumberOfNotes</key><integ");
    testenv::writeFile(prefsPath(store::kNoteIndexFileName), damaged);
    services().whileMessageShows = [](const QString &) { QCoreApplication::processEvents(); };
    auto w = start();
    services().whileMessageShows = nullptr;
    EXPECT_EQ(services().messages, QStringList{store::XMLPreferences::messageLoadFailed(store::kNoteIndexFileName, prefsPath(store::kNoteIndexFileName + ".damaged"))});
    EXPECT_EQ(testenv::readFile(prefsPath(store::kNoteIndexFileName + ".damaged")), damaged);
    finish(w);
    EXPECT_EQ(services().messages, QStringList{store::XMLPreferences::messageLoadFailed(store::kNoteIndexFileName, prefsPath(store::kNoteIndexFileName + ".damaged"))});
}

// The window's close before its note list is read (here while the damaged
// settings file's message shows, which comes first) writes no note index:
// the list is still empty, and the notes' names stay in the file.
TEST_F(NoteLife, ACloseBeforeTheListIsReadWritesNoIndex)
{
    twoListedNotes(store::encodeNoteBody({styleRun("first")}), store::encodeNoteBody({styleRun("second")}));
    const QByteArray index = testenv::readFile(prefsPath(store::kNoteIndexFileName));
    testenv::writeFile(prefsPath(store::kSettingsFileName), "<?xml version=\"1.0\"?><plist><dict><key>");
    int closed = 0;
    services().whileMessageShows = [&](const QString &) {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *made = qobject_cast<doc *>(window); made && !made->isClosed()) {
                made->closeNow();
                ++closed;
            }
    };
    auto w = start();
    services().whileMessageShows = nullptr;
    ASSERT_EQ(closed, 1);
    EXPECT_EQ(testenv::readFile(prefsPath(store::kNoteIndexFileName)), index);
}

// An index that cannot be read hides no note: the notes on disk are listed
// again, the user is told how many, no blank note is made, and the next start
// reads the index written for them without a word.
TEST_F(NoteLife, ADamagedNoteIndexHidesNoNote)
{
    const QStringList texts = {"Shopping list", "Call the plumber", "Holiday ideas"};
    for (int i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(store::writeNoteBodyFile(QString::number(i + 1), {testenv::styleRun(texts[i])}));
    const QByteArray truncated("<?xml version=\"1.0\"?><plist><dict><key>NumberOfNotes</key><integer>3</integer><key>NoteNa");
    testenv::writeFile(prefsPath(store::kNoteIndexFileName), truncated);

    auto w = start();
    EXPECT_EQ(services().messages, (QStringList{store::XMLPreferences::messageLoadFailed(store::kNoteIndexFileName, prefsPath(store::kNoteIndexFileName + ".damaged")),
                                                store::notesFoundAgainMessage(3)}));
    EXPECT_EQ(column(ui(w).ListBox1->rows(), NoteRow::Name), texts);
    EXPECT_EQ(column(ui(w).ListBox1->rows(), NoteRow::NoteNumber), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(ui(w).Field1->toPlainText(), texts[0]);
    EXPECT_EQ(testenv::readFile(prefsPath(store::kNoteIndexFileName + ".damaged")), truncated);
    finish(w);

    services().messages.clear();
    w = start();
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join('\n').toStdString();
    EXPECT_EQ(column(ui(w).ListBox1->rows(), NoteRow::Name), texts);
    w.reset();
}

// The last note of the list deleted, the program quit, and the note's file
// restored from the Trash into the notes folder (as a file manager's Restore
// does): the index still holds the deleted row's keys above its count, as
// the writer leaves them. That is no damage: the note comes back named after
// the start of its text, with the "found again" message alone.
TEST_F(NoteLife, ANoteRestoredFromTheTrashComesBackNamedFromItsText)
{
    auto w = start();
    type(ui(w).Field1, "Shopping list", 0);
    click(ui(w).DocToolbar1->widgetForAction(ui(w).DocToolbar1->AddNote));
    type(ui(w).Field1, "Call the plumber", 0);
    ASSERT_EQ(column(ui(w).ListBox1->rows(), NoteRow::NoteNumber), (QStringList{"1", "2"}));
    ASSERT_EQ(w->openNote().number(), 2);
    // The index follows the list as the user goes on.
    EXPECT_EVENTUALLY(readPlist(store::kNoteIndexFileName).GetPrefInteger("NumberOfNotes", 0) == 2);
    click(ui(w).DocToolbar1->widgetForAction(ui(w).DocToolbar1->DeleteNote));
    auto *sheet = platform::SharedWindow<clearconfirm>::existing();
    ASSERT_NE(sheet, nullptr);
    click(sheet->PushButton1); // Delete
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(column(ui(w).ListBox1->rows(), NoteRow::NoteNumber), QStringList{"1"});
    finish(w);
    EXPECT_EQ(readPlist(store::kNoteIndexFileName).GetPrefString("NoteFileName2", ""), "2"); // left above the count

    ASSERT_TRUE(QFile::rename(trashFolder() + "/2", store::noteBodyPath("2")));
    QFile::remove(QFileInfo(trashFolder()).path() + "/info/2.trashinfo");
    services().messages.clear();
    w = start();
    EXPECT_EQ(services().messages, QStringList{store::notesFoundAgainMessage(1)});
    EXPECT_FALSE(QFileInfo::exists(prefsPath(store::kNoteIndexFileName + ".damaged")));
    EXPECT_EQ(column(ui(w).ListBox1->rows(), NoteRow::NoteNumber), (QStringList{"1", "2"}));
    EXPECT_EQ(ui(w).ListBox1->Cell(1, NoteRow::Name), "Call the plumber");
    clickRow(*w, 1);
    EXPECT_EQ(ui(w).Field1->toPlainText(), "Call the plumber");
    finish(w);

    services().messages.clear();
    w = start();
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join('\n').toStdString();
    EXPECT_EQ(column(ui(w).ListBox1->rows(), NoteRow::Name).last(), "Call the plumber");
    w.reset();
}

// A damaged note index with no note left to find is told of once: the blank
// note that start-up then makes is written to a fresh index without telling
// of the damage again.
TEST_F(NoteLife, ADamagedNoteIndexWithNothingToFindIsToldOfOnce)
{
    const QByteArray truncated("<?xml version=\"1.0\"?><plist><dict><key>NumberOfNotes</key><integer>3</integer><key>NoteNa");
    testenv::writeFile(prefsPath(store::kNoteIndexFileName), truncated);

    auto w = start();
    QTest::qWait(50); // the index is written once the list has changed
    EXPECT_EQ(services().messages, QStringList{store::XMLPreferences::messageLoadFailed(store::kNoteIndexFileName, prefsPath(store::kNoteIndexFileName + ".damaged"))});
    EXPECT_EQ(column(ui(w).ListBox1->rows(), NoteRow::Name), QStringList{"Untitled Note"});
    EXPECT_EQ(testenv::readFile(prefsPath(store::kNoteIndexFileName + ".damaged")), truncated);
    finish(w);
    EXPECT_EQ(services().messages, QStringList{store::XMLPreferences::messageLoadFailed(store::kNoteIndexFileName, prefsPath(store::kNoteIndexFileName + ".damaged"))});

    services().messages.clear();
    w = start();
    EXPECT_TRUE(services().messages.isEmpty()) << services().messages.join('\n').toStdString();
    EXPECT_EQ(column(ui(w).ListBox1->rows(), NoteRow::Name), QStringList{"Untitled Note"});
    w.reset();
}

// A note whose second style run begins with U+FEFF keeps every character
// through opening, typing, saving and opening again.
TEST_F(NoteLife, ARunStartingWithAByteOrderMarkSurvivesSaveAndReload)
{
    writePlist(store::kNoteIndexFileName, [](store::XMLPreferences &p) {
        p.SetPrefInteger("NumberOfNotes", 1);
        p.SetPrefString("NoteName1", "Marked");
        p.SetPrefString("NoteFileName1", "1");
    });
    ASSERT_TRUE(store::writeNoteBodyFile(
        "1", {testenv::styleRun(QStringLiteral("a")).bold(), testenv::styleRun(QStringLiteral("\uFEFFb"))}));

    auto w = start();
    EXPECT_EQ(ui(w).Field1->toPlainText(), QStringLiteral("a\uFEFFb"));
    QTest::keyClick(ui(w).Field1, Qt::Key_C);
    finish(w);
    EXPECT_EQ(store::plainTextOf(store::decodeNoteBody(testenv::readFile(store::noteBodyPath("1"))).value_or(store::StyledText())),
              QStringLiteral("a\uFEFFbc"));

    w = start();
    EXPECT_EQ(ui(w).Field1->toPlainText(), QStringLiteral("a\uFEFFbc"));
    w.reset();
}

TEST_F(NoteLife, AFailingNoteIndexWriteIsToldOnceUntilOneSucceeds)
{
    auto w = start();
    QCoreApplication::processEvents();
    const QString path = prefsPath(store::kNoteIndexFileName);
    ASSERT_TRUE(QFileInfo::exists(path));
    auto blockIndex = [&] {
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir().mkpath(path + "/blocked")); // a folder where the file goes
    };
    auto rename = [&](const QString &name) {
        ui(w).ListBox1->setCell(0, NoteRow::Name, name);
        QCoreApplication::processEvents();
    };
    blockIndex();
    services().messages.clear();
    rename("one");
    const QStringList told = services().messages;
    EXPECT_TRUE(told.contains(store::XMLPreferences::messageSaveFailed()));
    rename("two");
    rename("three");
    EXPECT_EQ(services().messages, told);

    QDir(path).removeRecursively();
    rename("four");
    EXPECT_EQ(readPlist(store::kNoteIndexFileName).GetPrefString("NoteName1", ""), "four");
    EXPECT_EQ(services().messages, told);
    blockIndex();
    rename("five");
    EXPECT_EQ(services().messages, told + told);
}

TEST_F(NoteLife, SortingKeepSortedAndTheDateRepair)
{
    writePlist(store::kNoteIndexFileName, [](store::XMLPreferences &p) {
        struct
        {
            const char *name, *category, *date;
        } notes[] = {{"pear", "2", "soon"},
                     {"Apple", "10", "Tuesday, March 4, 2025"},
                     {"fig", "1", ""},
                     {"kiwi", "", "2008-03-15"}};
        p.SetPrefInteger("NumberOfNotes", 4);
        for (int n = 1; n <= 4; ++n) {
            p.SetPrefString(QString("NoteName%1").arg(n), notes[n - 1].name);
            p.SetPrefString(QString("NoteFileName%1").arg(n), QString::number(n));
            p.SetPrefString(QString("NoteLabel%1").arg(n), notes[n - 1].category);
            p.SetPrefString(QString("NoteDateCreated%1").arg(n), notes[n - 1].date);
        }
    });
    for (const char *n : {"1", "2", "3", "4"})
        ASSERT_TRUE(store::writeNoteBodyFile(n, {}));
    const MenuShortcuts shortcuts;
    auto w = start();
    showInFront(*w);
    auto *list = ui(w).ListBox1;

    chooseFromFileMenu(*w, "FileSortNotes", "FileSortNotesByCategory");
    EXPECT_EQ(column(list->rows(), NoteRow::Name), (QStringList{"kiwi", "fig", "Apple", "pear"}));
    EXPECT_TRUE(list->CellBold(3)); // the open note (pear) moved with its row
    EXPECT_EQ(services().beeps, 0);

    // A date sort repairs the two unreadable dates with one beep and one message.
    chooseFromFileMenu(*w, "FileSortNotes", "FileSortNotesByDate");
    EXPECT_EQ(column(list->rows(), NoteRow::Name), (QStringList{"kiwi", "Apple", "fig", "pear"}));
    EXPECT_EQ(services().beeps, 1);
    EXPECT_EQ(services().messages,
              QStringList{"Tessaline was unable to recognise the date on some notes. These notes have had their dates "
                          "set to today's date."});
    EXPECT_EQ(list->Cell(2, NoteRow::DateCreated), platform::longDate(platform::currentDateTime().date()));
    // The date sort's comparison orders rows by their dates' keys and leaves other columns to the text order.
    const struct
    {
        int row1, row2, result;
    } comparisons[] = {{0, 1, -1}, {1, 0, 1}, {2, 3, 0}, {3, 1, 1}};
    // The comparison is the list's sorting part's own, made here over the window's rows.
    const mainwindow::list::NoteSorting sorting(*list, w->editedSettings(), w->openNote(), nullptr);
    for (const auto &c : comparisons) {
        int result = 99;
        EXPECT_TRUE(sorting.compareRows(c.row1, c.row2, NoteRow::DateCreated, result));
        EXPECT_EQ(result, c.result) << c.row1 << " against " << c.row2;
    }
    int untouched = 99;
    EXPECT_FALSE(sorting.compareRows(0, 1, NoteRow::Name, untouched));
    EXPECT_EQ(untouched, 99);

    // Keep sorted by name: on and sorted; a new note lands in its sorted place and is numbered there.
    chooseFromFileMenu(*w, "FileSortNotes", "SortNotesKeepNotesSortedByName");
    EXPECT_EQ(w->editedSettings().pKeepNotesSorted, "Name");
    EXPECT_EQ(column(list->rows(), NoteRow::Name), (QStringList{"Apple", "fig", "kiwi", "pear"}));
    chooseFromFileMenu(*w, "FileNewNote");
    EXPECT_EQ(column(list->rows(), NoteRow::Name), (QStringList{"Apple", "fig", "kiwi", "pear", "Untitled Note"}));
    ui(w).ListBox1->setCell(0, NoteRow::Name, "zucchini");
    chooseFromFileMenu(*w, "FileNewNote");
    EXPECT_EQ(column(list->rows(), NoteRow::Name),
              (QStringList{"fig", "kiwi", "pear", "Untitled Note", "Untitled Note", "zucchini"}));
    EXPECT_EQ(list->Cell(4, NoteRow::NoteNumber), "6");
    EXPECT_EQ(w->openNote().number(), 6);

    // A one-off sort by another key switches it off; choosing the mode's item twice turns it on, then off.
    chooseFromFileMenu(*w, "FileSortNotes", "FileSortNotesByDate");
    EXPECT_EQ(w->editedSettings().pKeepNotesSorted, "");
    chooseFromFileMenu(*w, "FileSortNotes", "SortNotesKeepNotesSortedByCategory");
    EXPECT_EQ(w->editedSettings().pKeepNotesSorted, "Category");
    const QStringList byCategory = column(list->rows(), NoteRow::Name);
    chooseFromFileMenu(*w, "FileSortNotes", "SortNotesKeepNotesSortedByCategory");
    EXPECT_EQ(w->editedSettings().pKeepNotesSorted, "");
    EXPECT_EQ(column(list->rows(), NoteRow::Name), byCategory);
    EXPECT_EQ(services().beeps, 1); // the repaired dates stay repaired

    // Kept sorted by date, a new note and an imported file are dated before they are sorted: there is
    // nothing to repair, and nothing is said.
    chooseFromFileMenu(*w, "FileSortNotes", "SortNotesKeepNotesSortedByDateCreated");
    EXPECT_EQ(w->editedSettings().pKeepNotesSorted, "Date");
    const QString today = platform::longDate(platform::currentDateTime().date());
    QTemporaryDir outside;
    const QString imported = outside.filePath("imported.txt");
    testenv::writeFile(imported, "imported text");
    services().openPanelAnswers.push_back(imported);
    for (const char *item : {"FileNewNote", "FileImportAsNewNote"}) {
        const qsizetype messages = services().messages.size();
        chooseFromFileMenu(*w, item);
        EXPECT_EQ(services().beeps, 1) << item;
        EXPECT_EQ(services().messages.size(), messages) << item << ": " << services().messages.join(" | ").toStdString();
        const std::optional<size_t> row = list->findNoteRow(w->openNote().number());
        ASSERT_TRUE(row) << item;
        EXPECT_EQ(list->Cell(int(*row), NoteRow::DateCreated), today) << item;
    }
}

TEST_F(NoteLife, CategoryMenuSwatchAndNames)
{
    const MenuShortcuts shortcuts;
    auto w = start();
    showInFront(*w);
    auto item = [](int k) { return testenv::menuItem(Menu(), "NoteCategoryMenu", k); };
    EXPECT_TRUE(item(0)->isChecked()); // a new note: none
    EXPECT_EQ(ui(w).Rectangle1->fillColor(), QColor(Qt::white));

    chooseFromFileMenu(*w, "FileNoteCategory", "NoteCategoryMenu", 3);
    EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::Category), "3");
    EXPECT_EQ(ui(w).Rectangle1->fillColor(), QColor(0xFF, 0xFF, 0xB4));
    for (int k = 0; k <= 10; ++k)
        EXPECT_EQ(item(k)->isChecked(), k == 3) << k;

    chooseFromFileMenu(*w, "FileNoteCategory", "NoteCategoryMenu", 0);
    EXPECT_EQ(ui(w).ListBox1->Cell(0, NoteRow::Category), "0"); // "None" stores "0"
    EXPECT_TRUE(item(0)->isChecked());

    // A value that is no category ticks nothing and leaves the swatch as it was.
    chooseFromFileMenu(*w, "FileNoteCategory", "NoteCategoryMenu", 7);
    ui(w).ListBox1->setCell(0, NoteRow::Category, "2.5");
    clickRow(*w, 0); // the note opened again shows its category
    for (int k = 0; k <= 10; ++k)
        EXPECT_FALSE(item(k)->isChecked()) << k;
    EXPECT_EQ(ui(w).Rectangle1->fillColor(), QColor(0x7F, 0x7F, 0x7F));

    w->editedSettings().LabelName1 = "Urgent";
    w->settingsApplied();
    EXPECT_EQ(item(1)->text(), "Urgent");
    EXPECT_EQ(item(0)->text(), "None");
    EXPECT_EQ(item(10)->text(), "Navy");
}

TEST_F(NoteLife, CloseWindowSavesOnceThroughTheMenu)
{
    auto w = start();
    type(ui(w).Field1, "saved at close", 5);
    Menu()->setFrontWindowForTesting(w.get());
    EXPECT_TRUE(testenv::chooseMenuItem(Menu(), "FileClose"));
    Menu()->setFrontWindowForTesting(nullptr);
    EXPECT_EQ(store::decodeNoteBody(testenv::readFile(store::noteBodyPath("1")))->first().text, "saved at close");
    EXPECT_TRUE(QFileInfo::exists(prefsPath(store::kSettingsFileName)));

    // A second close finds nothing more to do: the files are not written again.
    QFile::remove(prefsPath(store::kSettingsFileName));
    QFile::remove(prefsPath(store::kNoteIndexFileName));
    w->close();
    EXPECT_FALSE(QFileInfo::exists(prefsPath(store::kSettingsFileName)));
    EXPECT_FALSE(QFileInfo::exists(prefsPath(store::kNoteIndexFileName)));
}

TEST_F(NoteLife, AlarmTimesAreReadIntoDates)
{
    auto w = start();
    const QDateTime d = mainwindow::list::AlarmCheck::getdatefromstring("09:05;07/03/2027");
    EXPECT_EQ(d.date(), QDate(2027, 3, 7));
    EXPECT_EQ(d.time().hour(), 9);
    EXPECT_EQ(d.time().minute(), 5);
    // Numbers out of any range (a damaged index) leave the day as today's.
    for (const char *text : {"12:00;99999999999999999999/01/2026", "1e400:1e400;1e400/1e400/1e400"})
        EXPECT_EQ(mainwindow::list::AlarmCheck::getdatefromstring(text).date(), platform::currentDateTime().date()) << text;
}
