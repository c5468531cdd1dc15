#include "console/hud.h"

#include <cstdarg>
#include <cstdio>

#include "core/constants.h"
#include "core/frame_clock.h"

constexpr uint16_t HUD_ATTRIBUTE = 12;  // bright red on black

void FormatLine(char* buffer, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, LINE_BUFFER_SIZE, format, arguments);
    va_end(arguments);
}

void RecordFrameRate(HudHistory& hud, const FrameClock& clock)
{
    // The elapsed time plus one as a float: an unsigned sum would wrap to
    // zero for the largest difference.
    const uint32_t elapsed = clock.frameTimeNow - clock.frameTimePrev;
    hud.fps_history[hud.fps_slot] = 1000.0f / ((float)elapsed + 1.0f);
    hud.fps_slot = (hud.fps_slot + 1) % FPS_SAMPLES;
}

static float MeanFrameRate(const HudHistory& hud)
{
    float sum = 0.0f;
    for (int i = 0; i < FPS_SAMPLES; i++)
        sum += hud.fps_history[i];
    return sum * 0.1f;
}

void DrawHud(const HudHistory& hud, const PlayerRecord& player, Frame& frame)
{
    const float average = MeanFrameRate(hud);
    char line[LINE_BUFFER_SIZE];
    FormatLine(line, "HP:%d  FRAGS:%d  monsters left:%d  ammo: unlimited  FPS:%0.1f  x=%d y=%d",
               player.hp, player.frags, MONSTER_COUNT - player.frags, average,
               (int)player.position.x, (int)player.position.y);
    // A line longer than the frame goes on in the next row, but never past
    // the last cell.
    const int32_t cells = frame.width * frame.height;
    for (int32_t i = 0; line[i] != '\0' && i < cells; i++) {
        frame.BackCells[i].character = (uint8_t)line[i];
        frame.BackCells[i].attribute = HUD_ATTRIBUTE;
    }
}
