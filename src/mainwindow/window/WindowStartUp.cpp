#include "mainwindow/window/WindowStartUp.h"
#include "mainwindow/window/WindowLinks.h"
#include "platform/MakerLinks.h"
#include "update/MacPADVersionCheckSocket.h"

#include "mainwindow/list/NoteListBox.h"
#include "mainwindow/fonts/DocFonts.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/window/PaneLayout.h"
#include "mainwindow/window/WindowPanes.h"
#include "interchange/LegacySettings.h"
#include "interchange/OlderNotesConversion.h"
#include "platform/Dates.h"
#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "store/NoteBody.h"
#include "store/NoteIndexFile.h"
#include "store/SettingsFile.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <limits>

using mainwindow::fonts::DocFonts;

namespace mainwindow::window {

WindowStartUp::WindowStartUp(Parts parts)
    : m_p(std::move(parts))
{
}

WindowStartUp::~WindowStartUp() = default;

// ---- the settings file ----

void WindowStartUp::readSettingsFile()
{
    // The window's bounds, the list's width and text size stay as they are
    // when the file lacks them.
    storeWindowLook();
    store::readSettingsFile(m_p.prefs, m_p.settings);
    applyStoredWindowLook();
}

void WindowStartUp::storeWindowLook()
{
    store::SavedSettings &settings = m_p.settings;
    const QRect now = m_p.window.geometry();
    settings.windowLeft = now.left();
    settings.windowTop = now.top();
    settings.windowWidth = now.width();
    settings.windowHeight = now.height();
    settings.listBoxWidth = m_p.list.width();
    settings.listBoxTextSize = m_p.list.textSize();
}

void WindowStartUp::applyStoredWindowLook()
{
    const store::SavedSettings &settings = m_p.settings;
    // The stored bounds, held first to what the window system can map (its
    // coordinates are 16-bit) and the layout's arithmetic can take; then to
    // the screens as they are now: no larger than all of them together (a
    // window far larger costs the window system and the layout minutes), and
    // moved onto the primary screen when no part of it would show on any.
    // Bounds partly on a screen keep their place.
    QRect bounds =
        storedWindowBounds(settings.windowLeft, settings.windowTop, settings.windowWidth, settings.windowHeight);
    bounds.setSize(bounds.size().expandedTo(m_p.window.minimumSize())); // what the window will be
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    const QScreen *primary = QGuiApplication::primaryScreen();
    m_p.window.setGeometry(boundsOnScreens(bounds, areas, primary ? primary->availableGeometry() : QRect()));
    m_p.panes.setListWidth(std::clamp(settings.listBoxWidth, 0, kLargestWindowCoordinate));
    // A text size no font can be drawn in is held to the largest one (the
    // row height adds 5 pixels to it); below 0 means the platform's size.
    m_p.list.setTextSize(std::clamp(settings.listBoxTextSize, 0, kLargestListTextSize));
}

void WindowStartUp::writeSettingsFile()
{
    storeWindowLook();
    // The settings file holds the number as an int, which any usable number
    // fits; one that does not is not turned into another note's number.
    const store::NoteNumber open = m_p.openNote.number();
    const bool fits = open >= std::numeric_limits<int>::min() && open <= std::numeric_limits<int>::max();
    m_p.settings.pUniqueNoteNumberForOpenNote = fits ? int(open) : 0;
    store::writeSettingsFile(m_p.prefs, m_p.settings);
}

// ---- older versions' settings and notes ----

namespace {

// The note folder as older versions left it; not created when missing.
QString olderNoteFolder()
{
    const QString base = platform::preferencesFolder();
    return base.isEmpty() ? QString() : base + QLatin1Char('/') + store::kNoteFolderName;
}

} // namespace

void WindowStartUp::importOlderSettings()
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
    interchange::applyLegacySettings(*fork, m_p.settings);
    applyStoredWindowLook();
}

std::vector<store::NoteRow> WindowStartUp::convertOlderNotes()
{
    return interchange::convertOlderNotes(olderNoteFolder(), platform::longDate(platform::currentDateTime().date()),
                                          [](const QString &text) { platform::services().msgBox(text); },
                                          m_p.editor.document()->defaultFont().family());
}

// ---- the look and the reminders ----

void WindowStartUp::applyListAndEditorLook()
{
    // List width (the search box follows only a widened list), list text
    // size, editor and search box background.
    if (m_p.list.width() < 150)
        m_p.panes.setListWidth(150);
    if (m_p.list.textSize() == 0)
        m_p.list.setTextSize(11);
    applyTextFieldColor(m_p.settings.thelasttextfieldcolor);
    // The editor's own font is the default font, so every new note starts in it.
    m_p.editor.setFont(QFont(DocFonts::installedFamilyFor(m_p.settings.defaultfont), m_p.settings.defaultsize));
}

void WindowStartUp::applyTextFieldColor(store::Rgb color)
{
    const QColor c = QColor::fromRgb(color);
    for (QWidget *w : {static_cast<QWidget *>(&m_p.editor), static_cast<QWidget *>(&m_p.searchBox)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, c);
        w->setPalette(p);
    }
}

void WindowStartUp::showStartupReminders()
{
    store::SavedSettings &settings = m_p.settings;
    // The automatic update check starts once the window has shown its first
    // frame: its first check loads the network module, which the window need
    // not wait for.
    if (settings.autoversioncheck)
        platform::afterFirstPaint(m_p.window, m_p.window, [check = &m_p.versionCheck] {
            check->CheckVersion(platform::updateFeedAddress(), true); // silent but for a newer version
        });
    // A lower build number stored by an older build shows the reminder once more.
    if (settings.pVersionLastUsed < store::kBuildNumber) {
        settings.pDoNotShowReminder = false;
        windowLinks().showReminder(m_p.reminderView);
    } else if (!settings.pDoNotShowReminder) {
        windowLinks().showReminder(m_p.reminderView);
    }
}

} // namespace mainwindow::window
