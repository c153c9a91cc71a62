// Process entry: the framework (Qt) is initialised, then start-up runs and the
// event loop turns until the program quits.
#include "shell/App.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication runtime(argc, argv);
    shell::setUpRuntime();
    return shell::_Main();
}
