// Process entry: the framework (Qt) is initialised, then start-up runs and the
// event loop turns until the program quits.
#include "shell/App.h"

int main(int argc, char **argv)
{
    return shell::runProgram(argc, argv);
}
