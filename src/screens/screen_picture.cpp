#include "screens/screen_picture.h"

#include <algorithm>

#include "console/color_table.h"
#include "console/frame_buffers.h"
#include "core/vector_math.h"
#include "render/sprite.h"

// Behind the picture's depth of 1.0, so that nothing left from a game hides it.
constexpr float SCREEN_CLEAR_DEPTH = 10.0f;

void DrawScreenPicture(const World& world, const Image* picture)
{
    std::fill(DepthBuffer, DepthBuffer + (size_t)frameWidth * (size_t)frameHeight, SCREEN_CLEAR_DEPTH);
    if (frameWidth > 0 && frameHeight > 0)
        BlitSprite(picture, 0, 0, picture->width, picture->height, 0, 0, frameWidth, frameHeight,
                   1.0f, Vec4{0.0f, 0.0f, 0.0f, 0.0f}, HeadingVector(world.player.yaw));
    ConvertToCells(ScenePixels, 0);
}
