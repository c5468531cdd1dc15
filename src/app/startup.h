#pragma once

#include <cstdint>

// Games whose frame loop has ended since the program started.
extern uint32_t gamesEnded;

void StartUp();

// The game's folders, ReadSettings, StartUp and the endless cycle of games:
// the whole program after the platform backend has been chosen.
[[noreturn]] void RunMurkmoor();
