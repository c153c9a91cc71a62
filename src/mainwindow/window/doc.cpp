// The main window's construction, the table of contents of the window: the
// content area, the controls (DocControls), the parts from the bottom floor
// up, the window's own commands; then start-up and the close.
#include "mainwindow/window/doc.h"

#include "mainwindow/controls/WindowControls.h"
#include "mainwindow/fonts/DocFonts.h"
#include "mainwindow/interchange/NoteInterchange.h"
#include "mainwindow/list/AlarmCheck.h"
#include "mainwindow/list/NoteIndexWriter.h"
#include "mainwindow/list/NoteLifeCycle.h"
#include "mainwindow/list/OpenNoteCategory.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/list/NoteListPane.h"
#include "mainwindow/list/NoteSorting.h"
#include "mainwindow/list/OpenNoteLink.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/search/NoteSearch.h"
#include "mainwindow/sheets/clearconfirm.h"
#include "mainwindow/sheets/noteinfowin.h"
#include "mainwindow/style/StyleBar.h"
#include "mainwindow/window/ColorChooserLink.h"
#include "mainwindow/window/DocControls.h"
#include "mainwindow/window/DocToolbar.h"
#include "mainwindow/window/EditMenus.h"
#include "mainwindow/window/StaleTemporariesSweep.h"
#include "mainwindow/window/StatisticsLink.h"
#include "mainwindow/window/UpdateCheckReport.h"
#include "mainwindow/window/WindowLinks.h"
#include "mainwindow/window/WindowPanes.h"
#include "mainwindow/window/WindowStartUp.h"
#include "platform/SharedWindow.h"
#include "platform/Timer.h"
#include "update/MacPADVersionCheckSocket.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLayout>
#include <QLineEdit>
#include <QTextEdit>

using mainwindow::fonts::DocFonts;
using mainwindow::interchange::NoteInterchange;
using mainwindow::list::AlarmCheck;
using mainwindow::list::NoteLifeCycle;
using mainwindow::list::NoteListPane;
using mainwindow::list::OpenNoteCategory;
using mainwindow::list::OpenNoteLink;
using mainwindow::note::OpenNote;
using mainwindow::search::NoteSearch;
using mainwindow::sheets::DeleteConfirmationSheet;
using mainwindow::sheets::noteinfowin;
using mainwindow::style::StyleBar;
using mainwindow::window::ColorChooserLink;
using mainwindow::window::DocToolbar;
using mainwindow::window::DocControls;
using mainwindow::window::EditMenus;
using mainwindow::window::StatisticsLink;
using mainwindow::window::WindowLinks;
using mainwindow::window::WindowPanes;
using mainwindow::window::WindowStartUp;
using mainwindow::window::kDesignedContentSize;
using mainwindow::window::kMinimumContentSize;
using mainwindow::window::windowLinks;
using update::MacPADVersionCheckSocket;

namespace mainwindow::window {

doc *mainWindow()
{
    return platform::SharedWindow<doc>::instance();
}

doc::doc()
{
    Layout();
    std::vector<mainwindow::window::LockedControl> edgeLocks;
    m_c = DocControls::create(*this, *m_content, edgeLocks);
    m_panes = std::make_unique<WindowPanes>(
        *this, *m_content,
        WindowPanes::Controls{*m_c.ListBox1, *m_c.eFindField, *m_c.searchpopup, *m_c.sliderectangle, *m_c.Field1},
        std::move(edgeLocks));
    createParts();
    bindWindowCommands();
    fitWindowToContent();
    Event_Open();
}

// The parts go before the controls, and each takes its connections to them
// along: the controls say nothing more to them.
doc::~doc() = default;

void doc::createParts()
{
    const platform::MenuItems &menu = platform::sharedMenuBar()->items();
    // controls/ and fonts/
    m_fonts = std::make_unique<DocFonts>();
    // note/
    m_openNoteLink = std::make_unique<OpenNoteLink>(settings, *m_c.ListBox1->noteModel(), m_closed);
    m_openNote = std::make_unique<OpenNote>(*m_c.Field1, *m_fonts, *m_openNoteLink, m_commands, menu);
    // style/
    m_colorChooser = std::make_unique<ColorChooserLink>(*this);
    m_styleBar = std::make_unique<StyleBar>(
        StyleBar::Controls{*m_c.Field1, *m_c.cSizeBox, *m_c.cFontBox, *m_c.cBoldBox, *m_c.cItalicBox, *m_c.cUnderlineBox,
                           *m_c.cColorBox, *m_c.tStyleCheckTimer},
        settings, *m_openNote, *m_colorChooser, menu, m_commands);
    // list/: the open note's category shown, the pane, then the life cycle,
    // which opens the pane's notes
    m_category = std::make_unique<OpenNoteCategory>(*m_c.ListBox1, *m_c.Rectangle1, *m_openNote, menu);
    m_notes = std::make_unique<NoteListPane>(*m_c.ListBox1, *m_c.Field1, *m_c.Rectangle1, *m_category, settings, *m_openNote,
                                             *m_styleBar, this, menu, m_commands);
    m_deleteConfirmation = std::make_unique<DeleteConfirmationSheet>(*this);
    m_life = std::make_unique<NoteLifeCycle>(NoteLifeCycle::Parts{
        *m_deleteConfirmation, *m_c.ListBox1, *m_notes, m_notes->sorting(), *m_category, *m_styleBar, *m_c.tStyleCheckTimer, settings, *m_openNote, menu,
        m_commands});
    m_alarms = std::make_unique<AlarmCheck>(*m_c.ListBox1, settings);
    // search/, sheets/ and interchange/
    m_search = std::make_unique<NoteSearch>(
        NoteSearch::Controls{*m_c.eFindField, *m_c.searchpopup, *m_c.Field1, *m_c.ListBox1, *m_openNote}, settings,
        *m_life, menu, m_commands);
    m_interchange = std::make_unique<NoteInterchange>(NoteInterchange::Parts{
        *this, *m_c.ListBox1, *m_c.Field1, *m_fonts, settings, *m_openNote, *m_life, *m_notes, menu, m_commands});
    // window/
    m_startUp = std::make_unique<WindowStartUp>(WindowStartUp::Parts{
        *this, *m_c.ListBox1, *m_panes, *m_c.Field1, *m_c.eFindField, settings, *m_openNote, m_notes->prefs(), *m_c.versionsocket,
        *this});
    m_editMenus = std::make_unique<EditMenus>(*this, *m_c.Field1, menu, m_commands);
    m_statistics = std::make_unique<StatisticsLink>(*m_c.Field1, *m_c.lengthtimer, menu.wordCount, m_commands, *this);
}

void doc::bindWindowCommands()
{
    const platform::MenuItems &menu = platform::sharedMenuBar()->items();
    // Quitting closes the main window, whose close saves and quits.
    m_commands.bind(menu.fileClose, [this] { close(); });
    // The note information sheet for the open note; the note is not saved
    // first. Its Okay brings the alarms, the category shown and the order up
    // to date.
    const auto showNoteInformation = [this] {
        noteinfowin::show({*this, *m_c.ListBox1, *m_openNote, settings,
                           [alarms = m_alarms.get(), category = m_category.get(), notes = m_notes.get()] {
                               alarms->checkforalarms();
                               category->show();
                               notes->sorting().resortByKeepSortedMode();
                           }});
    };
    m_commands.bind(menu.fileEditNoteInformation, showNoteInformation);
    connect(m_c.Rectangle1, &mainwindow::controls::RectangleControl::mouseDown, this,
            [this, item = menu.fileEditNoteInformation] { m_commands.run(item); });
    m_commands.bind(menu.fileExportNotesToiPod, [this] { windowLinks().openIpodWindow(*this); });

    // The toolbar: most buttons carry out a menu item's command; the iPod
    // button and Settings have commands of their own.
    DocToolbar &toolbar = *m_c.DocToolbar1;
    m_commands.bindButton(toolbar.AddNote, menu.fileNewNote);
    m_commands.bindButton(toolbar.DeleteNote, menu.editClearNote);
    m_commands.bindButton(toolbar.NoteInfo, menu.fileEditNoteInformation);
    m_commands.bindButton(toolbar.PrintNote, menu.filePrint);
    m_commands.bindButton(toolbar.EmailNote, menu.fileSendAsEmail);
    m_commands.bind(toolbar.iPodTransfer, [this] {
        // The iPod window reads the saved body file, so the open note is saved first.
        if (m_c.ListBox1->ListCount() >= 1)
            m_openNote->saveOpenNote();
        windowLinks().openIpodWindow(*this);
    });
    // Unlike Preferences... the open note is not saved first.
    m_commands.bind(toolbar.Settings,
                    [this] { windowLinks().openPreferences(*this, WindowLinks::PreferencesPane::Unchanged); });
    connect(m_c.versionsocket, &MacPADVersionCheckSocket::Finished, this,
            [this](int code) { mainwindow::window::UpdateCheckReport::finished(*m_c.versionsocket, code); });
    connect(m_c.versionsocket, &MacPADVersionCheckSocket::UpdateAvailable, this,
            [this](const QString &productURL) { windowLinks().showUpdateAvailable(*this, productURL); });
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
    if (!m_closed && !finishRun(false)) {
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
    m_panes->applyPaneRule();
}

void doc::contextMenuEvent(QContextMenuEvent *event)
{
    m_editMenus->popupContextualMenu(event->globalPos());
    event->accept();
}

void doc::enableMenuItems()
{
    m_commands.showStates();
    m_styleBar->showFavoriteColorNames();
    m_c.tStyleCheckTimer->setMode(platform::Timer::Single); // the style read-out, re-armed
}

// ---- start-up and closing ----

void doc::Event_Open()
{
    mainwindow::window::StaleTemporariesSweep::afterFirstPaint(*this); // upkeep, once the window is up
    m_notes->open();
    m_styleBar->fillSizeBox();
    m_fonts->listFonts(m_c.cFontBox); // the Font menu and the font box
    // The settings: from a first start's values (SavedSettings' own) the
    // settings file or else older versions' settings take them.
    if (store::settingsFileExists())
        m_startUp->readSettingsFile();
    else
        m_startUp->importOlderSettings();
    store::fillEmptySettings(settings); // defaults for what is still empty
    m_openNote->setNumber(settings.pUniqueNoteNumberForOpenNote); // the note open when the run last ended
    m_notes->showCategoryNames();
    m_startUp->applyListAndEditorLook();
    platform::sharedMenuBar()->enableMenuItems(this); // the menus' states from the start
    m_c.ListBox1->setDefaultRowHeight(m_c.ListBox1->textSize() + 5);
    m_notes->load(*m_startUp);
    // The note open when the run last ended; the first when no row holds it.
    m_life->LoadNote(int(m_c.ListBox1->findNoteRow(m_openNote->number()).value_or(0)), false);
    m_c.ListBox1->setHeading(0, QStringLiteral("Note Title"));
    m_openNote->watchEdits(); // the user's typing from here on
    m_alarms->checkforalarms();
    m_styleBar->showFavoriteColorNames();
    m_startUp->showStartupReminders();
}

bool doc::finishRun(bool force)
{
    // The open note and the note list each refuse a Quit once when they
    // cannot be saved; both are tried at the same Quit, so that the next one
    // ends the run, as each one's message says.
    const bool noteSaved = m_openNote->saveBeforeQuit(force);
    const bool listSaved = m_notes->indexWriter().writeBeforeQuit(force);
    if (!noteSaved || !listSaved)
        return false;
    m_closed = true;
    m_notes->indexWriter().stop();
    // The settings file refuses no Quit: a failure is told, and the run ends.
    m_startUp->writeSettingsFile();
    QCoreApplication::exit(0);
    return true;
}

void doc::importasnewnote(const QString &path)
{
    m_interchange->importAsNewNote(path);
}

void doc::importFiles(const QStringList &paths, const std::function<void(const QString &)> &importOne)
{
    m_interchange->importFiles(paths, importOne);
}

} // namespace mainwindow::window
