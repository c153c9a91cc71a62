// The main window's frame and handlers: its construction in named steps
// (the table of contents of the window), the content area and its size,
// start-up and closing, and the handlers by name, each forwarding to the
// part that does the work (the parts hear their controls themselves).
#include "mainwindow/window/doc.h"

#include "editing/TextCounts.h"
#include "mainwindow/list/NoteIndexWriter.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/list/NoteListPane.h"
#include "mainwindow/list/NoteSorting.h"
#include "mainwindow/list/OpenNoteLink.h"
#include "mainwindow/note/EditorUndo.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/search/NoteSearch.h"
#include "mainwindow/sheets/clearconfirm.h"
#include "mainwindow/sheets/noteinfowin.h"
#include "mainwindow/fonts/DocFonts.h"
#include "mainwindow/style/StyleBar.h"
#include "mainwindow/window/ColorChooserLink.h"
#include "mainwindow/window/DocControls.h"
#include "mainwindow/window/DocToolbar.h"
#include "mainwindow/window/EditMenus.h"
#include "mainwindow/window/StaleTemporariesSweep.h"
#include "mainwindow/window/StatisticsLink.h"
#include "mainwindow/window/UpdateCheckReport.h"
#include "mainwindow/controls/WindowControls.h"
#include "mainwindow/window/WindowLinks.h"
#include "mainwindow/window/WindowPanes.h"
#include "mainwindow/window/WindowStartUp.h"
#include "platform/MakerLinks.h"
#include "platform/Menus.h"
#include "platform/SharedWindow.h"
#include "update/MacPADVersionCheckSocket.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLayout>
#include <QLineEdit>
#include <QTextDocument>
#include <QTextEdit>

using mainwindow::note::OpenNote;

using mainwindow::list::NoteListBox;

using mainwindow::list::NoteListPane;
using mainwindow::list::OpenNoteLink;
using mainwindow::list::NoteSorting;
using mainwindow::search::NoteSearch;
using mainwindow::style::DocFonts;
using mainwindow::style::StyleBar;
using mainwindow::window::AlarmCheck;
using mainwindow::window::DocControls;
using mainwindow::window::EditMenus;
using mainwindow::window::NoteInterchange;
using mainwindow::window::NoteLifeCycle;
using mainwindow::window::StatisticsLink;
using mainwindow::window::ToolButton;
using mainwindow::window::WindowLinks;
using mainwindow::window::WindowPanes;
using mainwindow::window::ColorChooserLink;
using mainwindow::window::WindowStartUp;
using mainwindow::window::kDesignedContentSize;
using mainwindow::window::kMinimumContentSize;
using mainwindow::window::windowLinks;

doc *mainWindow()
{
    return platform::SharedWindow<doc>::instance();
}

// Reads like the window's construction order: the window, its controls and
// the parts that work on them, the controls' Open events, then the window's
// own Open.
doc::doc()
    : m_search(std::make_unique<NoteSearch>(settings, *this, menuItems(), m_commands))
    , m_editMenus(std::make_unique<EditMenus>())
{
    Layout();
    CreateControls();
    createParts();
    fitWindowToContent();
    m_notes->open();
    m_styleBar->fillSizeBox();
    Event_Open();
}

// The parts go before the controls, and each takes its connections to them
// along: the controls say nothing more to them.
doc::~doc() = default;

NoteSorting &doc::sorting()
{
    return m_notes->sorting();
}

void doc::createParts()
{
    const platform::MenuItems &menu = menuItems();
    m_panes->setControls({ListBox1, eFindField, searchpopup, sliderectangle, Field1});
    m_fonts = std::make_unique<DocFonts>();
    m_openNoteLink = std::make_unique<OpenNoteLink>(settings, *ListBox1, m_closed);
    m_openNote = std::make_unique<OpenNote>(*Field1, *m_fonts, *m_openNoteLink);
    m_colorChooser = std::make_unique<ColorChooserLink>(*this);
    m_styleBar = std::make_unique<StyleBar>(
        StyleBar::Controls{Field1, cSizeBox, cFontBox, cBoldBox, cItalicBox, cUnderlineBox, cColorBox,
                           tStyleCheckTimer},
        settings, *m_openNote, *m_colorChooser, menu, m_commands);
    m_notes = std::make_unique<NoteListPane>(*ListBox1, *Field1, *Rectangle1, settings, *m_openNote, *this,
                                             NoteListPane::Window{
                                                 [this]() -> store::XMLPreferences & { return prefs(); },
                                                 [this](const QStringList &files) { importFiles(files); },
                                                 [this] { return convertOlderNotes(); },
                                                 [this] {
                                                     m_styleBar->setSelectionToFavorite();
                                                     LoadNote(0, false);
                                                 },
                                             },
                                             this, menu, m_commands);
    m_startUp = std::make_unique<WindowStartUp>(WindowStartUp::Parts{
        *this, *ListBox1, *m_panes, *Field1, *eFindField, settings, *m_openNote,
        [this] { return m_notes && m_notes->indexWriter().quiet(); }, [this] { startAutomaticUpdateCheck(); },
        [this] { showReminderWindow(); }});
    m_life = std::make_unique<NoteLifeCycle>(
        NoteLifeCycle::Parts{[this](const QString &noteName, std::function<void()> deleteNote) {
                                 clearconfirm::ask(*this, noteName, std::move(deleteNote));
                             },
                             *ListBox1, *m_notes, *m_styleBar, *tStyleCheckTimer, settings, *m_openNote, menu,
                             m_commands, *DocToolbar1->AddNote, *DocToolbar1->DeleteNote});
    m_editMenus->setParts({this, Field1, tStyleCheckTimer, m_search.get(), m_styleBar.get(), m_openNote.get(),
                           &settings, &menu, &m_commands});
    m_search->setControls({eFindField, searchpopup, Field1, ListBox1, m_openNote.get()});
    m_interchange = std::make_unique<NoteInterchange>(NoteInterchange::Parts{
        this, ListBox1, Field1, m_fonts.get(), &settings, m_openNote.get(), this, &m_notes->sorting(),
        [this] { m_styleBar->removeStyles(); },
        [this] { return m_notes->assignNewFileName(); },
        [this]() -> std::shared_ptr<void> { return std::make_shared<NoteListPane::NoteNumberBatch>(*m_notes); },
        [this] { return m_notes->indexWriter().holdWrites(); }, &menu, &m_commands, DocToolbar1->PrintNote,
        DocToolbar1->EmailNote});
    m_alarms = std::make_unique<AlarmCheck>(*ListBox1, settings);
    m_statistics = std::make_unique<StatisticsLink>(
        *Field1, *lengthtimer, menu.wordCount, m_commands,
        StatisticsLink::Window{
            [this] { windowLinks().showStatistics(*this); },
            [this] { windowLinks().closeStatistics(*this); },
            [this] { return windowLinks().statisticsShown(*this); },
            [this](const editing::TextCounts &note, const editing::TextCounts &selection) {
                windowLinks().showStatisticsCounts(*this, note, selection);
            },
        });
    bindWindowCommands();
}

// The commands of the window itself and of the windows it opens.
void doc::bindWindowCommands()
{
    const platform::MenuItems &menu = menuItems();
    // Quitting closes the main window, whose close saves and quits.
    m_commands.bind(menu.fileClose, [this] { close(); });
    // The note information sheet for the open note; the note is not saved first.
    const auto showNoteInformation = [this] {
        noteinfowin::show({this, ListBox1, m_openNote.get(), &settings, [this] {
                               m_alarms->checkforalarms();
                               m_notes->showOpenNoteCategory();
                               m_notes->sorting().resortByKeepSortedMode();
                           }});
    };
    m_commands.bind(menu.fileEditNoteInformation, showNoteInformation);
    connect(DocToolbar1->NoteInfo, &QAction::triggered, this, showNoteInformation);
    connect(Rectangle1, &mainwindow::window::RectangleControl::mouseDown, this, showNoteInformation);
    m_commands.bind(menu.fileExportNotesToiPod, [this] { windowLinks().openIpodWindow(*this); });
    connect(DocToolbar1->iPodTransfer, &QAction::triggered, this, [this] {
        // The iPod window reads the saved body file, so the open note is saved first.
        if (ListBox1->ListCount() >= 1)
            m_openNote->saveOnLeaving();
        windowLinks().openIpodWindow(*this);
    });
    // Unlike Preferences... the open note is not saved first.
    connect(DocToolbar1->Settings, &QAction::triggered, this,
            [this] { windowLinks().openPreferences(*this, WindowLinks::PreferencesPane::Unchanged); });
    connect(versionsocket, &MacPADVersionCheckSocket::Finished, this, &doc::versionsocket_Finished);
    connect(versionsocket, &MacPADVersionCheckSocket::UpdateAvailable, this, &doc::showUpdateAvailableSheet);
}

void doc::Layout()
{
    setObjectName(QStringLiteral("doc"));
    if (platform::MenuBarModel *bar = platform::applicationMenuBar())
        setMenuBar(bar->createMenuBar(this));
    setWindowTitle(QStringLiteral("Tessaline"));

    // The designed sizes are those of the content area below the menu bar
    // and the toolbar; the window's own minimum follows from the content's.
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setMinimumSize(kMinimumContentSize);
    // Controls are placed for the designed content size; the edge locks take
    // them from there to whatever size the content really gets.
    m_content->resize(kDesignedContentSize);
    m_panes = std::make_unique<WindowPanes>(*this, *m_content);
    setCentralWidget(m_content);
}

void doc::fitWindowToContent()
{
    // Lays out the menu bar and the toolbar now, so the window's size can be
    // what the content needs plus what they take.
    resize(kDesignedContentSize);
    if (layout())
        layout()->activate();
    const QSize bars = size() - m_content->size();
    resize(kDesignedContentSize + bars.expandedTo(QSize(0, 0)));
}

void doc::closeEvent(QCloseEvent *event)
{
    if (!m_closed && !Event_Close()) {
        event->ignore(); // the open note's text is still only in the editor
        return;
    }
    event->accept();
}

void doc::closeNow()
{
    if (!m_closed)
        finishRun(true);
}

void doc::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    Event_Paint();
}

// ---- the panes ----

void doc::Event_Paint()
{
    m_panes->applyPaneRule();
}

// ---- editing ----

void doc::contextMenuEvent(QContextMenuEvent *event)
{
    m_editMenus->popupContextualMenu(event->globalPos());
    event->accept();
}

// ---- the note life cycle ----

void doc::LoadNote(int row, bool saveFirst)
{
    m_life->loadNote(row, saveFirst);
}

void doc::createblanknote()
{
    m_life->createBlankNote();
}

void doc::deletethecurrentfile()
{
    m_life->deleteOpenNote();
}

bool doc::loadingnote() const
{
    return m_openNote->loading();
}

bool doc::closecurrentnote()
{
    return m_openNote->saveOnLeaving();
}

void doc::mSaveEditfieldToTextFile(const QString &noteNumber, const QTextDocument *styledText)
{
    if (styledText)
        m_openNote->saveTextAs(noteNumber, *styledText);
}

QString doc::mAssignNewFileName()
{
    return m_notes->assignNewFileName();
}

int doc::mGetListboxRow(int noteNumber)
{
    return ListBox1->rowOfNoteNumber(noteNumber);
}

// ---- start-up and closing ----

void doc::Event_Open()
{
    mainwindow::window::StaleTemporariesSweep::afterFirstPaint(*this); // upkeep, once the window is up
    m_fonts->listFonts(cFontBox); // the Font menu and the font box
    // The settings: from a first start's values (SavedSettings' own) the
    // settings file or else older versions' settings take them.
    if (store::settingsFileExists())
        mReadPreferences();
    else
        ImportFrom481StylePrefs();
    store::fillEmptySettings(settings); // defaults for what is still empty
    m_openNote->setNumber(settings.pUniqueNoteNumberForOpenNote); // the note open when the run last ended
    updatenotecategories();
    m_startUp->applyListAndEditorLook();
    platform::sharedMenuBar()->enableMenuItems(this); // the menus' states from the start
    ListBox1->setDefaultRowHeight(ListBox1->textSize() + 5);
    loadlistbox();
    LoadNote(mGetListboxRow(int(m_openNote->number())), false);
    ListBox1->setHeading(0, QStringLiteral("Note Title"));
    m_openNote->watchEdits(); // the user's typing from here on
    checkforalarms();
    checkfavoritecolors();
    m_startUp->showStartupReminders();
}

bool doc::Event_Close()
{
    return finishRun(false);
}

bool doc::finishRun(bool force)
{
    if (!m_openNote->saveBeforeQuit(force))
        return false;
    m_closed = true;
    m_notes->indexWriter().stop();
    mWriteNoteDataFile(false);
    writetoprefsfile();
    QCoreApplication::exit(0);
    return true;
}

void doc::loadlistbox()
{
    m_notes->load();
}

void doc::mWriteNoteDataFile(bool legacyLayout)
{
    m_notes->indexWriter().write(legacyLayout);
}

store::XMLPreferences &doc::prefs()
{
    return m_startUp->prefs();
}

void doc::mReadPreferences()
{
    m_startUp->readSettingsFile();
}

void doc::writetoprefsfile()
{
    m_startUp->writeSettingsFile();
}

void doc::ImportFrom481StylePrefs()
{
    m_startUp->importOlderSettings();
}

std::vector<store::NoteRow> doc::convertOlderNotes()
{
    return m_startUp->convertOlderNotes();
}

void doc::applyTextFieldColor(store::Rgb color)
{
    m_startUp->applyTextFieldColor(color);
}

// ---- the note list ----

bool doc::ListBox1_CompareRows(int row1, int row2, int column, int &result)
{
    return m_notes->sorting().compareRows(row1, row2, column, result);
}

void doc::ListBox1_DropObject(const QStringList &files, int action)
{
    Q_UNUSED(action);
    m_notes->filesDropped(files);
}

// ---- categories ----

void doc::setthelabel()
{
    m_notes->showOpenNoteCategory();
}

void doc::updatenotecategories()
{
    m_notes->showCategoryNames();
}

void doc::CreateControls()
{
    DocControls::create(*this);
}

// ---- the Statistics window ----

void doc::checkthelength()
{
    m_statistics->recount();
}

// ---- the update check and the welcome reminder ----

void doc::startAutomaticUpdateCheck()
{
    versionsocket->CheckVersion(platform::updateFeedAddress(), true);
}

void doc::versionsocket_Finished(int code)
{
    mainwindow::window::UpdateCheckReport::finished(*versionsocket, code);
}

void doc::showUpdateAvailableSheet(const QString &productURL)
{
    windowLinks().showUpdateAvailable(*this, productURL);
}

void doc::showReminderWindow()
{
    windowLinks().showReminder(*this);
}
