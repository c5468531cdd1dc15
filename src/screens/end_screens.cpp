#include "screens/end_screens.h"

#include "console/hud.h"
#include "console/presenter.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "screens/screen_picture.h"
#include "sound/sound_frame.h"
#include "world/assets.h"

// With a HUD, each look records its frame rate from the clock the game left.
static void ShowEndPicture(const World& world, GameAudio& audio, const Image* picture, HudHistory* hud,
                           const FrameClock* clock)
{
    for (;;) {
        DrawScreenPicture(world, picture);
        if (hud) {
            RecordFrameRate(*hud, *clock);
            DrawHud(*hud, world.player);
        }
        PresentFrame();
        // The music goes on while the screen is open.
        UpdateListenerAndMusic(world, audio);
        if (PlatformKeyState(KeyEnter))
            return;
        PlatformRest(SCREEN_REST_MS);
    }
}

void ShowGameOver(const World& world, const Assets& assets, GameAudio& audio, HudHistory& hud, const FrameClock& clock)
{
    ShowEndPicture(world, audio, assets.GameOverImage, &hud, &clock);
}

void ShowVictory(const World& world, const Assets& assets, GameAudio& audio)
{
    ShowEndPicture(world, audio, assets.VictoryImage, nullptr, nullptr);
}
