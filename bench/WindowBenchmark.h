// What every benchmark that opens windows sets up before its first window:
// Qt's offscreen platform unless a display was chosen, a private temporary
// home (never the user's own files), the recording services (nothing modal
// may stop a benchmark) and the parts start-up gives the windows.
#pragma once

#include "shell/SharedParts.h"
#include "support/RecordingServices.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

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
