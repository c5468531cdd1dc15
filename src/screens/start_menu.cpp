#include "screens/start_menu.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "console/console_size.h"
#include "core/frame_clock.h"
#include "core/settings.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "screens/screen_picture.h"
#include "sound/sound_frame.h"
#include "world/assets.h"

constexpr uint16_t MENU_ATTRIBUTE = 12;  // bright red on black
// Long enough for the key that closed the previous screen to be let go.
constexpr uint32_t OPENING_PAUSE_MS = 300;

struct Resolution {
    int key;
    int32_t width;
    int32_t height;
};

static const Resolution RESOLUTIONS[] = {
    {'1', 80, 25}, {'2', 80, 50}, {'3', 120, 50}, {'4', 160, 70}, {'5', 240, 130},
};

static const char* const MENU_LINES[] = {
    "1     - 80x25 ",
    "2     - 80x50 ",
    "3     - 120x50",
    "4     - 160x70",
    "5     - 240x130",
    "ENTER - START ",
    "ESC   - EXIT  ",
};

// Only the part of the text inside the frame is written.
static void WriteText(int32_t row, int32_t column, const char* text, Frame& frame)
{
    if (row < 0 || row >= frame.height)
        return;
    const int32_t length = (int32_t)std::strlen(text);
    for (int32_t i = 0; i < length; i++) {
        const int32_t x = column + i;
        if (x < 0 || x >= frame.width)
            continue;
        Cell& cell = frame.BackCells[row * frame.width + x];
        cell.character = (uint8_t)text[i];
        cell.attribute = MENU_ATTRIBUTE;
    }
}

static void WriteMenu(Frame& frame)
{
    const int32_t row = frame.height / 2 - 1;
    const int32_t column = frame.width / 2 - 7;
    int32_t line = 0;
    for (const char* text : MENU_LINES)
        WriteText(row + line++, column, text, frame);
}

// The title clock counts tens of seconds: the picture changes at each
// whole number.
constexpr float TITLE_CLOCK_UNIT_MS = 10000.0f;

float MenuSeconds(uint32_t milliseconds)
{
    return (float)milliseconds * 0.001f;
}

// The menu counts its time in seconds from the clock's readings, which it
// moves on; the frame delta is left alone.
static void AdvanceMenuClock(FrameClock& clock, float& titleClock)
{
    const uint32_t now = PlatformTime();
    const uint32_t elapsed = now - clock.frameTimePrev;
    clock.frameTimeNow = now;
    clock.frameTimePrev = now;
    titleClock += MenuSeconds(elapsed) * 0.1f;
}

// Rests until the keys are due again or, if sooner, the title changes.
static void RestUntilNextLook(float titleClock)
{
    const float untilChange = (std::floor(titleClock) + 1.0f - titleClock) * TITLE_CLOCK_UNIT_MS;
    // The last millisecond lands the next look just past the change.
    PlatformRest(std::min(SCREEN_REST_MS, (uint32_t)untilChange + 1));
}

// Returns whether play starts; ESC ends the program here.
static bool ReadMenuKeys(Presenter& presenter, const CellColors& colors, bool passOver, Frame& frame)
{
    if (PlatformKeyState(KeyEnter) || passOver)
        return true;
    for (const Resolution& choice : RESOLUTIONS)
        if (PlatformKeyState(choice.key))
            ChangeFrameSize(presenter, colors, choice.width, choice.height, frame);
    if (PlatformKeyState(KeyEscape))
        PlatformExit(0);
    // Clears a press of SPACE made in the menu, so that play does not
    // resume with a throw.
    PlatformKeyState(KeySpace);
    return false;
}

void RestartFrameClock(FrameClock& clock)
{
    clock.frameTimePrev = PlatformTime();
    clock.frameTimeNow = PlatformTime();
    clock.dt = 0.0f;
}

void RunStartMenu(const World& world, const Assets& assets, GameAudio& audio, FrameClock& clock, Presenter& presenter,
                  const CellColors& colors, bool passOver, Frame& frame)
{
    PlatformSleep(OPENING_PAUSE_MS);
    // An ENTER or ESC pressed before the menu opened (the ENTER that closed
    // an end screen, an ESC pressed on it) was meant for the screen before;
    // a key still held counts all the same.
    PlatformKeyState(KeyEnter);
    PlatformKeyState(KeyEscape);
    float titleClock = 0.0f;
    for (;;) {
        AdvanceMenuClock(clock, titleClock);
        DrawScreenPicture(world, colors, assets.TitleImages[(int32_t)titleClock % TITLE_PICTURES], frame);
        if (!passOver)
            WriteMenu(frame);
        PresentFrame(presenter, frame);
        // The music goes on while the menu is open.
        UpdateListenerAndMusic(world, audio);
        if (ReadMenuKeys(presenter, colors, passOver, frame))
            break;
        RestUntilNextLook(titleClock);
    }
    RestartFrameClock(clock);
}
