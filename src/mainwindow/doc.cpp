/*
 * The main window: building it sets its menu bar, title and sizes, and the first close asks the
 * application to exit.
 */
#include "mainwindow/doc.h"

#include "platform/Menus.h"
#include "platform/SharedWindow.h"
#include "shell/App.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>

doc *mainWindow()
{
    return platform::SharedWindow<doc>::instance();
}

doc::doc()
{
    Layout();
    Event_Open();
}

doc::~doc() = default;

void doc::Layout()
{
    setObjectName(QStringLiteral("doc"));
    if (App() && App()->MenuBar())
        setMenuBar(App()->MenuBar()->createMenuBar(this));
    setWindowTitle(QStringLiteral("Tessaline"));
    resize(590, 368);
    setMinimumSize(550, 200);
}

void doc::Event_Open()
{
}

void doc::Event_Close()
{
    // Posted to the event loop, so the close finishes before the exit runs.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

void doc::closeEvent(QCloseEvent *event)
{
    // m_closed makes repeated close events request the exit only once.
    if (!m_closed) {
        m_closed = true;
        Event_Close();
    }
    event->accept();
}
