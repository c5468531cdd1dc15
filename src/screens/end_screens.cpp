#include "screens/end_screens.h"

#include "console/hud.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "screens/screen_picture.h"
#include "sound/sound_frame.h"
#include "world/assets.h"

static void ShowEndPicture(Presenter& presenter, const CellColors& colors, const Image* picture, bool withHud,
                           Frame& frame)
{
    for (;;) {
        DrawScreenPicture(colors, picture, frame);
        if (withHud)
            DrawHud(frame);
        PresentFrame(presenter, frame);
        // The music goes on while the screen is open.
        UpdateListenerAndMusic();
        if (PlatformKeyState(KeyEnter))
            return;
        PlatformRest(SCREEN_REST_MS);
    }
}

void ShowGameOver(Presenter& presenter, const CellColors& colors, Frame& frame)
{
    ShowEndPicture(presenter, colors, GameOverImage, true, frame);
}

void ShowVictory(Presenter& presenter, const CellColors& colors, Frame& frame)
{
    ShowEndPicture(presenter, colors, VictoryImage, false, frame);
}
