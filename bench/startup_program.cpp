// The program's own start-up, run by bench_notelife as a process: main()'s
// set-up and start-up exactly as the program does them, leaving at the main
// window's first paint.
#include "FirstPaint.h"
#include "shell/App.h"

#include <QApplication>

#include <optional>

int main(int argc, char **argv)
{
    std::optional<ExitAtFirstPaint> exitAtFirstPaint;
    return shell::runProgram(argc, argv, [&](QApplication &runtime) {
        runtime.installEventFilter(&exitAtFirstPaint.emplace());
    });
}
