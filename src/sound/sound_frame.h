#pragma once

#include "world/world.h"

struct GameAudio;

// The per-frame sound step of every loop that hands frames over (the frame
// loop, the start menu, the end screens): the listener follows the eye, the
// sound system does its per-frame work, and the music restarts when it has
// ended, so that it never stops while a screen is open.
void UpdateListenerAndMusic(const World& world, GameAudio& audio);
