#pragma once

#include <cstdint>

#include "console/color_table.h"
#include "console/presenter.h"
#include "core/frame_clock.h"
#include "frame/frame.h"
#include "world/world.h"

struct Assets;
struct GameAudio;

// Shows the title and the menu until ENTER; play resumes with the clock
// restarted, so the rest of the frame that opened the menu has dt 0.
// Passed over, it shows one frame of the title without the menu.
void RunStartMenu(const World& world, const Assets& assets, GameAudio& audio, FrameClock& clock, Presenter& presenter,
                  const CellColors& colors, bool passOver, Frame& frame);

// Both readings now and no time passed: how a game and play after the
// menu start.
void RestartFrameClock(FrameClock& clock);

// The menu's unit of time.
float MenuSeconds(uint32_t milliseconds);
