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
using mainwindow::window::DocCommands;
using mainwindow::window::DocControls;
using mainwindow::window::EditMenus;
using mainwindow::window::NoteInterchange;
using mainwindow::window::NoteLifeCycle;
using mainwindow::window::StatisticsLink;
using mainwindow::window::ToolButton;
using mainwindow::window::WindowPanes;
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
    : m_search(std::make_unique<NoteSearch>(settings, *this, menuItems()))
    , m_editMenus(std::make_unique<EditMenus>())
{
    Layout();
    CreateControls();
    createParts();
    fitWindowToContent();
    ListBox1_Open();
    cSizeBox_Open();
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
    m_panes->setControls({ListBox1, eFindField, searchpopup, sliderectangle, Field1});
    m_fonts = std::make_unique<DocFonts>();
    m_openNoteLink = std::make_unique<OpenNoteLink>(settings, *ListBox1, m_closed);
    m_openNote = std::make_unique<OpenNote>(*Field1, *m_fonts, *m_openNoteLink);
    mUndoBackupTimer = &m_openNote->undo().timer();
    m_notes = std::make_unique<NoteListPane>(*ListBox1, *Field1, *Rectangle1, settings, *m_openNote, *this,
                                             NoteListPane::Window{
                                                 [this]() -> store::XMLPreferences & { return prefs(); },
                                                 [this](const QStringList &files) { importFiles(files); },
                                                 [this] { return convertOlderNotes(); },
                                                 [this] {
                                                     setselectiontofavorite();
                                                     LoadNote(0, false);
                                                 },
                                             },
                                             this, menuItems());
    m_styleBar = std::make_unique<StyleBar>(
        StyleBar::Controls{Field1, cSizeBox, cFontBox, cBoldBox, cItalicBox, cUnderlineBox, cColorBox,
                           tStyleCheckTimer},
        settings, *m_openNote,
        StyleBar::Window{[this] { windowLinks().chooseSelectionColor(*this); }, [this] { setselectiontofavorite(); }},
        menuItems());
    m_startUp = std::make_unique<WindowStartUp>(WindowStartUp::Parts{
        *this, *ListBox1, *m_panes, *Field1, *eFindField, settings, *m_openNote,
        [this] { return m_notes && m_notes->indexWriter().quiet(); }, [this] { startAutomaticUpdateCheck(); },
        [this] { showReminderWindow(); }});
    m_life = std::make_unique<NoteLifeCycle>(
        NoteLifeCycle::Parts{[this](const QString &noteName, std::function<void()> deleteNote) {
                                 clearconfirm::ask(*this, noteName, std::move(deleteNote));
                             },
                             *ListBox1, *m_notes, *m_styleBar, *tStyleCheckTimer, settings, *m_openNote});
    m_editMenus->setParts({this, Field1, tStyleCheckTimer, m_search.get(), m_styleBar.get(), m_openNote.get(),
                           &settings, &menuItems()});
    m_search->setControls({eFindField, searchpopup, Field1, ListBox1, m_openNote.get()});
    m_interchange = std::make_unique<NoteInterchange>(NoteInterchange::Parts{
        this, ListBox1, Field1, m_fonts.get(), &settings, m_openNote.get(), this, &m_notes->sorting(),
        [this] { removestyles(); },
        [this] { return mAssignNewFileName(); },
        [this]() -> std::shared_ptr<void> { return std::make_shared<NoteListPane::NoteNumberBatch>(*m_notes); },
        [this] { return m_notes->indexWriter().holdWrites(); }});
    m_alarms = std::make_unique<AlarmCheck>(*ListBox1, settings);
    m_statistics = std::make_unique<StatisticsLink>(
        *Field1, *lengthtimer, menuItems().wordCount,
        StatisticsLink::Window{
            [this] { windowLinks().showStatistics(*this); },
            [this] { windowLinks().closeStatistics(*this); },
            [this] { return windowLinks().statisticsShown(*this); },
            [this](const editing::TextCounts &note, const editing::TextCounts &selection) {
                windowLinks().showStatisticsCounts(*this, note, selection);
            },
        });
    // The window's own controls.
    connect(versionsocket, &MacPADVersionCheckSocket::Finished, this, &doc::versionsocket_Finished);
    connect(versionsocket, &MacPADVersionCheckSocket::UpdateAvailable, this, &doc::showUpdateAvailableSheet);
    connect(DocToolbar1, &mainwindow::window::DocToolbar::itemAction, this, &doc::DocToolbar1_Action);
    connect(Rectangle1, &mainwindow::window::RectangleControl::mouseDown, this,
            [this](int x, int y) { Rectangle1_MouseDown(x, y); });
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

void doc::sliderectangle_MouseEnter()
{
    m_panes->gripEntered();
}

void doc::sliderectangle_MouseExit()
{
    m_panes->gripLeft();
}

void doc::sliderectangle_MouseDrag(int x, int y)
{
    m_panes->gripDragged(x, y);
}

// ---- editing ----

void doc::Field1_TextChange()
{
    m_openNote->editorChanged();
}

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

// ---- menu handlers ----

bool doc::_fileexportNotesToiPod_Action()
{
    windowLinks().openIpodWindow(*this);
    return false;
}

bool doc::_filenewNote_Action()
{
    createblanknote();
    return false;
}

bool doc::_FileClose_Action()
{
    // Quitting closes the main window, whose Close handler saves and quits.
    close();
    return false;
}

bool doc::_FileSortNotesByName_Action()
{
    mSortByName();
    return false;
}

bool doc::_FileSortNotesByCategory_Action()
{
    mSortByCategory();
    return false;
}

bool doc::_FileSortNotesByDate_Action()
{
    mSortByDate();
    return false;
}

bool doc::_SortNotesKeepNotesSortedByName_Action()
{
    m_notes->sorting().keepSortedBy(store::SortKey::Name);
    return false;
}

bool doc::_SortNotesKeepNotesSortedByCategory_Action()
{
    m_notes->sorting().keepSortedBy(store::SortKey::Category);
    return false;
}

bool doc::_SortNotesKeepNotesSortedByDateCreated_Action()
{
    m_notes->sorting().keepSortedBy(store::SortKey::Date);
    return false;
}

bool doc::_NoteCategoryMenu_Action(int index)
{
    m_notes->setOpenNoteCategory(index);
    return false;
}

bool doc::_EditClearNote_Action()
{
    m_life->askToDeleteOpenNote();
    return false;
}

// Opens the next note, the first after the last.
bool doc::_editnextNote_Action()
{
    m_notes->openNextNote();
    return false;
}

// Opens the previous note, the last before the first.
bool doc::_editpreviousNote_Action()
{
    m_notes->openPreviousNote();
    return false;
}

// The note information sheet for the open note; the note is not saved first.
bool doc::_fileeditNoteInformation_Action()
{
    noteinfowin::show({this, ListBox1, m_openNote.get(), &settings, [this] {
                           checkforalarms();
                           setthelabel();
                           resortByKeepSortedMode();
                       }});
    return false;
}

bool doc::_mpSetup_Action()
{
    m_interchange->pageSetup();
    return false;
}

// ---- the note list ----

bool doc::ListBox1_CellBackgroundPaint(QPainter &g, int row, int column, const QRect &cell)
{
    Q_UNUSED(column);
    return m_notes->cellBackgroundPaint(g, row, cell);
}

bool doc::ListBox1_CompareRows(int row1, int row2, int column, int &result)
{
    return m_notes->sorting().compareRows(row1, row2, column, result);
}

bool doc::ListBox1_CellClick(int row, int column, int x, int y)
{
    Q_UNUSED(column);
    Q_UNUSED(x);
    Q_UNUSED(y);
    return m_notes->cellClick(row);
}

void doc::ListBox1_DoubleClick()
{
    m_notes->doubleClick();
}

void doc::ListBox1_Change()
{
    m_notes->selectionChanged();
}

bool doc::ListBox1_DragRow(int row)
{
    Q_UNUSED(row);
    return m_notes->rowDragged();
}

void doc::ListBox1_GotFocus()
{
    m_notes->gotFocus();
}

void doc::ListBox1_Open()
{
    m_notes->open();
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

// ---- the category swatch beside the style bar ----

void doc::Rectangle1_MouseEnter()
{
    m_notes->swatchEntered();
}

void doc::Rectangle1_MouseExit()
{
    m_notes->swatchLeft();
}

// A click on the category swatch shows the note information sheet.
bool doc::Rectangle1_MouseDown(int, int)
{
    _fileeditNoteInformation_Action();
    return false;
}

// ---- the toolbar ----

void doc::DocToolbar1_Action(ToolButton *item)
{
    if (item)
        DocCommands::runToolbarItem(*this, item);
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

// Shows or closes the Statistics window; the item's caption says which it
// does next.
bool doc::_floatingdocumentmenu_Action()
{
    m_statistics->toggle();
    return false;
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
