#include "screens/end_screens.h"

#include "console/hud.h"
#include "console/presenter.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "screens/screen_picture.h"
#include "sound/sound_frame.h"
#include "world/assets.h"

// With a HUD, each look records its frame rate from the clock the game left.
static void ShowEndPicture(const World& world, const Image* picture, HudHistory* hud, const FrameClock* clock)
{
    for (;;) {
        DrawScreenPicture(world, picture);
        if (hud) {
            RecordFrameRate(*hud, *clock);
            DrawHud(*hud, world.player);
        }
        PresentFrame();
        // The music goes on while the screen is open.
        UpdateListenerAndMusic(world);
        if (PlatformKeyState(KeyEnter))
            return;
        PlatformRest(SCREEN_REST_MS);
    }
}

void ShowGameOver(const World& world, HudHistory& hud, const FrameClock& clock)
{
    ShowEndPicture(world, GameOverImage, &hud, &clock);
}

void ShowVictory(const World& world)
{
    ShowEndPicture(world, VictoryImage, nullptr, nullptr);
}
