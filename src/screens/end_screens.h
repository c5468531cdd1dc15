#pragma once

#include "console/color_table.h"
#include "console/hud.h"
#include "console/presenter.h"
#include "core/frame_clock.h"
#include "frame/frame.h"
#include "world/world.h"

// The game over picture carries the last frame's HUD.

void ShowGameOver(const World& world, HudHistory& hud, const FrameClock& clock, Presenter& presenter,
                  const CellColors& colors, Frame& frame);
void ShowVictory(const World& world, Presenter& presenter, const CellColors& colors, Frame& frame);
