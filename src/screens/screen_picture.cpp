#include "screens/screen_picture.h"

#include <algorithm>
#include <cmath>

#include "console/color_table.h"
#include "console/frame_buffers.h"
#include "core/player.h"
#include "render/sprite.h"

// Behind the picture's depth of 1.0, so that nothing left from a game hides it.
constexpr float SCREEN_CLEAR_DEPTH = 10.0f;

static Vec4 FacingNormal()
{
    const float x = -std::sin(Player.yaw);
    const float y = std::cos(Player.yaw);
    const float length = std::sqrt(x * x + y * y) + 1e-7f;
    return Vec4{x / length, y / length, 0.0f, 0.0f};
}

void DrawScreenPicture(const Image* picture)
{
    std::fill(DepthBuffer, DepthBuffer + (size_t)frameWidth * (size_t)frameHeight, SCREEN_CLEAR_DEPTH);
    if (frameWidth > 0 && frameHeight > 0)
        BlitSprite(picture, 0, 0, picture->width, picture->height, 0, 0, frameWidth, frameHeight,
                   1.0f, Vec4{0.0f, 0.0f, 0.0f, 0.0f}, FacingNormal());
    ConvertToCells(ScenePixels, 0);
}
