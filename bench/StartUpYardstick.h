// What the start-up yardsticks (a bare window, a window with the program's
// content) share: the process, its framework set up as the program sets
// itself up and leaving at its window's first paint, and a menu bar of
// made-up items.
#pragma once

#include "FirstPaint.h"
#include "platform/DesktopStyle.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include <initializer_list>

// The application name and desktop style the program sets.
inline void setUpAsTheProgram()
{
    QApplication::setApplicationName(QStringLiteral("Tessaline"));
    QApplication::setStyle(new platform::DesktopStyle);
}

class YardstickProcess
{
public:
    YardstickProcess(int &argc, char **argv)
        : m_runtime(argc, argv)
    {
        m_runtime.installEventFilter(&m_exitAtFirstPaint);
        setUpAsTheProgram();
    }
    int exec() { return QApplication::exec(); }

private:
    QApplication m_runtime;
    ExitAtFirstPaint m_exitAtFirstPaint;
};

// A menu for each title, with `items` items each.
inline void addMenus(QMainWindow &window, std::initializer_list<const char *> titles, int items)
{
    for (const char *title : titles) {
        QMenu *menu = window.menuBar()->addMenu(QString::fromLatin1(title));
        for (int i = 0; i < items; ++i)
            menu->addAction(QStringLiteral("%1 item %2").arg(QString::fromLatin1(title)).arg(i + 1));
    }
}
