// The yardstick for program start-up, run by bench_notelife as a process: a
// bare Qt window with a list, an editor and a menu bar, set up as the
// program sets itself up (application name, desktop style), leaving at the
// window's first paint.
#include "StartUpYardstick.h"

#include <QApplication>
#include <QListView>
#include <QMainWindow>
#include <QSplitter>
#include <QStringListModel>
#include <QTextEdit>

int main(int argc, char **argv)
{
    YardstickProcess process(argc, argv);

    QMainWindow window;
    addMenus(window, {"File", "Edit", "Format", "Font", "Size", "Window", "Help"}, 8);
    auto *splitter = new QSplitter(&window);
    auto *list = new QListView(splitter);
    QStringList names;
    for (int i = 0; i < 10; ++i)
        names << QStringLiteral("Note %1").arg(i + 1);
    list->setModel(new QStringListModel(names, list));
    auto *editor = new QTextEdit(splitter);
    editor->setPlainText(QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit.\n").repeated(30));
    window.setCentralWidget(splitter);
    window.resize(800, 600);
    window.show();
    return process.exec();
}
