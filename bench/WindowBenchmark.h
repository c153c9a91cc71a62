// What every benchmark that opens windows sets up before its first window:
// Qt's offscreen platform unless a display was chosen, a private temporary
// home (never the user's own files), the recording services (nothing modal
// may stop a benchmark) and the parts start-up gives the windows.
#pragma once

#include "mainwindow/window/doc.h"
#include "shell/SharedParts.h"
#include "store/NoteIndexFile.h"
#include "store/SettingsFile.h"
#include "support/RecordingServices.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

class WindowBenchmark
{
public:
    WindowBenchmark(int &argc, char **argv) : m_home(privateHome()), m_app(argc, argv)
    {
        RecordingServices::install();
        shell::installSharedParts();
    }

private:
    // Runs before the application object exists, as the environment must.
    static QTemporaryDir *privateHome()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto *home = new QTemporaryDir;
        qputenv("HOME", home->path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home->path() + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", home->path().toLocal8Bit());
        return home;
    }

    std::unique_ptr<QTemporaryDir> m_home;
    QApplication m_app;
};

// Writes the note index of `rows` and the settings of a quiet start (this
// version already used, no reminder, 12-point default size) that opens the
// note numbered `openNote`; `adjust` sets anything further.
inline void writeQuietStart(const std::vector<store::NoteRow> &rows, int openNote,
                            const std::function<void(store::SavedSettings &)> &adjust = {})
{
    store::XMLPreferences prefs;
    store::writeNoteIndexFile(prefs, rows, false);
    store::SavedSettings settings;
    settings.pVersionLastUsed = store::kBuildNumber;
    settings.pDoNotShowReminder = true;
    settings.pUniqueNoteNumberForOpenNote = openNote;
    settings.defaultsize = 12;
    if (adjust)
        adjust(settings);
    store::writeSettingsFile(prefs, settings);
}

// The main window, made, shown and on screen.
inline std::unique_ptr<mainwindow::window::doc> showMainWindow()
{
    auto w = std::make_unique<mainwindow::window::doc>();
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        std::abort();
    return w;
}
