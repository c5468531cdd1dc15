#include "post/underwater_tint.h"

static Pixel Tinted(Pixel scene, Pixel lit)
{
    return Pixel{(uint8_t)(scene.blue / 8 + 64), (uint8_t)(scene.green / 10 + 32), (uint8_t)(scene.red / 12),
                 lit.spare};
}

void TintRun(const Pixel* scene, const Vec4* position, float waterlevel, int32_t count, Pixel* lit)
{
    for (int32_t k = 0; k < count; k++)
        if (IsUnderWater(position[k].z, waterlevel))
            lit[k] = Tinted(scene[k], lit[k]);
}
