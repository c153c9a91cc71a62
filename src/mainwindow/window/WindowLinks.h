// The windows above the main window in the build (the preferences window and
// its colour chooser, the iPod window, the Update Available sheet, the welcome
// reminder and the Statistics window) are reached through this interface: the
// shell implements it with the real windows and installs it at start-up, and
// tests may install one that only records what was asked for. Each window has
// its own call, with what it needs as arguments (the preferences, the colour
// chooser, the iPod window, the Update Available sheet, the reminder and the
// Statistics window get their own view of the main window, not the window
// itself), so a window that has no way to open does not compile.
#pragma once

#include "editing/TextCounts.h"
#include "mainwindow/window/WindowViews.h"

#include <QString>

namespace mainwindow::window {

class WindowLinks
{
public:
    // The preferences window's panes; Unchanged keeps the pane it shows (a
    // window made now shows General).
    enum class PreferencesPane { Unchanged, General, Categories, DefaultStyle, Colors, About };

    virtual ~WindowLinks() = default;

    // Brings the preferences window forward, made when none is open, at `pane`.
    virtual void openPreferences(PreferencesView &asking, PreferencesPane pane) = 0;
    // The colour chooser as a sheet on `asking`, editing its selection colour.
    virtual void chooseSelectionColor(ColorChooserView &asking) = 0;
    // The iPod window, made and shown over `asking` on first use, brought to
    // the front with the focus after that.
    virtual void openIpodWindow(IpodView &asking) = 0;
    // The Update Available sheet on `asking`; its Download opens `productURL`.
    virtual void showUpdateAvailable(UpdateAvailableView &asking, const QString &productURL) = 0;
    // The welcome and donation reminder, in front of `asking`, whose
    // do-not-show flag its check box sets.
    virtual void showReminder(ReminderView &asking) = 0;

    // The Statistics window, floating above `asking`.
    virtual void showStatistics(StatisticsView &asking) = 0;
    virtual void closeStatistics(StatisticsView &asking) = 0;
    // Whether it is shown above `asking`: the recount runs only then.
    virtual bool statisticsShown(StatisticsView &asking) = 0;
    // The numbers it shows: the whole note's and the selection's.
    virtual void showStatisticsCounts(StatisticsView &asking, const editing::TextCounts &note,
                                      const editing::TextCounts &selection) = 0;
};

// The links start-up installed. Asking before any is installed stops the
// program with a message: a run that cannot open its windows is a fault of
// its set-up, not something to pass over.
WindowLinks &windowLinks();
// Installs `links` (not owned; null removes them) and returns the links
// installed before.
WindowLinks *installWindowLinks(WindowLinks *links);

} // namespace mainwindow::window
