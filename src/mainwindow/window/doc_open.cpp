// Start-up and closing of the main window: the built-in defaults, the fonts,
// the settings, the note list and the note open last; and on close the open
// note, the note index and the settings saved before the run ends.
#include "mainwindow/window/doc.h"

#include "mainwindow/style/DocFonts.h"
#include "mainwindow/list/NoteIndexWriter.h"
#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/list/NoteListPane.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/window/StaleTemporariesSweep.h"
#include "mainwindow/window/WindowPanes.h"
#include "interchange/LegacySettings.h"
#include "interchange/OlderNotesConversion.h"
#include "platform/Dates.h"
#include "platform/Folders.h"
#include "platform/Menus.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "store/NoteIndexFile.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTextEdit>

#include <algorithm>

void doc::Event_Open()
{
    StaleTemporariesSweep::afterFirstPaint(*this); // upkeep, once the window is up
    m_fonts->listFonts(cFontBox); // the Font menu and the font box
    // The settings: from a first start's values (SavedSettings' own) the
    // settings file or else older versions' settings take them.
    if (store::settingsFileExists())
        mReadPreferences();
    else
        ImportFrom481StylePrefs();
    fillMissingSettings();
    updatenotecategories();
    applyListAndEditorLook();
    platform::sharedMenuBar()->enableMenuItems(this); // the menus' states from the start
    ListBox1->setDefaultRowHeight(ListBox1->textSize() + 5);
    loadlistbox();
    LoadNote(mGetListboxRow(settings.pUniqueNoteNumberForOpenNote), false);
    ListBox1->setHeading(0, QStringLiteral("Note Title"));
    m_openNote->watchEdits(); // the user's typing from here on
    checkforalarms();
    checkfavoritecolors();
    showStartupReminders();
}

void doc::fillMissingSettings()
{
    store::fillEmptySettings(settings);
}

void doc::applyListAndEditorLook()
{
    // List width (the search box follows only a widened list), list text
    // size, editor and search box background.
    if (ListBox1->width() < 150)
        m_panes->setListWidth(150);
    if (ListBox1->textSize() == 0)
        ListBox1->setTextSize(11);
    applyTextFieldColor(settings.thelasttextfieldcolor);
    // The editor's own font is the default font, so every new note starts in it.
    Field1->setFont(QFont(DocFonts::installedFamilyFor(settings.defaultfont), settings.defaultsize));
}

void doc::showStartupReminders()
{
    // The automatic update check starts once the window has shown its first
    // frame: its first check loads the network module, which the window need
    // not wait for.
    if (settings.autoversioncheck)
        platform::afterFirstPaint(*this, *this, [this] { startAutomaticUpdateCheck(); });
    // A lower build number stored by an older build shows the reminder once more.
    if (settings.pVersionLastUsed < store::kBuildNumber) {
        settings.pDoNotShowReminder = false;
        showReminderWindow();
    } else if (!settings.pDoNotShowReminder) {
        showReminderWindow();
    }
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

// ---- the note index ----

void doc::loadlistbox()
{
    m_notes->load();
}

void doc::mReadNoteDataFile()
{
    m_notes->appendIndexFileRows();
}

void doc::mWriteNoteDataFile(bool legacyLayout)
{
    m_notes->indexWriter().write(legacyLayout);
}

store::XMLPreferences &doc::prefs()
{
    if (!m_prefs)
        m_prefs = std::make_unique<store::XMLPreferences>([this](const QString &text) {
            if (!m_notes || !m_notes->indexWriter().quiet())
                platform::services().msgBox(text);
        });
    return *m_prefs;
}

// ---- the settings file ----

void doc::mReadPreferences()
{
    // The window's bounds, the list's width and text size stay as they are
    // when the file lacks them.
    storeWindowLook();
    store::readSettingsFile(prefs(), settings);
    applyStoredWindowLook();
}

void doc::storeWindowLook()
{
    const QRect now = geometry();
    settings.windowLeft = now.left();
    settings.windowTop = now.top();
    settings.windowWidth = now.width();
    settings.windowHeight = now.height();
    settings.listBoxWidth = ListBox1->width();
    settings.listBoxTextSize = ListBox1->textSize();
}

void doc::applyStoredWindowLook()
{
    // The stored bounds, held first to what the window system can map (its
    // coordinates are 16-bit) and the layout's arithmetic can take; then to
    // the screens as they are now: no larger than all of them together (a
    // window far larger costs the window system and the layout minutes), and
    // moved onto the primary screen when no part of it would show on any.
    // Bounds partly on a screen keep their place.
    QRect bounds =
        storedWindowBounds(settings.windowLeft, settings.windowTop, settings.windowWidth, settings.windowHeight);
    bounds.setSize(bounds.size().expandedTo(minimumSize())); // what the window will be
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    const QScreen *primary = QGuiApplication::primaryScreen();
    setGeometry(boundsOnScreens(bounds, areas, primary ? primary->availableGeometry() : QRect()));
    m_panes->setListWidth(std::clamp(settings.listBoxWidth, 0, kLargestWindowCoordinate));
    // A text size no font can be drawn in is held to the largest one (the
    // row height adds 5 pixels to it); below 0 means the platform's size.
    ListBox1->setTextSize(std::clamp(settings.listBoxTextSize, 0, kLargestListTextSize));
}

void doc::writetoprefsfile()
{
    storeWindowLook();
    store::writeSettingsFile(prefs(), settings);
}

// ---- call points of later work ----

namespace {

// The note folder as older versions left it; not created when missing.
QString olderNoteFolder()
{
    const QString base = platform::preferencesFolder();
    return base.isEmpty() ? QString() : base + QLatin1Char('/') + store::kNoteFolderName;
}

} // namespace

void doc::ImportFrom481StylePrefs()
{
    const QString folder = olderNoteFolder();
    if (folder.isEmpty())
        return;
    const auto fork = interchange::openResourceFork(folder + QLatin1Char('/') + interchange::kLegacyPreferencesFileName);
    if (!fork)
        return;
    // As for the settings file: what the older file lacks keeps the window's
    // current bounds, list width and text size.
    storeWindowLook();
    interchange::applyLegacySettings(*fork, settings);
    applyStoredWindowLook();
}

std::vector<store::NoteRow> doc::convertOlderNotes()
{
    return interchange::convertOlderNotes(olderNoteFolder(), platform::longDate(platform::currentDateTime().date()),
                                          [](const QString &text) { platform::services().msgBox(text); });
}
