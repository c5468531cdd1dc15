#pragma once

#include <windows.h>

#include <cstdint>

// A console window shows at most as many cells as the screen holds of its
// font's. Fitting a frame tries the player's font first, then ever smaller
// ones of the same face, and keeps the first with which the frame fits;
// with none, the smallest stays, to show as much of the frame as it can.
// `screenCells` is GetLargestConsoleWindowSize with the player's font (some
// consoles, Wine's, do not tell it anew for another font). Returns the
// most cells a window can show with the font kept.
COORD FitConsoleFont(HANDLE screen, const CONSOLE_FONT_INFOEX& playersFont, COORD screenCells, int32_t width,
                     int32_t height);
