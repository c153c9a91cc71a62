// What each window above the main window may read and ask of it: one small
// view per window, which the main window implements and hands over through
// its WindowLinks call, so that none of those windows holds the whole main
// window or reaches into its controls.
#pragma once

#include "store/NoteRow.h"
#include "store/Rgb.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QTextDocument;
namespace store {
struct SavedSettings;
}

namespace mainwindow::window {

// What every view gives: the main window as a widget, for placing a window
// over it and for noticing when it is gone.
class MainWindowView
{
public:
    virtual QWidget &viewWindow() = 0;

protected:
    ~MainWindowView() = default;
};

// The colour chooser's targets on the main window.
class ColorChooserView : public virtual MainWindowView
{
public:
    // The colour the main text and the default style start from.
    virtual store::Rgb lastTextColor() const = 0;
    virtual void setLastTextColor(store::Rgb color) = 0;
    // The editor's background as the settings keep it.
    virtual void setLastTextFieldColor(store::Rgb color) = 0;
    // Colours the editor's selection (the colour kept as the last text
    // colour), as the style bar's colour swatch does, with an undo level.
    virtual void colorSelection(store::Rgb color) = 0;

protected:
    ~ColorChooserView() = default;
};

// The preferences window edits the main window's settings and applies them.
class PreferencesView : public virtual MainWindowView
{
public:
    virtual store::SavedSettings &editedSettings() = 0;
    // The editor's background as shown.
    virtual QColor editorBackground() const = 0;
    // The note list's text size; setting it sets the rows' height to match.
    virtual int listTextSize() const = 0;
    virtual void setListTextSize(int size) = 0;
    // Saves the open note now (OpenNote::saveOpenNote), before the settings
    // change under it; false when its text could not be written.
    virtual bool saveOpenNote() = 0;
    // The background of the editor and the search box.
    virtual void applyTextFieldColor(store::Rgb color) = 0;
    // Redraws the window and the categories' names after new settings.
    virtual void settingsApplied() = 0;
    // Checks the update feed now, reporting whatever it finds.
    virtual void checkForUpdateNow() = 0;
    // What the colour chooser opened from the preferences works on.
    virtual ColorChooserView &colorChooserView() = 0;

protected:
    ~PreferencesView() = default;
};

// The iPod window lists the main window's notes and copies notes into it.
class IpodView : public virtual MainWindowView
{
public:
    // The settings it reads: the default style and the delete confirmation.
    virtual const store::SavedSettings &viewedSettings() const = 0;
    // The notes' names in the list's order, and the note number a row holds
    // (0 for none; store::noteFileName names its body file).
    virtual QStringList noteNames() const = 0;
    virtual store::NoteNumber noteNumberOfRow(int row) const = 0;
    // Adds a note named `name` holding `text` the way New Note adds one
    // (after saving the open note, placed by the keep-sorted mode), without
    // opening it. False, and nothing added, when the open note could not be
    // saved.
    virtual bool addNote(const QString &name, const QTextDocument &text) = 0;

protected:
    ~IpodView() = default;
};

// The welcome reminder's check box turns the reminder off.
class ReminderView : public virtual MainWindowView
{
public:
    virtual void setDoNotShowReminder() = 0;

protected:
    ~ReminderView() = default;
};

// The Update Available sheet is attached to the main window and reads
// nothing else of it.
class UpdateAvailableView : public virtual MainWindowView
{
protected:
    ~UpdateAvailableView() = default;
};

// The Statistics window floats above the main window, whose recount timer
// fills its numbers while it is shown.
class StatisticsView : public virtual MainWindowView
{
public:
    // The window was closed (by its close box or by Hide Word Count): the
    // recount timer stops.
    virtual void statisticsClosed() = 0;

protected:
    ~StatisticsView() = default;
};

// A view kept by a window that may outlive the main window: null once the
// main window is gone.
template <typename View>
class ViewPointer
{
public:
    ViewPointer() = default;
    ViewPointer(View *view) : m_view(view), m_window(view ? &view->viewWindow() : nullptr) {}
    View *get() const { return m_window ? m_view : nullptr; }
    View *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    View *m_view = nullptr;
    QPointer<QWidget> m_window;
};

} // namespace mainwindow::window
