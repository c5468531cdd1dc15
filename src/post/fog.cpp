#include "post/fog.h"

#include <cstring>

#include "core/settings.h"

// The two weights are cut to whole units separately, so a byte and a fog
// component of at most 255 never add up to more than 255.
static uint8_t FogByte(uint8_t lit, int32_t keep, float D, float d, float fog, float inverseD)
{
    const float litPart = (float)(lit * keep) / D;
    const int32_t fogPart = (int32_t)(d * fog * inverseD);
    return (uint8_t)(int32_t)(litPart + (float)fogPart);
}

static uint32_t PixelBits(const Pixel& p)
{
    uint32_t bits;
    std::memcpy(&bits, &p, sizeof bits);
    return bits;
}

// Every pixel's fogged colour is worked out, also where the background or
// the water keeps its own, and the choice is made with bit masks: so the
// loop has no branches and runs over several pixels at once. The depth of
// the background stands in at 0 to keep the conversions in range.
void FogRun(const FogView& fog, const float* depth, const Vec4* position, const Pixel* scene, const Pixel* lit,
            int32_t count, Pixel* output)
{
    const float D = fog.D;
    const float inverseD = 1.0f / D;
    const float waterlevel = Settings.waterlevel;
    for (int32_t k = 0; k < count; k++) {
        const float d = depth[k];
        const bool background = !(d < D);  // the background and uncovered pixels, as drawn
        const bool underwater = !(position[k].z >= waterlevel);  // keeps its tint
        const float near = background ? 0.0f : d;
        const int32_t keep = (int32_t)(D - near);
        const uint32_t blue = FogByte(lit[k].blue, keep, D, near, fog.blue, inverseD);
        const uint32_t green = FogByte(lit[k].green, keep, D, near, fog.green, inverseD);
        const uint32_t red = FogByte(lit[k].red, keep, D, near, fog.red, inverseD);
        const uint32_t fogged = (PixelBits(output[k]) & 0xFF000000u) | red << 16 | green << 8 | blue;
        const uint32_t asDrawn = 0u - (uint32_t)background;
        const uint32_t tinted = ~asDrawn & (0u - (uint32_t)underwater);
        const uint32_t bits =
            (asDrawn & PixelBits(scene[k])) | (tinted & PixelBits(lit[k])) | (~(asDrawn | tinted) & fogged);
        std::memcpy(&output[k], &bits, sizeof bits);
    }
}
