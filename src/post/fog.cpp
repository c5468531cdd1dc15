#include "post/fog.h"

#include "console/frame_buffers.h"
#include "core/settings.h"
#include "post/pixel_rows.h"

// The two weights are cut to whole units separately, so a byte and a fog
// component of at most 255 never add up to more than 255.
static uint8_t FogByte(uint8_t lit, int32_t keep, float D, float d, float fog, float inverseD)
{
    const float litPart = (float)(lit * keep) / D;
    const int32_t fogPart = (int32_t)(d * fog * inverseD);
    return (uint8_t)(int32_t)(litPart + (float)fogPart);
}

struct FogColor {
    float red, green, blue;
};

static void FogPixels(int32_t first, int32_t end, float D, FogColor fog)
{
    const float inverseD = 1.0f / D;
    const float waterlevel = Settings.waterlevel;
    for (int32_t i = first; i < end; i++) {
        const float d = DepthBuffer[i];
        const float z = PositionBuffer[i].z;
        if (!(d < D)) {  // the background and uncovered pixels, as drawn
            OutputPixels[i] = ScenePixels[i];
        } else if (!(z >= waterlevel)) {  // underwater: keeps its tint
            OutputPixels[i] = LitPixels[i];
        } else {
            const int32_t keep = (int32_t)(D - d);
            const Pixel lit = LitPixels[i];
            Pixel& out = OutputPixels[i];
            out.blue = FogByte(lit.blue, keep, D, d, fog.blue, inverseD);
            out.green = FogByte(lit.green, keep, D, d, fog.green, inverseD);
            out.red = FogByte(lit.red, keep, D, d, fog.red, inverseD);
        }
    }
}

void ApplyFog(float D, float fogRed, float fogGreen, float fogBlue)
{
    const FogColor fog = {fogRed, fogGreen, fogBlue};
    ForFramePixels([D, fog](int32_t first, int32_t end) { FogPixels(first, end, D, fog); });
}
