// Window links that open nothing and record what the main window asked for,
// for tests that check a window was asked for without showing it. Installed
// while it lives; the links installed before come back when it goes.
#pragma once

#include "mainwindow/window/WindowLinks.h"

#include <QString>
#include <QStringList>

#include <vector>

class RecordingWindowLinks final : public mainwindow::window::WindowLinks
{
public:
    RecordingWindowLinks() : m_before(installWindowLinks(this)) {}
    ~RecordingWindowLinks() override { installWindowLinks(m_before); }
    RecordingWindowLinks(const RecordingWindowLinks &) = delete;
    RecordingWindowLinks &operator=(const RecordingWindowLinks &) = delete;

    // One request: the window ("preferences", "colorchooser", "ipod",
    // "update", "reminder", "statistics", "close statistics"), the main
    // window asking, and the argument (a pane's number, an address).
    struct Request
    {
        QString window;
        const QWidget *asking = nullptr;
        QString argument;
    };
    std::vector<Request> requests;
    bool statisticsOpen = false;

    // The windows asked for, in order.
    QStringList windows() const
    {
        QStringList out;
        for (const Request &r : requests)
            out << r.window;
        return out;
    }

    void openPreferences(mainwindow::window::PreferencesView &asking, PreferencesPane pane) override
    {
        record("preferences", asking.viewWindow(), QString::number(int(pane)));
    }
    void chooseSelectionColor(mainwindow::window::ColorChooserView &asking) override
    {
        record("colorchooser", asking.viewWindow());
    }
    void openIpodWindow(mainwindow::window::IpodView &asking) override { record("ipod", asking.viewWindow()); }
    void showUpdateAvailable(mainwindow::window::UpdateAvailableView &asking, const QString &productURL) override
    {
        record("update", asking.viewWindow(), productURL);
    }
    void showReminder(mainwindow::window::ReminderView &asking) override { record("reminder", asking.viewWindow()); }
    void showStatistics(mainwindow::window::StatisticsView &asking) override
    {
        statisticsOpen = true;
        record("statistics", asking.viewWindow());
    }
    void closeStatistics(mainwindow::window::StatisticsView &asking) override
    {
        statisticsOpen = false;
        record("close statistics", asking.viewWindow());
    }
    bool statisticsShown(mainwindow::window::StatisticsView &) override { return statisticsOpen; }
    void showStatisticsCounts(mainwindow::window::StatisticsView &, const editing::TextCounts &,
                              const editing::TextCounts &) override
    {
    }

private:
    void record(const char *window, const QWidget &asking, const QString &argument = {})
    {
        requests.push_back({QString::fromLatin1(window), &asking, argument});
    }

    mainwindow::window::WindowLinks *m_before;
};
