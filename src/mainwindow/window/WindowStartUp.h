// What the main window reads at start-up and writes at close besides the
// notes: the settings file (or an older version's settings) with the
// window's bounds and the list's width and text size, the look of the list
// and the fields that follows from the settings, and the reminders a start
// shows.
#pragma once

#include "mainwindow/list/NoteListPane.h"
#include "mainwindow/window/WindowViews.h"
#include "store/NoteRow.h"
#include "store/Rgb.h"

#include <functional>
#include <memory>
#include <vector>

namespace mainwindow::list { class NoteListBox; }
namespace mainwindow::note { class OpenNote; }
namespace update { class MacPADVersionCheckSocket; }

class QLineEdit;
class QTextEdit;
class QWidget;
namespace store {
struct SavedSettings;
class XMLPreferences;
}

namespace mainwindow::window {

class WindowPanes;

class WindowStartUp final : public mainwindow::list::OlderNotesSource
{
public:
    struct Parts
    {
        QWidget &window; // its bounds
        mainwindow::list::NoteListBox &list; // its width and text size
        WindowPanes &panes;
        QTextEdit &editor;
        QLineEdit &searchBox;
        store::SavedSettings &settings;
        // The open note, whose number the settings file keeps.
        const mainwindow::note::OpenNote &openNote;
        // The settings store, which the note list's index shares.
        store::XMLPreferences &prefs;
        // The automatic update check, and the welcome reminder window shown
        // over `reminderView`.
        update::MacPADVersionCheckSocket &versionCheck;
        ReminderView &reminderView;
    };
    explicit WindowStartUp(Parts parts);
    ~WindowStartUp();

    // The settings file into the settings; the window's bounds, the list's
    // width and text size stay as they are when the file lacks them.
    void readSettingsFile();
    // The window's bounds, the list's width and text size and the settings
    // into the settings file.
    void writeSettingsFile();
    // An older version's settings, where they are found.
    void importOlderSettings();
    // The notes of an older version, converted as new notes.
    std::vector<store::NoteRow> convertOlderNotes() override;

    // The list's width and text size, the fields' background, the editor's font.
    void applyListAndEditorLook();
    // The background of the editor and the search box.
    void applyTextFieldColor(store::Rgb color);
    // The automatic update check (once the window has shown its first frame)
    // and the reminder window, as the settings say.
    void showStartupReminders();

private:
    // The window's bounds, the list's width and text size into the settings,
    // and back from them as far as they fit.
    void storeWindowLook();
    void applyStoredWindowLook();

    Parts m_p;
};

} // namespace mainwindow::window
