#include "screens/screen_picture.h"

#include <algorithm>

#include "core/vector_math.h"
#include "render/sprite.h"

// Behind the picture's depth of 1.0, so that nothing left from a game hides it.
constexpr float SCREEN_CLEAR_DEPTH = 10.0f;

void DrawScreenPicture(const World& world, const CellColors& colors, const Image* picture, Frame& frame)
{
    std::fill(frame.DepthBuffer.begin(), frame.DepthBuffer.end(), SCREEN_CLEAR_DEPTH);
    if (frame.width > 0 && frame.height > 0)
        BlitSprite(picture, 0, 0, picture->width, picture->height, 0, 0, frame.width, frame.height,
                   1.0f, Vec4{0.0f, 0.0f, 0.0f, 0.0f}, HeadingVector(world.player.yaw), frame);
    ConvertToCells(colors, frame.ScenePixels.data(), 0, frame);
}
