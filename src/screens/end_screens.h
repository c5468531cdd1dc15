#pragma once

#include "core/frame_clock.h"

// The game over picture carries the last frame's HUD.

void ShowGameOver(const FrameClock& clock);
void ShowVictory();
