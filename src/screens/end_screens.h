#pragma once

#include "console/hud.h"
#include "core/frame_clock.h"
#include "world/world.h"

// The game over picture carries the last frame's HUD.

void ShowGameOver(const World& world, HudHistory& hud, const FrameClock& clock);
void ShowVictory(const World& world);
