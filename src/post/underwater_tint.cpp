#include "post/underwater_tint.h"

#include "core/settings.h"
#include "post/pixel_rows.h"

// The tint comes from the unlit scene colour: light does not reach below
// the water surface.
void ApplyUnderwaterTint(Frame& frame)
{
    const float waterlevel = Settings.waterlevel;
    const Vec4* position = frame.PositionBuffer.data();
    const Pixel* scenePixels = frame.ScenePixels.data();
    Pixel* litPixels = frame.LitPixels.data();
    ForFramePixels([=](int32_t first, int32_t end) {
        for (int32_t i = first; i < end; i++) {
            if (waterlevel > position[i].z) {
                const Pixel scene = scenePixels[i];
                Pixel& lit = litPixels[i];
                lit.red = (uint8_t)(scene.red / 12);
                lit.green = (uint8_t)(scene.green / 10 + 32);
                lit.blue = (uint8_t)(scene.blue / 8 + 64);
            }
        }
    }, frame);
}
