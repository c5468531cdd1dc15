#pragma once

#include <cstdint>

// Games whose frame loop has ended since the program started.
extern uint32_t gamesEnded;

struct Assets;
struct GameAudio;

// Loads the pictures into assets and the sounds into audio, among the rest
// of the start-up.
void StartUp(Assets& assets, GameAudio& audio);

// The game's folders, ReadSettings, StartUp and the endless cycle of games:
// the whole program after the platform backend has been chosen.
[[noreturn]] void RunMurkmoor();
