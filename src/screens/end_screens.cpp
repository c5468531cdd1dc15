/*
 * Holds a still picture on the screen until ENTER is read, redrawing it and keeping the music
 * going; both public calls block in one shared loop and differ in the picture and the HUD over it.
 */
#include "screens/end_screens.h"

#include "console/hud.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "screens/screen_picture.h"
#include "sound/sound_frame.h"
#include "world/assets.h"

// With a HUD, each look records its frame rate from the clock the game left.
static void ShowEndPicture(const World& world, GameAudio& audio, const Image* picture, HudHistory* hud,
                           const FrameClock* clock, Presenter& presenter, const CellColors& colors, Frame& frame)
{
    for (;;) {
        DrawScreenPicture(world, colors, picture, frame);
        // A null hud also keeps the clock from being dereferenced, so both may be null together.
        // The picture refills the cells, so the HUD follows it.
        if (hud) {
            RecordFrameRate(*hud, *clock);
            DrawHud(*hud, world.player, frame);
        }
        PresentFrame(presenter, frame);
        // The music goes on while the screen is open.
        UpdateListenerAndMusic(world, audio);
        // Read after presenting, so the picture appears at least once even with ENTER already
        // down.
        if (PlatformKeyState(KeyEnter))
            return;
        PlatformRest(SCREEN_REST_MS);
    }
}

void ShowGameOver(const World& world, const Assets& assets, GameAudio& audio, HudHistory& hud, const FrameClock& clock,
                  Presenter& presenter, const CellColors& colors, Frame& frame)
{
    ShowEndPicture(world, audio, assets.GameOverImage, &hud, &clock, presenter, colors, frame);
}

void ShowVictory(const World& world, const Assets& assets, GameAudio& audio, Presenter& presenter,
                 const CellColors& colors, Frame& frame)
{
    ShowEndPicture(world, audio, assets.VictoryImage, nullptr, nullptr, presenter, colors, frame);
}
