/*
 * Hands control to RunMurkmoor, which cycles through games without returning.
 */
#include "app/startup.h"

int main()
{
    RunMurkmoor();
}
