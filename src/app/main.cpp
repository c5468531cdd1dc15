#include "app/command_line.h"
#include "app/startup.h"
#include "frame/frame.h"

int main(int argc, char** argv)
{
    HandleCommandLine(argc, argv);
    Frame frame;
    RunMurkmoor(frame);
}
