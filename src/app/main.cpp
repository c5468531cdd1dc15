/*
 * Handles the command line, then runs the game on one heap-allocated session.
 */
#include <memory>

#include "app/command_line.h"
#include "app/startup.h"

int main(int argc, char** argv)
{
    HandleCommandLine(argc, argv);
    const auto session = std::make_unique<Session>();
    RunMurkmoor(*session);
}
