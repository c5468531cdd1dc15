#include "console/hud.h"

#include <cstdarg>
#include <cstdio>

#include "console/frame_buffers.h"
#include "core/constants.h"
#include "core/frame_clock.h"
#include "core/player.h"

constexpr uint16_t HUD_ATTRIBUTE = 12;  // bright red on black
constexpr int FPS_SAMPLES = 10;

float fpsHistory[FPS_SAMPLES];
int fpsSlot;

void FormatLine(char* buffer, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, LINE_BUFFER_SIZE, format, arguments);
    va_end(arguments);
}

// Stores the rate of the frame just measured; returns the mean of the last ten.
static float RecordFrameRate()
{
    // The elapsed time plus one as a float: an unsigned sum would wrap to
    // zero for the largest difference.
    const uint32_t elapsed = frameTimeNow - frameTimePrev;
    fpsHistory[fpsSlot] = 1000.0f / ((float)elapsed + 1.0f);
    fpsSlot = (fpsSlot + 1) % FPS_SAMPLES;
    float sum = 0.0f;
    for (int i = 0; i < FPS_SAMPLES; i++)
        sum += fpsHistory[i];
    return sum * 0.1f;
}

void DrawHud()
{
    const float average = RecordFrameRate();
    char line[LINE_BUFFER_SIZE];
    FormatLine(line, "HP:%d  FRAGS:%d  monsters left:%d  ammo: unlimited  FPS:%0.1f  x=%d y=%d",
               Player.hp, Player.frags, MONSTER_COUNT - Player.frags, average,
               (int)Player.position.x, (int)Player.position.y);
    // A line longer than the frame goes on in the next row, but never past
    // the last cell.
    const int32_t cells = frameWidth * frameHeight;
    for (int32_t i = 0; line[i] != '\0' && i < cells; i++) {
        BackCells[i].character = (uint8_t)line[i];
        BackCells[i].attribute = HUD_ATTRIBUTE;
    }
}
