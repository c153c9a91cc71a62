// The program's own start-up, run by bench_notelife as a process: main()'s
// set-up and start-up exactly as the program does them, leaving at the main
// window's first paint.
#include "FirstPaint.h"
#include "shell/App.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication runtime(argc, argv);
    ExitAtFirstPaint exitAtFirstPaint;
    runtime.installEventFilter(&exitAtFirstPaint);
    shell::setUpRuntime();
    return shell::_Main();
}
