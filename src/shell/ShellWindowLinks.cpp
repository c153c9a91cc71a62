/*
 * Implements the main window's WindowLinks interface by handing each request, with the view that
 * asked, to the code that owns the window. That means the preferences, iPod, update and editing
 * statistics code. One static instance is installed for the whole process.
 */
#include "shell/ShellWindowLinks.h"

#include "editing/EditingWindows.h"
#include "editing/floatinginfo.h"
#include "ipod/IpodWindows.h"
#include "mainwindow/window/WindowLinks.h"
#include "prefs/PrefsWindows.h"
#include "update/UpdateWindows.h"

#include <optional>

using mainwindow::window::WindowLinks;
using mainwindow::window::installWindowLinks;

namespace shell {

namespace {

// Turns the main window's pane choice into the preferences window's own pane. Unchanged gives no
// pane at all.
std::optional<prefs::wPrefs::Pane> prefsPane(WindowLinks::PreferencesPane pane)
{
    using P = WindowLinks::PreferencesPane;
    switch (pane) {
    case P::Unchanged:
        return std::nullopt;
    case P::General:
        return prefs::wPrefs::GeneralPane;
    case P::Categories:
        return prefs::wPrefs::CategoriesPane;
    case P::DefaultStyle:
        return prefs::wPrefs::DefaultStylePane;
    case P::Colors:
        return prefs::wPrefs::ColorsPane;
    case P::About:
        return prefs::wPrefs::AboutPane;
    }
    // Reached only for a value outside the listed enumerators; it is treated like Unchanged.
    return std::nullopt;
}

class ShellWindowLinks final : public WindowLinks
{
public:
    void openPreferences(mainwindow::window::PreferencesView &asking, PreferencesPane pane) override
    {
        prefs::openPreferences(asking, prefsPane(pane));
    }
    void chooseSelectionColor(mainwindow::window::ColorChooserView &asking) override
    {
        prefs::chooseSelectionColor(asking);
    }
    void openIpodWindow(mainwindow::window::IpodView &asking) override { ipod::openTransferWindow(asking); }
    void showUpdateAvailable(mainwindow::window::UpdateAvailableView &asking, const QString &productURL) override
    {
        update::showUpdateAvailable(asking, productURL);
    }
    void showReminder(mainwindow::window::ReminderView &asking) override { update::showReminder(asking); }
    void showStatistics(mainwindow::window::StatisticsView &asking) override { editing::showStatistics(asking); }
    void closeStatistics(mainwindow::window::StatisticsView &asking) override { editing::closeStatistics(asking); }
    bool statisticsShown(mainwindow::window::StatisticsView &asking) override
    {
        // Shown means a statistics window currently exists for this view.
        return editing::shownStatistics(asking) != nullptr;
    }
    void showStatisticsCounts(mainwindow::window::StatisticsView &asking, const editing::TextCounts &note,
                              const editing::TextCounts &selection) override
    {
        // Counts sent while no statistics window is shown for the view are dropped.
        if (editing::floatinginfo *w = editing::shownStatistics(asking))
            w->showCounts(note, selection);
    }
};

} // namespace

void installWindowLinks()
{
    // Static, so the pointer handed to installWindowLinks stays valid after this function returns,
    // for the rest of the run.
    static ShellWindowLinks links;
    ::installWindowLinks(&links);
}

} // namespace shell
