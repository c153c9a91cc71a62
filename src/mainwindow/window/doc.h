// The main window: the note list, the editor, the search box, the style bar
// and the toolbar. `doc` builds its controls (DocControls) and then its
// parts, from the bottom floor up, each handed the controls and lower parts
// it works on; from then on each part hears its own controls and carries out
// the menu items and toolbar buttons it bound in the window's command table.
// A part reaches a higher floor only through a narrow interface the higher
// floor implements (the list's drops reach import, its first load reaches
// start-up's conversion of older notes, the style bar's Other... colour
// reaches the colour chooser). What stays here: the construction, the close,
// the views the windows above are given (WindowViews.h, DocViews.cpp) and
// the entry points the shell calls.
#pragma once

#include "mainwindow/window/DocControls.h"
#include "mainwindow/window/WindowViews.h"
#include "platform/Menus.h"
#include "platform/WindowCommands.h"
#include "store/SettingsFile.h"

#include <QMainWindow>
#include <QStringList> // noteNames()

#include <functional>
#include <memory>

namespace mainwindow::fonts { class DocFonts; }
namespace mainwindow::note { class OpenNote; }
namespace mainwindow::style { class StyleBar; }
namespace mainwindow::list { class AlarmCheck; class NoteLifeCycle; class NoteListPane; class OpenNoteCategory; class OpenNoteLink; }
namespace mainwindow::search { class NoteSearch; }
namespace mainwindow::sheets { class DeleteConfirmationSheet; }
namespace mainwindow::interchange { class NoteInterchange; }
namespace mainwindow::window { class ColorChooserLink; class EditMenus; class StatisticsLink; class WindowStartUp; }

namespace mainwindow::window {

class doc : public QMainWindow,
            public platform::MenuHandlerTarget,
            public mainwindow::window::PreferencesView,
            public mainwindow::window::ColorChooserView,
            public mainwindow::window::IpodView,
            public mainwindow::window::ReminderView,
            public mainwindow::window::UpdateAvailableView,
            public mainwindow::window::StatisticsView
{
    Q_OBJECT
public:
    // Builds the window, then reads the settings and the notes (Event_Open).
    doc();
    ~doc() override;

    // ---- the shell's entry points ----
    // Files handed over (opened with the program) imported as new notes.
    void importasnewnote(const QString &path);
    // Each file as importasnewnote() takes it (or `importOne`, when given),
    // in order, the user seeing the progress of many and able to cancel.
    void importFiles(const QStringList &paths, const std::function<void(const QString &)> &importOne = {});
    // The open note, whose undo writes the shell waits for at the end.
    mainwindow::note::OpenNote &openNote() { return *m_openNote; }
    // The close for a signal or the end of the session: Quit's saves, run
    // once, and the program quits even when a save fails.
    void closeNow();
    bool isClosed() const { return m_closed; }

    // ---- menu commands: the part that bound the item carries it out ----
    bool menuAction(platform::MenuItem *item) override { return m_commands.run(item); }
    bool handlesMenuItem(const platform::MenuItem *item) const override { return m_commands.handles(item); }
    void enableMenuItems() override; // the menu-enabling pass: each item as its part says

    // ---- the views the windows above are given (DocViews.cpp) ----
    QWidget &viewWindow() override { return *this; }
    store::Rgb lastTextColor() const override;
    void setLastTextColor(store::Rgb color) override;
    void setLastTextFieldColor(store::Rgb color) override;
    void colorSelection(store::Rgb color) override;
    store::SavedSettings &editedSettings() override { return settings; }
    QColor editorBackground() const override;
    int listTextSize() const override;
    void setListTextSize(int size) override;
    void applyTextFieldColor(store::Rgb color) override;
    bool saveOpenNote() override;
    void settingsApplied() override;
    void checkForUpdateNow() override;
    mainwindow::window::ColorChooserView &colorChooserView() override { return *this; }
    const store::SavedSettings &viewedSettings() const override { return settings; }
    QStringList noteNames() const override;
    store::NoteNumber noteNumberOfRow(int row) const override;
    bool addNote(const QString &name, const QTextDocument &text) override;
    void setDoNotShowReminder() override;
    void statisticsClosed() override;

protected:
    // Quit and the close box: the open note, the note index and the settings
    // saved and the run ended; refused once while the open note or the note
    // index cannot be saved.
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // ---- construction, in this order ----
    // The menu bar, the title and the content area at its designed size.
    void Layout();
    // The parts, from the bottom floor up.
    void createParts();
    // The window's own commands: Close, Note Information, iPod, Settings.
    void bindWindowCommands();
    // The window sized for the content area's designed size.
    void fitWindowToContent();
    // The settings, the note list and the open note read in.
    void Event_Open();
    // The orderly end of the run; `force` quits even when the note or the
    // note index cannot be saved.
    bool finishRun(bool force);

    // The settings read at start-up and written at close, which the parts
    // and the windows above (through their views) share.
    store::SavedSettings settings;
    platform::WindowCommands m_commands;
    QWidget *m_content = nullptr;
    bool m_closed = false;

    mainwindow::window::Controls m_c; // made before the parts (DocControls.h)
    // ---- the parts, by floor (destroyed before the controls) ----
    std::unique_ptr<mainwindow::window::WindowPanes> m_panes;
    std::unique_ptr<mainwindow::fonts::DocFonts> m_fonts;
    std::unique_ptr<mainwindow::list::OpenNoteLink> m_openNoteLink;
    std::unique_ptr<mainwindow::note::OpenNote> m_openNote;
    std::unique_ptr<mainwindow::window::ColorChooserLink> m_colorChooser;
    std::unique_ptr<mainwindow::style::StyleBar> m_styleBar;
    std::unique_ptr<mainwindow::list::OpenNoteCategory> m_category;
    std::unique_ptr<mainwindow::list::NoteListPane> m_notes;
    std::unique_ptr<mainwindow::sheets::DeleteConfirmationSheet> m_deleteConfirmation;
    std::unique_ptr<mainwindow::list::NoteLifeCycle> m_life;
    std::unique_ptr<mainwindow::list::AlarmCheck> m_alarms;
    std::unique_ptr<mainwindow::search::NoteSearch> m_search;
    std::unique_ptr<mainwindow::interchange::NoteInterchange> m_interchange;
    std::unique_ptr<mainwindow::window::WindowStartUp> m_startUp;
    std::unique_ptr<mainwindow::window::EditMenus> m_editMenus;
    std::unique_ptr<mainwindow::window::StatisticsLink> m_statistics;
};

// The shared main window, created on first use.
doc *mainWindow();

} // namespace mainwindow::window
