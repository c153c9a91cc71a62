// The iPod transfer window over a real main window, with temporary folders
// for mounted volumes and a recording runner for the eject commands.
#include "ipod/Ejector.h"
#include "ipod/IpodNames.h"
#include "ipod/IpodNotes.h"
#include "ipod/IpodVolumes.h"
#include "ipod/clearipodconfirm.h"
#include "ipod/ipodexportwin.h"
#include "ipod/ipodviewer.h"
#include "mainwindow/window/DocToolbar.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/window/WindowLinks.h"
#include "mainwindow/window/doc.h"
#include "platform/FileTypes.h"
#include "platform/Folders.h"
#include "platform/MacFileInfo.h"
#include "platform/ResourceFork.h"
#include "platform/SharedWindow.h"
#include "platform/Timer.h"
#include "shell/Menu.h"
#include "shell/SharedParts.h"
#include "store/EditorText.h"
#include "store/NoteBody.h"
#include "support/MainWindowFixture.h"
#include "support/MenuBarClicks.h"
#include "support/MenuLookup.h"
#include "support/RecordingServices.h"
#include "support/StyleRuns.h"
#include "support/WelcomeReminder.h"
#include "support/TestEnv.h"
#include "ipod/SmallVolume.h"

#include "mainwindow/controls/WindowControls.h"
#include "support/MainWindowUi.h"

#include <QToolButton>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <sys/stat.h>

using ipod::clearipodconfirm;
using ipod::ipodexportwin;
using ipod::ipodviewer;
using mainwindow::controls::BevelButton;
using mainwindow::window::doc;
using mainwindow::window::windowLinks;
using shell::Menu;

using store::NoteRow;

namespace {

struct RecordingRunner : ipod::CommandRunner
{
    QList<QStringList> calls;
    bool answer = true;
    bool run(const QString &program, const QStringList &arguments) override
    {
        calls << (QStringList{program} + arguments);
        return answer;
    }
};

NoteRow noteRow(const QString &name, int number)
{
    NoteRow r;
    r.name() = name;
    r.noteNumber() = QString::number(number);
    r.dateCreated() = QStringLiteral("Saturday, March 15, 2008");
    r.alarmTime() = store::kNoTime;
    return r;
}

store::StyledText runsOf(const QString &text)
{
    store::StyleRun run;
    run.text = text;
    return {run};
}

class IpodWindow : public MainWindowTest
{
protected:
    IpodWindow()
        : MainWindowTest(Start::Shown, Window::Shared)
    {
    }

    // Fake volumes and a recording runner before the main window starts.
    void writeFiles() override
    {
        services = &RecordingServices::get();
        auto source = std::make_unique<ipod::FolderVolumes>();
        volumes = source.get();
        ipod::installVolumeSource(std::move(source));
        auto r = std::make_unique<RecordingRunner>();
        runner = r.get();
        ipod::installCommandRunner(std::move(r));
    }

    void SetUp() override
    {
        MainWindowTest::SetUp();
        main = w.get();
    }

    void TearDown() override
    {
        MainWindowTest::TearDown();
        ipod::installVolumeSource(nullptr);
        ipod::installCommandRunner(nullptr);
    }

    // A volume folder holding "iPod_Control" (and a Notes folder), mounted.
    QString mountIpod(const QString &relative, const QString &device = QString())
    {
        const QString root = tmp.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(root + "/iPod_Control"));
        EXPECT_TRUE(QDir().mkpath(root + "/Notes"));
        volumes->mount(root, device);
        return root;
    }

    static void putNoteFile(const QString &path, const QByteArray &text)
    {
        testenv::writeFile(path, text);
        ASSERT_TRUE(platform::writeMacCodes(path, "TEXT", "ttxt"));
    }

    // The main list holds these notes, each with a body file of its text.
    void setNotes(const QList<std::pair<QString, QString>> &notes)
    {
        std::vector<NoteRow> rows;
        int n = 1;
        for (const auto &[name, text] : notes) {
            rows.push_back(noteRow(name, n));
            if (!text.isNull()) {
                EXPECT_TRUE(store::writeNoteBodyFile(QString::number(n), runsOf(text)));
            }
            ++n;
        }
        ui(main).ListBox1->setRows(rows);
    }

    ipodexportwin *open()
    {
        windowLinks().openIpodWindow(*main);
        ipodexportwin *w = platform::SharedWindow<ipodexportwin>::existing();
        EXPECT_NE(w, nullptr);
        return w;
    }

    static QStringList chooserRows(ipodexportwin *w)
    {
        QStringList rows;
        for (int i = 0; i < w->ipodnamemenu->count(); ++i)
            rows << w->ipodnamemenu->itemText(i);
        return rows;
    }
    static QStringList ipodRows(ipodexportwin *w)
    {
        QStringList rows;
        for (int i = 0; i < w->ipodlistbox->topLevelItemCount(); ++i)
            rows << w->ipodlistbox->topLevelItem(i)->text(0);
        return rows;
    }
    static QStringList ipodPaths(ipodexportwin *w)
    {
        QStringList paths;
        for (int i = 0; i < w->ipodlistbox->topLevelItemCount(); ++i)
            paths << w->ipodRowPath(i);
        return paths;
    }
    static QStringList macRows(ipodexportwin *w)
    {
        QStringList rows;
        for (int i = 0; i < w->maclistbox->count(); ++i)
            rows << w->maclistbox->item(i)->text();
        return rows;
    }
    static void selectIpodRow(ipodexportwin *w, int row)
    {
        w->ipodlistbox->setCurrentItem(w->ipodlistbox->topLevelItem(row));
    }
    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The entries without the companions that hold type codes.
    static QStringList noteEntries(const QString &folder)
    {
        QStringList out;
        for (const QString &e : entries(folder))
            if (!e.startsWith("._"))
                out << e;
        return out;
    }
    // The iPod window opened as the user opens it: by a click on the main
    // window's toolbar item, the main window in front.
    ipodexportwin *openByToolbar()
    {
        main->activateWindow();
        QApplication::setActiveWindow(main);
        EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == main; }));
        QTest::mouseClick(ui(main).DocToolbar1->widgetForAction(ui(main).DocToolbar1->iPodTransfer), Qt::LeftButton);
        ipodexportwin *w = platform::SharedWindow<ipodexportwin>::existing();
        EXPECT_TRUE(QTest::qWaitFor([w] { return w && QApplication::activeWindow() == w; }));
        return w;
    }
    // The window brought to the front, as a user's click on it does.
    static void bringForward(QWidget *window)
    {
        window->activateWindow();
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    }
    // A click on a control the user sees.
    static void click(QWidget *control)
    {
        ASSERT_TRUE(control && control->isVisible());
        QTest::mouseClick(control, Qt::LeftButton, {}, QRect({}, control->size()).center());
    }
    static void clickMacRow(ipodexportwin *w, int row)
    {
        QListWidgetItem *item = w->maclistbox->item(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(w->maclistbox->viewport(), Qt::LeftButton, {},
                          w->maclistbox->visualItemRect(item).center());
        ASSERT_EQ(w->maclistbox->currentRow(), row);
    }
    static void clickIpodRow(ipodexportwin *w, int row)
    {
        QTreeWidgetItem *item = w->ipodlistbox->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(w->ipodlistbox->viewport(), Qt::LeftButton, {},
                          w->ipodlistbox->visualItemRect(item).center());
        ASSERT_TRUE(item->isSelected());
    }
    // The window's next look for iPods, as its poll timer runs it.
    static void waitForPoll(ipodexportwin *w)
    {
        QSignalSpy tick(w->lookforipodstimer, &platform::Timer::fired);
        ASSERT_TRUE(tick.wait(2 * w->lookforipodstimer->period()));
    }
    // Presses the item's shortcut in the window, as a user does.
    static void pressShortcutOf(QWidget *window, const char *item)
    {
        const QKeySequence keys = testenv::menuItem(Menu(), item)->shortcut();
        ASSERT_EQ(keys.count(), 1);
        QTest::keyClick(window, keys[0].key(), keys[0].keyboardModifiers());
    }

    // The window stands in the no-iPod state.
    static void expectNoIpodState(ipodexportwin *w)
    {
        EXPECT_FALSE(w->ipodnamemenu->isEnabled());
        EXPECT_EQ(chooserRows(w), QStringList{"No iPods connected"});
        EXPECT_EQ(w->lookforipodstimer->mode(), platform::Timer::Multiple);
        EXPECT_EQ(w->lookforipodstimer->period(), 4000);
    }

    QTemporaryDir tmp;
    ipod::FolderVolumes *volumes = nullptr;
    RecordingRunner *runner = nullptr;
    RecordingServices *services = nullptr;
    doc *main = nullptr; // the fixture's w, named apart from the transfer windows the tests call w
};

} // namespace

// ---- opening and detection ----

TEST_F(IpodWindow, OpensInTheNoIpodStateAndThePollFindsAnIpod)
{
    setNotes({{"First", "one"}, {"Second", "two"}});
    ipodexportwin *w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Save Notes To iPod");
    EXPECT_EQ(macRows(w), (QStringList{"First", "Second"}));
    expectNoIpodState(w);
    EXPECT_EQ(w->noipodsfound->text(), ipodexportwin::kNoIpodsMessage);
    // The picture buttons show their pictures, not an empty caption.
    for (BevelButton *b : {w->viewbut, w->viewbut1, w->deletebutton, w->ejectbut}) {
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly) << b->objectName().toStdString();
    }

    waitForPoll(w); // a tick that finds nothing
    expectNoIpodState(w);

    const QString pod = mountIpod("NANO");
    putNoteFile(pod + "/Notes/Recipe", "flour");
    waitForPoll(w);
    EXPECT_TRUE(w->ipodnamemenu->isEnabled());
    EXPECT_EQ(chooserRows(w), QStringList{"NANO"});
    EXPECT_EQ(w->noipodsfound->text(), QString());
    EXPECT_EQ(w->lookforipodstimer->mode(), platform::Timer::Off);
    EXPECT_EQ(ipodRows(w), QStringList{"Recipe"});
    EXPECT_EQ(ipodPaths(w), QStringList{pod + "/Notes/Recipe"});

    // A second use brings the same window back.
    EXPECT_EQ(open(), w);
}

TEST_F(IpodWindow, TwoIpodsAreListedInOrderAndEachListsItsOwnNotes)
{
    const QString a = mountIpod("one/NANO");
    const QString b = mountIpod("two/NANO"); // the same name, told apart by the mount point
    volumes->mount(tmp.filePath("STICK"));
    putNoteFile(a + "/Notes/from a", "a");
    putNoteFile(b + "/Notes/from b", "b");
    ipodexportwin *w = open();
    EXPECT_EQ(chooserRows(w), (QStringList{"NANO", "NANO"}));
    EXPECT_EQ(ipodRows(w), QStringList{"from a"});
    QTest::keyClick(w->ipodnamemenu, Qt::Key_Down); // the next iPod in the chooser
    ASSERT_EQ(w->ipodnamemenu->currentIndex(), 1);
    EXPECT_EQ(ipodRows(w), QStringList{"from b"});
    EXPECT_EQ(w->getvolumenumber(), 1);
}

TEST_F(IpodWindow, AVolumeOfTheSameNameThatIsNoIpodIsNeverActedOn)
{
    setNotes({{"Shopping", "milk"}});
    const QString stick = tmp.filePath("first/NANO");
    QDir().mkpath(stick);
    volumes->mount(stick); // volume 0: no iPod
    const QString pod = mountIpod("second/NANO");
    ipodexportwin *w = open();
    EXPECT_EQ(chooserRows(w), QStringList{"NANO"});
    EXPECT_TRUE(w->checkipodexists());
    EXPECT_EQ(w->getvolumenumber(), 1);

    w->maclistbox->setCurrentRow(0);
    click(w->bImportToIpod);
    EXPECT_TRUE(QFileInfo::exists(pod + "/Notes/Shopping"));
    EXPECT_TRUE(entries(stick).isEmpty()) << "nothing written to the other volume";

    // The iPod leaves; the volume of its name stays. Nothing may stand in for it.
    volumes->unmount(pod);
    w->maclistbox->setCurrentRow(0);
    click(w->bImportToIpod);
    EXPECT_TRUE(entries(stick).isEmpty());
    EXPECT_EQ(w->getvolumenumber(), -1);
    expectNoIpodState(w);
    click(w->ejectbut);
    EXPECT_TRUE(runner->calls.isEmpty()) << "never eject another disk";
}

TEST_F(IpodWindow, AVanishedIpodStopsEveryCommandSilently)
{
    setNotes({{"Shopping", "milk"}});
    const QString pod = mountIpod("NANO");
    putNoteFile(pod + "/Notes/Recipe", "flour");
    ipodexportwin *w = open();
    selectIpodRow(w, 0);
    w->maclistbox->setCurrentRow(0);
    volumes->unmount(pod);
    main->editedSettings().showconfirmdialog = false;

    click(w->bImportToIpod);
    click(w->bImporttoMac);
    click(w->viewbut);
    click(w->deletebutton);
    EXPECT_TRUE(services->messages.isEmpty());
    EXPECT_EQ(services->beeps, 0);
    EXPECT_EQ(entries(pod + "/Notes"), QStringList{"Recipe"});
    EXPECT_EQ(ui(main).ListBox1->ListCount(), 1);
    expectNoIpodState(w);
    EXPECT_EQ(w->noipodsfound->text(), ipodexportwin::kNoIpodsMessage);
    EXPECT_EQ(ipodRows(w), QStringList{"Recipe"}) << "the vanished iPod's rows stay under the message";

    // With another iPod left, the chooser is refilled and its notes listed.
    const QString other = mountIpod("CLASSIC");
    putNoteFile(other + "/Notes/Other", "x");
    w->ipoddisappeared();
    EXPECT_EQ(chooserRows(w), QStringList{"CLASSIC"});
    EXPECT_EQ(ipodRows(w), QStringList{"Other"});
}

// ---- copying to the iPod ----

TEST_F(IpodWindow, CopyingToTheIpodWritesTheSavedNoteUnderAUniqueName)
{
    setNotes({{"Shop/ping", "milk"}, {"Long", QString(4097, 'x')}, {"No body", QString()}});
    const QString pod = mountIpod("NANO");
    ipodexportwin *w = open();

    click(w->bImportToIpod);
    EXPECT_EQ(services->messages, QStringList{"Please choose a note to copy."});
    EXPECT_EQ(services->beeps, 1);

    clickMacRow(w, 0);
    click(w->bImportToIpod);
    click(w->bImportToIpod);
    EXPECT_EQ(testenv::readFile(pod + "/Notes/Shop ping"), "milk");
    EXPECT_EQ(testenv::readFile(pod + "/Notes/Shop ping 1"), "milk");
    clickMacRow(w, 1);
    click(w->bImportToIpod);
    EXPECT_EQ(testenv::readFile(pod + "/Notes/Long/Long Part 1"), QByteArray(4096, 'x'));
    EXPECT_EQ(testenv::readFile(pod + "/Notes/Long/Long Part 2"), "x");
    clickMacRow(w, 2);
    click(w->bImportToIpod);
    EXPECT_EQ(testenv::readFile(pod + "/Notes/No body"), "") << "a missing body file gives an empty note";

    EXPECT_EQ(ipodRows(w), (QStringList{"No body", "Shop ping", "Shop ping 1", "Long Part 1", "Long Part 2"}));
    EXPECT_EQ(w->ipodlistbox->selectedItems().size(), 0);
    EXPECT_EQ(services->messages.size(), 1);
}

// A folder or a FIFO in the place where a copy's companion would go makes
// the copy take the next free name: every copy shows in the iPod list, and
// what stood there is left as it was.
TEST_F(IpodWindow, ACopyShowsInTheIpodListWhateverStandsWhereItsCompanionWouldGo)
{
    setNotes({{"Seed 2", "seed"}});
    const QString pod = mountIpod("NANO");
    ASSERT_TRUE(QDir().mkpath(pod + "/Notes/._Seed 2"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pod + "/Notes/._Seed 2 2").constData(), 0600), 0);
    ipodexportwin *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));

    clickMacRow(w, 0);
    click(w->bImportToIpod);
    clickMacRow(w, 0);
    click(w->bImportToIpod);
    EXPECT_TRUE(services->messages.isEmpty());
    EXPECT_EQ(ipodRows(w), (QStringList{"Seed 2 1", "Seed 2 3"}));
    EXPECT_EQ(testenv::readFile(pod + "/Notes/Seed 2 3"), "seed");
    EXPECT_TRUE(QFileInfo(pod + "/Notes/._Seed 2").isDir());
    EXPECT_FALSE(QFileInfo(pod + "/Notes/._Seed 2 2").isFile());
    EXPECT_TRUE(QFileInfo::exists(pod + "/Notes/._Seed 2 2"));
}

TEST_F(IpodWindow, ANoteWhoseBodyCannotBeReadCopiesNothingAndSaysSo)
{
    setNotes({{"Readable", "secret of the first note"}, {"Unreadable", QString()}, {"Damaged", QString()}});
    // A folder in the body file's place, and a record cut short.
    QDir().mkpath(store::noteFolder() + "/2");
    testenv::writeFile(store::noteFolder() + "/3", QByteArray("\0\0\0\0\x0c\0\0\0\0\0\0\0\x10Gen", 16));
    const QString pod = mountIpod("NANO");
    ipodexportwin *w = open();
    w->maclistbox->setCurrentRow(0);
    click(w->bImportToIpod);
    for (int row : {1, 2}) {
        w->maclistbox->setCurrentRow(row);
        click(w->bImportToIpod);
    }
    EXPECT_EQ(noteEntries(pod + "/Notes"), QStringList{"Readable"});
    EXPECT_EQ(testenv::readFile(pod + "/Notes/Readable"), "secret of the first note");
    EXPECT_FALSE(QFileInfo::exists(pod + "/Notes/Unreadable"));
    EXPECT_FALSE(QFileInfo::exists(pod + "/Notes/Damaged"));
    EXPECT_EQ(services->messages, QStringList(2, ipodexportwin::kNoteNotCopied));
    EXPECT_EQ(services->beeps, 2);
}

TEST_F(IpodWindow, AnIpodThatVanishesWhileTheNoteIsReadGetsNothingWrittenAndIsReported)
{
    setNotes({{"Shopping", "milk"}});
    const QString pod = mountIpod("NANO");
    ipodexportwin *w = open();
    w->maclistbox->setCurrentRow(0);
    // The command looks at the volumes twice before it reads the note (its
    // check, the Notes folder); the iPod is gone by the look after the read.
    struct Vanishing : ipod::VolumeSource
    {
        QList<ipod::MountedVolume> volumes;
        mutable int looks = 2;
        QList<ipod::MountedVolume> mountedVolumes() const override
        {
            return looks-- > 0 ? volumes : QList<ipod::MountedVolume>();
        }
    };
    auto source = std::make_unique<Vanishing>();
    source->volumes = volumes->volumes;
    ipod::installVolumeSource(std::move(source));

    click(w->bImportToIpod);
    EXPECT_TRUE(noteEntries(pod + "/Notes").isEmpty());
    EXPECT_EQ(services->messages, QStringList{ipodexportwin::kNoteNotCopied});
    expectNoIpodState(w);
}

TEST_F(IpodWindow, ACopyCutShortLeavesNoHalfNoteOrSaysWhatStays)
{
    setNotes({{"Long", QString(20 * ipod::kPartLength, 'x')}}); // 80 KiB, on a volume of 32
    SmallVolume volume(tmp.filePath("NANO"), "32k");
    if (!volume.mounted())
        GTEST_SKIP() << volume.skipReason.toStdString() << "; copies cut short were not tried";
    const QString pod = mountIpod("NANO");
    ipodexportwin *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QListWidget *list = w->maclistbox;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());

    // The iPod fills up: what was written goes again.
    QTest::mouseClick(w->bImportToIpod, Qt::LeftButton);
    EXPECT_EQ(services->messages, QStringList{ipodexportwin::kNoteNotCopied});
    EXPECT_EQ(entries(pod + "/Notes"), QStringList());

    // The iPod will not let it go: the user is told what stays, and where.
    if (!SmallVolume::keepEverythingIn(pod + "/Notes"))
        GTEST_SKIP() << "the append-only attribute is not taken here";
    services->messages.clear();
    QTest::mouseClick(w->bImportToIpod, Qt::LeftButton);
    EXPECT_EQ(services->messages, QStringList{ipodexportwin::notCopiedPartLeftMessage("Long")});
    EXPECT_EQ(services->messages.value(0),
              "An error occurred, this note could not be copied to your iPod. What was copied of it could not be "
              "removed again and is left on the iPod as 'Long' in its Notes folder.");
    EXPECT_EQ(entries(pod + "/Notes"), QStringList{"Long"});
    EXPECT_EQ(services->beeps, 2);
}

TEST_F(IpodWindow, ANoteCopiedOutAndBackKeepsItsParagraphs)
{
    setNotes({{"Shopping", "milk\rbread"}});
    const QString pod = mountIpod("NANO");
    ipodexportwin *w = open();
    w->maclistbox->setCurrentRow(0);
    click(w->bImportToIpod);
    ASSERT_EQ(ipodRows(w), QStringList{"Shopping"});
    selectIpodRow(w, 0);
    click(w->viewbut);
    EXPECT_EQ(platform::SharedWindow<ipodviewer>::existing()->field1->toPlainText(), "milk\nbread");
    click(w->bImporttoMac);
    const NoteRow copy = ui(main).ListBox1->row(1);
    EXPECT_EQ(copy.name(), "Shopping");
    EXPECT_EQ(ipod::textOfRuns(store::readNoteBodyFile(copy.noteNumber(), store::FontTags()).runs), "milk\rbread");
}

// A note with bold, two sizes, a font and a colour goes to the iPod and
// comes back through the window's buttons with its styles; the iPod-side
// view shows them. On the iPod the file's data is the plain text.
TEST_F(IpodWindow, AStyledNoteGoesToTheIpodAndBackWithItsStyles)
{
    const store::StyledText styled = {
        testenv::styleRun("Shopping list\r").bold().size(18).font("DejaVu Serif"),
        testenv::styleRun("milk, ").size(11).font("DejaVu Sans Mono"),
        testenv::styleRun("bread").size(11).font("DejaVu Sans Mono").color(store::rgb(200, 0, 0)),
        testenv::styleRun(" and eggs").size(11).font("DejaVu Sans Mono").bold(),
    };
    setNotes({{"Shopping", QString()}});
    ASSERT_TRUE(store::writeNoteBodyFile("1", styled));
    const QString pod = mountIpod("NANO");
    ipodexportwin *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));

    clickMacRow(w, 0);
    click(w->bImportToIpod);
    ASSERT_EQ(ipodRows(w), QStringList{"Shopping"});
    EXPECT_EQ(testenv::readFile(pod + "/Notes/Shopping"), "Shopping list\rmilk, bread and eggs");

    clickIpodRow(w, 0);
    click(w->viewbut);
    ipodviewer *viewer = platform::SharedWindow<ipodviewer>::existing();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(store::styledTextOf(*viewer->field1->document()), styled);
    click(viewer->PushButton1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    click(w->bImporttoMac);
    EXPECT_TRUE(services->messages.isEmpty());
    ASSERT_EQ(ui(main).ListBox1->ListCount(), 2);
    const NoteRow copy = ui(main).ListBox1->row(1);
    EXPECT_EQ(copy.name(), "Shopping");
    EXPECT_EQ(store::readNoteBodyFile(copy.noteNumber(), store::FontTags()).runs, styled);
}

// Styles another program left in the companion beside an iPod file are shown
// and copied; damaged ones leave the file as plain text, shown and copied as
// a file without styles is.
TEST_F(IpodWindow, StylesFromACompanionAreShownAndDamagedOnesReadAsPlainText)
{
    setNotes({{"First", "one"}});
    const QString pod = mountIpod("NANO");
    // The scrap a Mac's text editor writes: bold Courier 14, then red Times.
    QByteArray scrap(2 + 2 * 20, '\0');
    scrap[1] = 2;
    scrap[2 + 9] = 22;
    scrap[2 + 10] = 1;
    scrap[2 + 13] = 14;
    scrap[2 + 20 + 3] = 5;
    scrap[2 + 20 + 9] = 20;
    scrap[2 + 20 + 13] = 12;
    scrap[2 + 20 + 14] = '\xFF';
    const auto withFork = [&](const QString &name, const QByteArray &styl) {
        const QString path = pod + "/Notes/" + name;
        testenv::writeFile(path, "Bold plain");
        QByteArray finder(32, '\0');
        finder.replace(0, 8, "TEXTttxt");
        testenv::writeFile(platform::appleDoubleCompanion(path),
                           platform::buildAppleDouble({{platform::kAppleDoubleFinderInfo, finder},
                                                       {platform::kAppleDoubleResourceFork,
                                                        platform::buildResourceFork({{"styl", {{128, styl}}}})}}));
    };
    withFork("Damaged", scrap.chopped(3));
    putNoteFile(pod + "/Notes/Plain", "Bold plain");
    withFork("Styled", scrap);
    // One bold run in a font the scrap numbers without naming it.
    QByteArray unnamed = scrap.left(2 + 20);
    unnamed[1] = 1;
    unnamed[2 + 8] = 4;
    unnamed[2 + 9] = 0;
    withFork("Unnamed", unnamed);
    ipodexportwin *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_EQ(ipodRows(w), (QStringList{"Damaged", "Plain", "Styled", "Unnamed"}));

    QList<store::StyledText> shown, copied;
    for (int row = 0; row < 4; ++row) {
        clickIpodRow(w, row);
        click(w->viewbut);
        ipodviewer *viewer = platform::SharedWindow<ipodviewer>::existing();
        ASSERT_TRUE(viewer);
        shown << store::styledTextOf(*viewer->field1->document());
        click(viewer->PushButton1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        click(w->bImporttoMac);
        copied << store::readNoteBodyFile(ui(main).ListBox1->row(row + 1).noteNumber(), store::FontTags()).runs;
    }
    const store::StyledText styled = {testenv::styleRun("Bold ").bold().size(14).font("Courier"),
                                      testenv::styleRun("plain").font("Times").color(store::rgb(255, 0, 0))};
    EXPECT_EQ(shown[2], styled);
    EXPECT_EQ(copied[2], styled);
    EXPECT_EQ(shown[0], shown[1]) << "damaged styles show as none";
    EXPECT_EQ(copied[0], copied[1]);
    ASSERT_EQ(copied[1].size(), 1);
    EXPECT_EQ(copied[1].front().text, "Bold plain");
    // A font without a name is the default font a plain file is shown in.
    store::StyleRun unnamedRun = copied[1].front();
    unnamedRun.bold = true;
    unnamedRun.size = 14;
    EXPECT_EQ(copied[3], store::StyledText{unnamedRun});
    EXPECT_TRUE(services->messages.isEmpty());
}

// A note an older Mac left on the iPod holds Mac OS Roman text, plain or
// with a classic style scrap: the viewer shows it as Import As New Note
// reads it, and the copy into the list holds the same text and styles.
TEST_F(IpodWindow, ANoteFromAnOlderMacIsShownAndCopiedInItsOwnCharacters)
{
    setNotes({{"First", "one"}});
    const QString pod = mountIpod("NANO");
    const QByteArray macRoman = "Caf\x8e cr\x8fme";
    putNoteFile(pod + "/Notes/Plain", macRoman);
    QByteArray scrap(2 + 2 * 20, '\0');
    scrap[1] = 2;
    scrap[2 + 10] = 1;     // bold from byte 0,
    scrap[2 + 13] = 14;    // 14 points;
    scrap[2 + 20 + 3] = 4; // from byte 4 plain, 14 points
    scrap[2 + 20 + 13] = 14;
    testenv::writeFile(pod + "/Notes/Styled", macRoman);
    QByteArray finder(32, '\0');
    finder.replace(0, 8, "TEXTttxt");
    testenv::writeFile(pod + "/Notes/._Styled",
                       platform::buildAppleDouble({{platform::kAppleDoubleFinderInfo, finder},
                                                   {platform::kAppleDoubleResourceFork,
                                                    platform::buildResourceFork({{"styl", {{128, scrap}}}})}}));
    ipodexportwin *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_EQ(ipodRows(w), (QStringList{"Plain", "Styled"}));

    const QString text = QString::fromUtf8("Caf\xc3\xa9 cr\xc3\xa8me");
    QList<store::StyledText> copied;
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        clickIpodRow(w, row);
        click(w->viewbut);
        ipodviewer *viewer = platform::SharedWindow<ipodviewer>::existing();
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->field1->toPlainText(), text);
        click(viewer->PushButton1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        click(w->bImporttoMac);
        const store::NoteBodyLoad body =
            store::readNoteBodyFile(ui(main).ListBox1->row(row + 1).noteNumber(), store::FontTags());
        EXPECT_EQ(ipod::textOfRuns(body.runs), text);
        copied << body.runs;
    }
    ASSERT_EQ(copied[1].size(), 2);
    EXPECT_EQ(copied[1][0].text, QString::fromUtf8("Caf\xc3\xa9"));
    EXPECT_TRUE(copied[1][0].bold);
    EXPECT_EQ(copied[1][1].text, QString::fromUtf8(" cr\xc3\xa8me"));
    EXPECT_FALSE(copied[1][1].bold);
    EXPECT_TRUE(services->messages.isEmpty());
}

// ---- copying into the note list ----

TEST_F(IpodWindow, CopyingIntoTheListAddsANoteWithItsOwnNumberAndBody)
{
    setNotes({{"Zebra", "z"}, {"Apple", "a"}});
    main->editedSettings().pKeepNotesSorted = "Name";
    const QString pod = mountIpod("NANO");
    putNoteFile(pod + "/Notes/Mango", "ripe\nsweet");
    QDir().mkpath(pod + "/Notes/Long");
    putNoteFile(pod + "/Notes/Long/Long Part 2", "second part");
    ipodexportwin *w = open();

    click(w->bImporttoMac);
    EXPECT_EQ(services->messages, QStringList{"Please choose a file to import."});

    clickIpodRow(w, 0);
    click(w->bImporttoMac);
    clickIpodRow(w, 1);
    click(w->bImporttoMac);
    EXPECT_EQ(services->messages.size(), 1);

    QStringList names;
    for (const NoteRow &r : ui(main).ListBox1->rows())
        names << r.name();
    EXPECT_EQ(names, (QStringList{"Apple", "Long Part 2", "Mango", "Zebra"}));
    EXPECT_EQ(macRows(w), names) << "the left list mirrors the note list";
    const NoteRow mango = ui(main).ListBox1->row(2);
    EXPECT_EQ(mango.dateCreated(), "Saturday, March 14, 2026");
    EXPECT_EQ(mango.alarmTime(), "No Time");
    EXPECT_FALSE(mango.noteNumber().isEmpty());
    EXPECT_NE(mango.noteNumber(), ui(main).ListBox1->row(1).noteNumber());
    const store::NoteBodyLoad body = store::readNoteBodyFile(mango.noteNumber(), store::FontTags());
    ASSERT_EQ(body.status, store::NoteBodyStatus::Loaded);
    EXPECT_EQ(ipod::textOfRuns(body.runs), "ripe\rsweet");
    EXPECT_TRUE(QFileInfo::exists(pod + "/Notes/Mango")) << "the iPod file stays";
}

TEST_F(IpodWindow, ANameCopiedIntoTheListHoldsOnlyWhatTheNoteIndexCanStore)
{
    setNotes({{"Apple", "a"}});
    const QString pod = mountIpod("NANO");
    putNoteFile(pod + "/Notes/Bad" + QChar(0xFFFF) + "Name", "text");
    ipodexportwin *w = open();
    selectIpodRow(w, 0);
    click(w->bImporttoMac);
    ASSERT_EQ(ui(main).ListBox1->rows().size(), 2u);
    EXPECT_EQ(ui(main).ListBox1->row(1).name(), "BadName");
}

TEST_F(IpodWindow, PathsOutsideTheChosenNotesFolderAreNeverReadOrDeleted)
{
    setNotes({{"Note", "n"}});
    main->editedSettings().showconfirmdialog = false;
    const QString pod = mountIpod("NANO");
    putNoteFile(pod + "/Notes/Listed", "listed");
    const QString outside = tmp.filePath("outside");
    putNoteFile(outside, "private");
    ipodexportwin *w = open();
    // A row whose path leads out of the Notes folder.
    w->ipodlistbox->topLevelItem(0)->setData(0, ipodexportwin::kPathRole, pod + "/Notes/../../outside");
    selectIpodRow(w, 0);

    click(w->bImporttoMac);
    click(w->viewbut);
    click(w->deletebutton);
    EXPECT_EQ(services->messages,
              (QStringList{ipodexportwin::kFileNotImported, ipodexportwin::kFileNotOpened,
                           ipodexportwin::kFileNotDeleted}));
    EXPECT_EQ(services->beeps, 3);
    EXPECT_EQ(testenv::readFile(outside), "private");
    EXPECT_EQ(ui(main).ListBox1->ListCount(), 1);
    EXPECT_FALSE(platform::SharedWindow<ipodviewer>::existing());
}

// A note copied in without styles, or with damaged ones, is set in the font
// New Note gives: the font box names an installed font, ticked in the Font
// menu, also when the default font is not installed (a Mac's "Geneva" kept
// from an older version's settings).
TEST_F(IpodWindow, APlainOrDamagedNoteComesInWithTheFontNewNoteGives)
{
    setNotes({{"First", "one"}});
    const QString pod = mountIpod("NANO");
    putNoteFile(pod + "/Notes/Damaged", "damaged styles");
    QByteArray finder(32, '\0');
    finder.replace(0, 8, "TEXTttxt");
    testenv::writeFile(pod + "/Notes/._Damaged",
                       platform::buildAppleDouble({{platform::kAppleDoubleFinderInfo, finder},
                                                   {platform::kAppleDoubleResourceFork,
                                                    platform::buildResourceFork({{"styl", {{128, "cut"}}}})}}));
    putNoteFile(pod + "/Notes/Plain", "no styles");

    // What the font box shows, and the Font menu's items ticked.
    const auto shownFont = [this] {
        QStringList ticked;
        for (int i = 0; platform::MenuItem *font = testenv::menuItem(Menu(), "FontName", i); ++i)
            if (font->isChecked())
                ticked << font->text();
        return std::make_pair(ui(main).cFontBox->currentText(), ticked);
    };
    for (const QString defaultFont : {"SmallSystem", "Geneva"}) {
        SCOPED_TRACE(defaultFont.toStdString());
        main->editedSettings().defaultfont = defaultFont;
        QStringList before;
        for (const NoteRow &r : ui(main).ListBox1->rows())
            before << r.noteNumber();
        ipodexportwin *w = open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        ASSERT_EQ(ipodRows(w), (QStringList{"Damaged", "Plain"}));
        for (int row = 0; row < 2; ++row) {
            clickIpodRow(w, row);
            click(w->bImporttoMac);
        }
        EXPECT_TRUE(services->messages.isEmpty());
        click(w->okbut);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bringForward(main);

        newNote();
        waitForStyleReadOut();
        const auto newNoteFont = shownFont();
        ASSERT_FALSE(newNoteFont.first.isEmpty());
        ASSERT_EQ(newNoteFont.second, QStringList{newNoteFont.first}) << "New Note's font is ticked";
        int copies = 0;
        for (int r = 0; r < ui(main).ListBox1->ListCount(); ++r) {
            const NoteRow row = ui(main).ListBox1->row(r);
            if (before.contains(row.noteNumber()) || row.name() == store::kUntitledNote)
                continue;
            SCOPED_TRACE(row.name().toStdString());
            ++copies;
            clickRow(*main, r);
            waitForStyleReadOut();
            EXPECT_EQ(shownFont(), newNoteFont);
        }
        EXPECT_EQ(copies, 2);
    }
}

// ---- viewing ----

TEST_F(IpodWindow, ViewingShowsEitherSidesNoteInTheSheet)
{
    setNotes({{"First", "first text"}, {"Second", "second text"}});
    const QString pod = mountIpod("NANO");
    putNoteFile(pod + "/Notes/Recipe", "flour");
    ipodexportwin *w = open();

    click(w->viewbut);
    EXPECT_EQ(services->messages, QStringList{"Please choose a file to view."});
    EXPECT_EQ(services->beeps, 1);

    clickIpodRow(w, 0); // the first click of a double click
    QTest::mouseDClick(w->ipodlistbox->viewport(), Qt::LeftButton, {},
                       w->ipodlistbox->visualItemRect(w->ipodlistbox->topLevelItem(0)).center());
    ipodviewer *viewer = platform::SharedWindow<ipodviewer>::existing();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->titletext->text(), "Recipe");
    EXPECT_EQ(viewer->field1->toPlainText(), "flour");
    EXPECT_TRUE(viewer->field1->isReadOnly());
    click(viewer->PushButton1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(platform::SharedWindow<ipodviewer>::existing());

    // No row chosen on the left: the first note.
    click(w->viewbut1);
    viewer = platform::SharedWindow<ipodviewer>::existing();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->titletext->text(), "First");
    EXPECT_EQ(viewer->field1->toPlainText(), "first text");
    clickMacRow(w, 1);
    click(w->viewbut1);
    EXPECT_EQ(viewer->titletext->text(), "Second");
    EXPECT_EQ(viewer->field1->toPlainText(), "second text");
}

// ---- deleting ----

TEST_F(IpodWindow, DeletingRemovesTheFileItsCompanionAndEmptiedPartFolders)
{
    main->editedSettings().showconfirmdialog = false;
    const QString pod = mountIpod("NANO");
    putNoteFile(pod + "/Notes/Top", "t");
    QDir().mkpath(pod + "/Notes/Long");
    QDir().mkpath(pod + "/Notes/Empty");
    // The type kept as a FAT volume keeps it: in the "._" companion only.
    testenv::writeFile(pod + "/Notes/Long/Long Part 1", "p");
    QByteArray info(32, '\0');
    info.replace(0, 8, "TEXTttxt");
    testenv::writeFile(pod + "/Notes/Long/._Long Part 1",
                       platform::buildAppleDouble({{platform::kAppleDoubleFinderInfo, info}}));
    ipodexportwin *w = open();
    ASSERT_EQ(ipodRows(w), (QStringList{"Top", "Long Part 1"}));

    click(w->deletebutton);
    EXPECT_EQ(services->messages, QStringList{"Please choose a file to delete."});
    EXPECT_EQ(services->beeps, 0);

    clickIpodRow(w, 1);
    click(w->deletebutton);
    EXPECT_EQ(noteEntries(pod + "/Notes"), QStringList{"Top"});
    EXPECT_FALSE(QFileInfo::exists(pod + "/Notes/Long")) << "the part folder goes once empty";
    EXPECT_FALSE(QFileInfo::exists(pod + "/Notes/Empty"));
    EXPECT_EQ(ipodRows(w), QStringList{"Top"});
    EXPECT_TRUE(w->ipodlistbox->topLevelItem(0)->isSelected());

    // Clear Note while the iPod window is in front deletes the iPod note, not the open note.
    const int notesBefore = ui(main).ListBox1->ListCount();
    bringForward(w);
    testenv::chooseFromMenuBar(w, "MenuEdit", "EditClearNote");
    EXPECT_FALSE(QFileInfo::exists(pod + "/Notes/Top"));
    EXPECT_FALSE(QFileInfo::exists(pod + "/Notes/._Top"));
    EXPECT_EQ(ui(main).ListBox1->ListCount(), notesBefore);
    EXPECT_EQ(w->ipodlistbox->topLevelItemCount(), 0);
}

TEST_F(IpodWindow, TheConfirmationSheetDeletesOnlyOnDelete)
{
    main->editedSettings().showconfirmdialog = true;
    const QString pod = mountIpod("NANO");
    putNoteFile(pod + "/Notes/Top", "t");
    ipodexportwin *w = open();

    click(w->deletebutton); // no row selected: the sheet comes all the same
    clearipodconfirm *sheet = platform::SharedWindow<clearipodconfirm>::existing();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(services->messages.isEmpty());
    click(sheet->PushButton1);
    EXPECT_EQ(services->messages, QStringList{"Please choose a file to delete."});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    clickIpodRow(w, 0);
    click(w->deletebutton);
    sheet = platform::SharedWindow<clearipodconfirm>::existing();
    ASSERT_TRUE(sheet);
    click(sheet->PushButton2);
    EXPECT_TRUE(QFileInfo::exists(pod + "/Notes/Top"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    click(w->deletebutton);
    click(platform::SharedWindow<clearipodconfirm>::existing()->PushButton1);
    EXPECT_FALSE(QFileInfo::exists(pod + "/Notes/Top"));
}

// ---- ejecting ----

TEST_F(IpodWindow, EjectRunsUdisksForTheChosenIpodAndResetsTheWindow)
{
    volumes->mount(tmp.filePath("plain/NANO"), "/dev/sda1"); // a disk of the same name first
    QDir().mkpath(tmp.filePath("plain/NANO"));
    const QString pod = mountIpod("pod/NANO", "/dev/sdb1");
    putNoteFile(pod + "/Notes/Recipe", "flour");
    ipodexportwin *w = open();
    ASSERT_EQ(ipodRows(w), QStringList{"Recipe"});

    click(w->ejectbut);
    EXPECT_EQ(runner->calls, (QList<QStringList>{{"udisksctl", "unmount", "--block-device", "/dev/sdb1"},
                                                 {"udisksctl", "power-off", "--block-device", "/dev/sdb1"}}));
    EXPECT_TRUE(services->messages.isEmpty());
    expectNoIpodState(w);
    EXPECT_EQ(w->ipodlistbox->topLevelItemCount(), 0);
    EXPECT_EQ(w->noipodsfound->text(), QString()) << "eject leaves the label as it was";

    // The eject did not happen: the next tick finds the iPod again.
    waitForPoll(w);
    EXPECT_EQ(chooserRows(w), QStringList{"NANO"});
    EXPECT_EQ(ipodRows(w), QStringList{"Recipe"});

    runner->answer = false;
    click(w->ejectbut);
    EXPECT_EQ(services->messages, QStringList{"An error occured when trying to eject this iPod."});
    EXPECT_EQ(services->beeps, 1);
    expectNoIpodState(w);

    // In the no-iPod state there is nothing to eject: no command runs.
    runner->calls.clear();
    click(w->ejectbut);
    EXPECT_TRUE(runner->calls.isEmpty());
    EXPECT_EQ(services->messages.size(), 2);
}

// ---- opening from the main window, closing ----

// While the iPod window is in front it shows the menu bar, and its two
// commands work from it and by their keys.
TEST_F(IpodWindow, CloseWindowAndClearNoteWorkByMenuAndByKeyWhileItIsInFront)
{
    platform::setApplicationMenuBar(Menu()); // as under the application object
    main->editedSettings().showconfirmdialog = false;
    setNotes({{"First", "one"}});
    const QString pod = mountIpod("NANO");
    for (const char *name : {"Apple", "Banana", "Cherry"})
        putNoteFile(pod + "/Notes/" + name, name);
    ipodexportwin *w = openByToolbar();
    ASSERT_TRUE(w);
    ASSERT_EQ(ipodRows(w), (QStringList{"Apple", "Banana", "Cherry"}));

    // Clear Note deletes the chosen iPod note, not the open note.
    clickIpodRow(w, 0);
    testenv::chooseFromMenuBar(w, "MenuEdit", "EditClearNote");
    EXPECT_EQ(noteEntries(pod + "/Notes"), (QStringList{"Banana", "Cherry"}));
    clickIpodRow(w, 1);
    pressShortcutOf(w, "EditClearNote");
    EXPECT_EQ(noteEntries(pod + "/Notes"), QStringList{"Banana"});
    EXPECT_EQ(ui(main).ListBox1->ListCount(), 1);
    EXPECT_TRUE(QFileInfo::exists(store::noteBodyPath("1")));

    // Close Window closes only the iPod window, by its key and from the menu.
    pressShortcutOf(w, "FileClose");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(platform::SharedWindow<ipodexportwin>::existing(), nullptr);
    w = openByToolbar();
    ASSERT_TRUE(w);
    testenv::chooseFromMenuBar(w, "FileMenu", "FileClose");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(platform::SharedWindow<ipodexportwin>::existing(), nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->isClosed());
}

// The six bevel buttons are push buttons: a click leaves none pressed, and
// assistive technology reads each as a button.
TEST_F(IpodWindow, TheBevelButtonsArePushButtons)
{
    main->editedSettings().showconfirmdialog = false;
    setNotes({{"First", "one"}});
    ipodexportwin *w = openByToolbar();
    ASSERT_TRUE(w);
    for (BevelButton *b : {w->bImportToIpod, w->bImporttoMac, w->viewbut1, w->viewbut, w->deletebutton, w->ejectbut}) {
        SCOPED_TRACE(b->toolTip().toStdString());
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(b->isCheckable());
        EXPECT_FALSE(b->isChecked());
        EXPECT_FALSE(b->isDown());
        QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(b);
        ASSERT_NE(reading, nullptr);
        EXPECT_EQ(reading->role(), QAccessible::Button);
        EXPECT_FALSE(reading->state().checkable);
        EXPECT_FALSE(reading->state().checked);
        EXPECT_FALSE(reading->state().pressed);
    }
}

// A screen reader names each picture button by what it does, and reads the
// iPod list as the names it shows: the paths the rows hold stay unread.
TEST_F(IpodWindow, ScreenReadersNameThePictureButtonsAndReadOnlyTheNoteNames)
{
    const QString pod = mountIpod("NANO");
    putNoteFile(pod + "/Notes/Recipe", "flour");
    putNoteFile(pod + "/Notes/Shopping", "milk");
    ipodexportwin *w = openByToolbar();
    ASSERT_TRUE(w);
    const struct
    {
        BevelButton *button;
        const char *name;
    } buttons[] = {
        {w->viewbut1, "View Note"},
        {w->viewbut, "View Note"},
        {w->deletebutton, "Delete note from iPod"},
        {w->ejectbut, "Eject iPod"},
    };
    for (const auto &b : buttons) {
        QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(b.button);
        ASSERT_NE(reading, nullptr);
        EXPECT_EQ(reading->text(QAccessible::Name), b.name);
    }

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(w->ipodlistbox);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->tableInterface(), nullptr);
    EXPECT_EQ(list->tableInterface()->columnCount(), 1);
    EXPECT_EQ(list->tableInterface()->rowCount(), 2);
    QStringList read;
    for (int i = 0; i < list->childCount(); ++i)
        if (QAccessibleInterface *cell = list->child(i); cell && cell->role() != QAccessible::ColumnHeader)
            read << cell->text(QAccessible::Name);
    EXPECT_EQ(read, (QStringList{"Recipe", "Shopping"}));

    // What a row holds out of sight is what its commands act on.
    clickIpodRow(w, 1);
    main->editedSettings().showconfirmdialog = false;
    QTest::mouseClick(w->deletebutton, Qt::LeftButton);
    EXPECT_EQ(noteEntries(pod + "/Notes"), QStringList{"Recipe"});
}

// While the iPod window holds back the rest of the program, Preferences and
// About would open behind it and answer nothing: they are greyed out, in its
// menu bar and for their keys, and come back once it closes.
TEST_F(IpodWindow, CommandsOpeningOtherWindowsAreGreyedOutWhileItIsUp)
{
    platform::setApplicationMenuBar(Menu()); // as under the application object
    QStringList chosen;
    const char *opening[] = {"prefm", "about", "SetFavorite", "FavoriteColorsEditFavoriteColors", "HelpUpdates"};
    for (const char *name : opening)
        Menu()->bind(testenv::menuItem(Menu(), name), [&chosen, name](int) { chosen << name; });
    // The Help menu's web site item, carried out by the application as well.
    Menu()->bind(testenv::menuItem(Menu(), "varnholtonline"), [](int) {});
    const auto unbind = qScopeGuard([&opening] {
        for (const char *name : opening)
            Menu()->bind(testenv::menuItem(Menu(), name), nullptr);
        Menu()->bind(testenv::menuItem(Menu(), "varnholtonline"), nullptr);
    });
    ipodexportwin *w = openByToolbar();
    ASSERT_TRUE(w);
    EXPECT_EQ(QApplication::activeModalWidget(), w);

    pressShortcutOf(w, "prefm");
    EXPECT_EQ(chosen, QStringList());
    EXPECT_NE(platform::SharedWindow<ipodexportwin>::existing(), nullptr);

    // The menus, opened by clicks on the window's own bar.
    auto *bar = w->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    for (const char *top : {"MenuEdit", "HelpMenu", "TheStyleMenu"}) {
        QAction *title = testenv::menuItem(Menu(), top)->submenu()->menuAction();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << top;
        menu->close();
    }
    for (const char *name : opening)
        EXPECT_FALSE(testenv::menuItem(Menu(), name)->isEnabled()) << name;
    // The rest of the Help menu hands addresses to the browser: still there.
    EXPECT_TRUE(testenv::menuItem(Menu(), "varnholtonline")->isEnabled());

    QTest::mouseClick(w->okbut, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(platform::SharedWindow<ipodexportwin>::existing(), nullptr);
    for (const char *name : opening)
        EXPECT_TRUE(testenv::menuItem(Menu(), name)->isEnabled()) << name;
    // The key works again from a window showing the bar (the main window
    // here has none: it was made before the bar was registered).
    QWidget other;
    auto *layout = new QVBoxLayout(&other);
    layout->setMenuBar(Menu()->createMenuBar(&other));
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitFor([&other] { return QApplication::activeWindow() == &other; }));
    pressShortcutOf(&other, "prefm");
    EXPECT_EQ(chosen, QStringList{"prefm"});
}

TEST_F(IpodWindow, TheToolbarSavesTheOpenNoteFirstTheMenuDoesNot)
{
    const QString number = ui(main).ListBox1->Cell(0, NoteRow::NoteNumber);
    ASSERT_FALSE(number.isEmpty());
    auto savedText = [&] {
        return ipod::textOfRuns(store::readNoteBodyFile(number, store::FontTags()).runs);
    };
    ui(main).Field1->setPlainText("typed before the menu");
    bringForward(main);
    testenv::chooseFromMenuBar(main, "FileMenu", "FileExportNotesToiPod");
    ipodexportwin *w = platform::SharedWindow<ipodexportwin>::existing();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_NE(savedText(), "typed before the menu");

    // Close Window while the iPod window is in front closes only that window.
    bringForward(w);
    testenv::chooseFromMenuBar(w, "FileMenu", "FileClose");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(platform::SharedWindow<ipodexportwin>::existing());
    EXPECT_FALSE(main->isClosed());

    ui(main).Field1->setPlainText("typed before the toolbar");
    QTest::mouseClick(ui(main).DocToolbar1->widgetForAction(ui(main).DocToolbar1->iPodTransfer), Qt::LeftButton);
    EXPECT_EQ(savedText(), "typed before the toolbar");
    w = platform::SharedWindow<ipodexportwin>::existing();
    ASSERT_TRUE(w);
    w->okbut->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(platform::SharedWindow<ipodexportwin>::existing());
}

// An iPod note larger than a note may hold is neither shown nor copied into
// the list: it is refused before it is read, with a message naming the limit.
TEST_F(IpodWindow, ANoteBeyondANotesLimitIsNeitherShownNorCopied)
{
    setNotes({{"First", "first text"}});
    const QString pod = mountIpod("NANO");
    const QString huge = pod + "/Notes/Huge";
    putNoteFile(huge, "x");
    ASSERT_TRUE(QFile::resize(huge, store::kMaxNoteLength + 1)); // sparse: nothing of it is written
    ipodexportwin *w = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    selectIpodRow(w, 0);
    const QString refused = ipodexportwin::tooLargeMessage("Huge", store::NoteLimit::Length);

    QTest::mouseClick(w->viewbut, Qt::LeftButton);
    EXPECT_EQ(services->messages, QStringList{refused});
    EXPECT_FALSE(platform::SharedWindow<ipodviewer>::existing());

    QTest::mouseClick(w->bImporttoMac, Qt::LeftButton);
    EXPECT_EQ(services->messages, (QStringList{refused, refused}));
    EXPECT_EQ(services->beeps, 2);
    EXPECT_EQ(ui(main).ListBox1->ListCount(), 1);
}
