#include "platform/windows/console_fit.h"

// Cell heights in pixels below the player's own, largest first.
constexpr SHORT SMALLER_FONT_HEIGHTS[] = {14, 12, 10, 8, 7, 6, 5, 4};

// The cells of the current font that fit in the player's screen area.
static COORD LargestWindow(HANDLE screen, const CONSOLE_FONT_INFOEX& playersFont, COORD screenCells)
{
    CONSOLE_FONT_INFOEX font = {};
    font.cbSize = sizeof font;
    const COORD player = playersFont.dwFontSize;
    if (!GetCurrentConsoleFontEx(screen, FALSE, &font) || font.dwFontSize.X <= 0 || font.dwFontSize.Y <= 0 ||
        player.X <= 0)
        return GetLargestConsoleWindowSize(screen);
    return {(SHORT)(screenCells.X * player.X / font.dwFontSize.X),
            (SHORT)(screenCells.Y * player.Y / font.dwFontSize.Y)};
}

static COORD WithFont(HANDLE screen, const CONSOLE_FONT_INFOEX& playersFont, COORD screenCells, SHORT cellHeight)
{
    CONSOLE_FONT_INFOEX font = playersFont;
    // The face keeps its own proportions: the width follows the height.
    if (cellHeight != playersFont.dwFontSize.Y)
        font.dwFontSize = {0, cellHeight};
    SetCurrentConsoleFontEx(screen, FALSE, &font);
    return LargestWindow(screen, playersFont, screenCells);
}

COORD FitConsoleFont(HANDLE screen, const CONSOLE_FONT_INFOEX& playersFont, COORD screenCells, int32_t width,
                     int32_t height)
{
    COORD largest = WithFont(screen, playersFont, screenCells, playersFont.dwFontSize.Y);
    for (SHORT cellHeight : SMALLER_FONT_HEIGHTS) {
        if (largest.X >= width && largest.Y >= height)
            break;
        if (cellHeight < playersFont.dwFontSize.Y)
            largest = WithFont(screen, playersFont, screenCells, cellHeight);
    }
    return largest;
}
