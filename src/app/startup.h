#pragma once

#include "app/session.h"

// Loads the colour table and shows the first, cleared frame.
void StartUp(Session& session);

// The game's folders, ReadSettings, StartUp and the endless cycle of games
// in the session: the whole program after the platform backend has been
// chosen.
[[noreturn]] void RunMurkmoor(Session& session);
