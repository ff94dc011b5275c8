#include <csignal>

#include "host/gtk/application.h"

int main(int argc, char** argv)
{
    // Writes to a pipe whose reader has gone must fail with an error, not end the process:
    // the engine talks to its child processes through pipes.
    std::signal(SIGPIPE, SIG_IGN);
    return snibo::run_application(argc, argv);
}
