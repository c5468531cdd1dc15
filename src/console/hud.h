#pragma once

#include "core/frame_clock.h"
#include "core/printf_format.h"

constexpr int LINE_BUFFER_SIZE = 1024;

// Bounded printf-style formatting into a caller's buffer of LINE_BUFFER_SIZE bytes.
void FormatLine(char* buffer, const char* format, ...) PRINTF_FORMAT(2, 3);

void DrawHud(const FrameClock& clock);
