/*
 * Declares two blocking screens, each returning to its caller once ENTER is read.
 */
#pragma once

#include "console/color_table.h"
#include "console/hud.h"
#include "console/presenter.h"
#include "core/frame_clock.h"
#include "frame/frame.h"
#include "world/world.h"

// Passed by reference only, so their definitions aren't needed here.
struct Assets;
struct GameAudio;

// The game over picture carries the last frame's HUD.

void ShowGameOver(const World& world, const Assets& assets, GameAudio& audio, HudHistory& hud, const FrameClock& clock,
                  Presenter& presenter, const CellColors& colors, Frame& frame);
// Takes no HUD or clock, as its picture is shown alone.
void ShowVictory(const World& world, const Assets& assets, GameAudio& audio, Presenter& presenter,
                 const CellColors& colors, Frame& frame);
