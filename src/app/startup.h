#pragma once

#include <cstdint>

#include "console/color_table.h"
#include "console/presenter.h"
#include "frame/frame.h"

// Games whose frame loop has ended since the program started.
extern uint32_t gamesEnded;

// Loads the colour table and shows the first, cleared frame.
void StartUp(Presenter& presenter, CellColors& colors, Frame& frame);

// The game's folders, ReadSettings, StartUp and the endless cycle of games:
// the whole program after the platform backend has been chosen, drawing
// into the caller's frame.
[[noreturn]] void RunMurkmoor(Frame& frame);
