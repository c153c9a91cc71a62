// The main window: the note list, the editor, the search box, the style bar
// and the toolbar. It owns the parts that do the work, each keeping its own
// state and holding only the controls and settings it works on: the open
// note and its undo, the note list (its rows, sorting, index file and note
// numbers), search, the style bar, the fonts, the edit menus, the panes'
// layout, the note life cycle, start-up and the settings file, interchange
// and alarms. The open note is made first among them, and the parts that
// need it get it; opening another note goes through OpenNoteAccess, which
// the window offers. Its own methods are the handlers by name, one-line
// forwarders to those parts (doc.cpp); DocCommands binds the menu and toolbar items
// to them. Its controls and settings are its own: the windows above reach
// the settings through their views (WindowViews.h), and each control bears
// its name as its object name.
#pragma once

#include "mainwindow/list/AlarmCheck.h"
#include "mainwindow/window/EditMenus.h"
#include "mainwindow/note/EditorUndo.h"
#include "mainwindow/interchange/NoteInterchange.h"
#include "mainwindow/list/NoteLifeCycle.h"
#include "mainwindow/search/NoteSearch.h"
#include "mainwindow/list/NoteSorting.h"
#include "mainwindow/note/OpenNoteAccess.h"
#include "mainwindow/note/OpenNote.h"
#include "mainwindow/window/PaneLayout.h"
#include "mainwindow/window/WindowViews.h"
#include "mainwindow/style/StyleBar.h"
#include "platform/Menus.h"
#include "platform/WindowCommands.h"
#include "store/NoteRow.h"
#include "store/SettingsFile.h"
#include "store/Rgb.h"

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace mainwindow::note { class OpenNote; }

class QComboBox;
class QContextMenuEvent;
class QMenu;
class QLineEdit;
class QPainter;
class QTextDocument;
class QTextEdit;
class MacPADVersionCheckSocket;
namespace mainwindow::style { class DocFonts; }
namespace mainwindow::style { class StyleBar; }
namespace mainwindow::list { class NoteIndexWriter; class NoteListBox; class NoteListPane; class OpenNoteLink; }
namespace mainwindow::search { class NoteSearch; }
namespace mainwindow::list { class NoteSorting; }
namespace mainwindow::window {
class BevelButton;
class ColorChooserLink;
class DocControls;
class DocToolbar;
class EditMenus;
class PopupArrow;
class RectangleControl;
class StatisticsLink;
class ToolButton;
class WindowPanes;
class WindowStartUp;
}
namespace platform {
class MenuItem;
class Timer;
}
namespace store {
class NoteNumbers;
class XMLPreferences;
}

class doc : public QMainWindow,
            public platform::MenuHandlerTarget,
            public mainwindow::note::OpenNoteAccess,
            public mainwindow::window::PreferencesView,
            public mainwindow::window::ColorChooserView,
            public mainwindow::window::IpodView,
            public mainwindow::window::ReminderView,
            public mainwindow::window::UpdateAvailableView,
            public mainwindow::window::StatisticsView
{
    Q_OBJECT
public:
    doc();
    ~doc() override;

    // The undo level shown (the open note's undo history keeps it).
    int CurrentUndoLevel() const { return m_openNote->undo().currentLevel(); }
    void setCurrentUndoLevel(int level) { m_openNote->undo().setCurrentLevel(level); }
    // A note is being loaded into the editor (the open note's load guard).
    bool loadingnote() const;

    // The content area the controls are placed in (the window below its
    // menu bar and toolbar); positions of the controls are in its coordinates.
    QWidget *content() const { return m_content; }

    // ---- control event handlers the tests call ----
    void ListBox1_DropObject(const QStringList &files, int action);
    bool ListBox1_CompareRows(int row1, int row2, int column, int &result);
    void eFindField_GotFocus() { m_search->boxGotFocus(); }
    void eFindField_LostFocus() { m_search->boxLostFocus(); }
    bool searchpopup_MouseDown(int, int) { return m_search->showScopeMenu(); }
    void mUndoBackupTimer_Action() { editorUndo().timerAction(); }
    void lengthtimer_Action() { checkthelength(); }
    // Recounts the open note and its selection into the Statistics window
    // when it is shown.
    void checkthelength();
    void tStyleCheckTimer_Action() { stylecheck(); }

    // ---- window events ----
    // Menu commands, while the window is in front, go to the part that
    // bound the item in the window's command table.
    bool menuAction(platform::MenuItem *item) override { return m_commands.run(item); }
    bool handlesMenuItem(const platform::MenuItem *item) const override { return m_commands.handles(item); }
    // The shared menu bar's items, which the window hands to its parts (the
    // bar outlives the window).
    const platform::MenuItems &menuItems() const { return platform::sharedMenuBar()->items(); }
    // The menu-enabling pass: Search Again, Undo, Redo, the keep-sorted
    // marks, the favourite colour names, and the style read-out re-armed.
    void enableMenuItems() override { Event_EnableMenuItems(); }
    void Event_EnableMenuItems() { m_editMenus->enableMenuItems(); }
    // Applies the pane layout rule (list, search box, grip, editor). Runs
    // whenever the content is resized or the list's width changes, so the
    // geometry holds whenever the window is drawn.
    void Event_Paint();

    // The background of the editor and the search box.
    void applyTextFieldColor(store::Rgb color) override;

    // ---- note store and start-up (NoteLifeCycle, NoteListPane, WindowStartUp) ----
    void Event_Open();
    // Saves the open note, the note index and the settings and ends the run.
    // False (and nothing more done) when the open note could not be saved:
    // its text stays in the editor, and only a second Quit in a row quits.
    bool Event_Close();
    // The orderly close for a signal or the end of the desktop session: the
    // same saves as Quit, run once, and the program quits even when a save
    // fails (there is no one left to answer).
    void closeNow();
    bool isClosed() const { return m_closed; }
    // Opens the note of `row`. With `saveFirst` the open note is saved first;
    // when that fails the open note stays open and nothing else happens.
    void LoadNote(int row, bool saveFirst) override;
    // Saves the open note (its caret and name into its row, its text into its
    // body file). False, after telling the user, when the text could not be
    // written: it is then still in the editor only.
    bool closecurrentnote();
    void createblanknote();
    void deletethecurrentfile();
    int mGetListboxRow(int noteNumber);
    void writetoprefsfile();
    void setthelabel();
    void updatenotecategories();
    void checkforalarms() { m_alarms->checkforalarms(); }
    QDateTime getdatefromstring(const QString &alarmTime)
    {
        return mainwindow::window::AlarmCheck::getdatefromstring(alarmTime);
    }
    void checkfavoritecolors() { m_styleBar->showFavoriteColorNames(); }

    // ---- the parts the window is made of ----
    mainwindow::note::OpenNote &openNote() { return *m_openNote; }
    // The settings store, its messages shown as message boxes.
    store::XMLPreferences &prefs();

    // The search of the search box; true on a hit.
    bool findtheitem() { return m_search->findtheitem(); }

    // ---- editing: undo, style, insert (EditorUndo, StyleBar, EditMenus) ----
    void removestyles() { m_styleBar->removeStyles(); }
    void setselectiontofavorite() { m_styleBar->setSelectionToFavorite(); }
    void mClearTheUndos() { editorUndo().clear(); }
    void mUndoBackup() { editorUndo().backup(); }
    void mUndo() { editorUndo().undo(); }
    void mRedo() { editorUndo().redo(); }
    void stylecheck() { m_styleBar->stylecheck(); }
    mainwindow::window::EditMenus &editMenus() { return *m_editMenus; }
    const mainwindow::window::EditMenus &editMenus() const { return *m_editMenus; }
    mainwindow::search::NoteSearch &search() { return *m_search; }

    // Files imported as new notes.
    void importasnewnote(const QString &path) { m_interchange->importAsNewNote(path); }
    // Each file as importasnewnote() takes it, in order, the user seeing the
    // progress of many and able to cancel.
    void importFiles(const QStringList &paths, const std::function<void(const QString &)> &importOne = {})
    {
        m_interchange->importFiles(paths, importOne);
    }

    // ---- update check and welcome reminder (UpdateCheckReport, WindowLinks) ----
    // The start-up check of the update feed, silent but for a newer version.
    void startAutomaticUpdateCheck();
    // The welcome and donation reminder window.
    void showReminderWindow();
    // The Update Available sheet on this window, offering `productURL`.
    void showUpdateAvailableSheet(const QString &productURL);

    // ---- importing, exporting, hand-offs and printing (NoteInterchange) ----
    void mExportAsText() { m_interchange->exportAsText(); }
    void mExportAsRTF() { m_interchange->exportAsRtf(); }
    void mEmailTheNote() { m_interchange->emailTheNote(); }
    void print() { m_interchange->print(); }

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
    bool saveOpenNote() override { return closecurrentnote(); }
    void settingsApplied() override;
    void checkForUpdateNow() override;
    mainwindow::window::ColorChooserView &colorChooserView() override { return *this; }
    const store::SavedSettings &viewedSettings() const override { return settings; }
    QStringList noteNames() const override;
    QString noteNumberOfRow(int row) const override;
    bool addNote(const QString &name, const QTextDocument &text) override;
    void setDoNotShowReminder() override;
    void statisticsClosed() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    friend class mainwindow::window::DocControls;

    // The update check's end, reported as the check asked.
    void versionsocket_Finished(int code);

    // ---- the window's own steps, by their names ----
    void loadlistbox();
    void mWriteNoteDataFile(bool legacyLayout);
    void mReadPreferences();
    QString mAssignNewFileName();
    mainwindow::note::EditorUndo &editorUndo() { return m_openNote->undo(); }
    void ImportFrom481StylePrefs();
    void mSaveEditfieldToTextFile(const QString &noteNumber, const QTextDocument *styledText);
    mainwindow::list::NoteSorting &sorting();
    // Sorts the list again when a keep-sorted mode is on.
    void resortByKeepSortedMode() { sorting().resortByKeepSortedMode(); }
    // Older versions' notes, taken over at a first start.
    std::vector<store::NoteRow> convertOlderNotes();

    // The settings read at start-up and written at close, under their own
    // names (settings.defaultfont, settings.LabelName1, ...); the windows
    // above reach them through their views. The open note's number is the
    // open note's own; the settings take a copy when written.
    store::SavedSettings settings;
    // The window's menu commands, each bound by the part that carries it out.
    platform::WindowCommands m_commands;

    // The parts that keep state the window names below; made before anything
    // else.
    std::unique_ptr<mainwindow::search::NoteSearch> m_search;
    std::unique_ptr<mainwindow::window::EditMenus> m_editMenus;

    // ---- the 19 controls, in creation order ----
    MacPADVersionCheckSocket *versionsocket = nullptr; // the update check, idle until a check starts
    QTextEdit *Field1 = nullptr;
    mainwindow::list::NoteListBox *ListBox1 = nullptr;
    mainwindow::window::RectangleControl *sliderectangle = nullptr;
    mainwindow::window::RectangleControl *Rectangle1 = nullptr;
    QTextEdit *blackfield = nullptr;
    QLineEdit *eFindField = nullptr;
    mainwindow::window::PopupArrow *searchpopup = nullptr;
    platform::Timer *lengthtimer = nullptr;
    mainwindow::window::DocToolbar *DocToolbar1 = nullptr;
    QComboBox *cSizeBox = nullptr;
    QComboBox *cFontBox = nullptr;
    mainwindow::window::BevelButton *cItalicBox = nullptr;
    mainwindow::window::BevelButton *cUnderlineBox = nullptr;
    mainwindow::window::BevelButton *cBoldBox = nullptr;
    mainwindow::window::RectangleControl *cColorBox = nullptr;
    QTextEdit *FontChecker = nullptr;
    platform::Timer *tStyleCheckTimer = nullptr;

    // ---- start-up steps ----
    // Applies the menu bar, the title and the designed content size.
    void Layout();
    // Creates the 19 controls with their fonts, bounds, edge locks and wiring.
    void CreateControls();
    // Creates the parts and hands each the controls it works on, which it
    // wires to its own handlers; the window wires those whose events are its
    // own (the update check, the toolbar, the category swatch's click).
    void createParts();
    void bindWindowCommands();
    // Sizes the window so that its content area has the designed size.
    void fitWindowToContent();
    // The orderly end of the run; `force` quits even when the note cannot be saved.
    bool finishRun(bool force);

    std::unique_ptr<mainwindow::style::DocFonts> m_fonts;
    // What the open note asks of the list and the run.
    std::unique_ptr<mainwindow::list::OpenNoteLink> m_openNoteLink;
    std::unique_ptr<mainwindow::note::OpenNote> m_openNote;
    std::unique_ptr<mainwindow::list::NoteListPane> m_notes;
    std::unique_ptr<mainwindow::window::NoteLifeCycle> m_life;
    std::unique_ptr<mainwindow::window::WindowStartUp> m_startUp;
    std::unique_ptr<mainwindow::window::ColorChooserLink> m_colorChooser;
    std::unique_ptr<mainwindow::style::StyleBar> m_styleBar;
    std::unique_ptr<mainwindow::window::NoteInterchange> m_interchange;
    std::unique_ptr<mainwindow::window::AlarmCheck> m_alarms;
    std::unique_ptr<mainwindow::window::StatisticsLink> m_statistics;

    QWidget *m_content = nullptr;
    std::unique_ptr<mainwindow::window::WindowPanes> m_panes;
    bool m_closed = false;
};

// The shared main window, created on first use.
doc *mainWindow();
