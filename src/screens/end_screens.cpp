#include "screens/end_screens.h"

#include "console/hud.h"
#include "console/presenter.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "screens/screen_picture.h"
#include "sound/sound_frame.h"
#include "world/assets.h"

static void ShowEndPicture(GameAudio& audio, const Image* picture, bool withHud)
{
    for (;;) {
        DrawScreenPicture(picture);
        if (withHud)
            DrawHud();
        PresentFrame();
        // The music goes on while the screen is open.
        UpdateListenerAndMusic(audio);
        if (PlatformKeyState(KeyEnter))
            return;
        PlatformRest(SCREEN_REST_MS);
    }
}

void ShowGameOver(const Assets& assets, GameAudio& audio)
{
    ShowEndPicture(audio, assets.GameOverImage, true);
}

void ShowVictory(const Assets& assets, GameAudio& audio)
{
    ShowEndPicture(audio, assets.VictoryImage, false);
}
