#pragma once

#include <cstdint>

#include "core/frame_clock.h"
#include "core/player.h"
#include "core/printf_format.h"
#include "frame/frame.h"

constexpr int LINE_BUFFER_SIZE = 1024;

// Bounded printf-style formatting into a caller's buffer of LINE_BUFFER_SIZE bytes.
void FormatLine(char* buffer, const char* format, ...) PRINTF_FORMAT(2, 3);

constexpr int FPS_SAMPLES = 10;

// The frame rates of the last frames, for the HUD's mean, and the slot of
// the next; kept from game to game.
struct HudHistory {
    float fps_history[FPS_SAMPLES]{};
    int32_t fps_slot = 0;
};

// Stores the rate of the frame the clock just measured.
void RecordFrameRate(HudHistory& hud, const FrameClock& clock);

// The player's counts and the mean of the last rates over the top of BackCells.
void DrawHud(const HudHistory& hud, const PlayerRecord& player, Frame& frame);
