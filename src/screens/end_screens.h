#pragma once

#include "console/hud.h"
#include "core/frame_clock.h"
#include "world/world.h"

struct Assets;
struct GameAudio;

// The game over picture carries the last frame's HUD.

void ShowGameOver(const World& world, const Assets& assets, GameAudio& audio, HudHistory& hud, const FrameClock& clock);
void ShowVictory(const World& world, const Assets& assets, GameAudio& audio);
