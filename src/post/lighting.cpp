#include "post/lighting.h"

#include <cmath>

#include "console/frame_buffers.h"
#include "core/game_state.h"
#include "core/settings.h"
#include "post/color_byte.h"
#include "post/pixel_rows.h"

static float Brightness(Vec4 p, Vec4 n)
{
    float b = Settings.L_Light_Abmient;
    for (int32_t j = 0; j < Game.lights.count; j++) {
        const Light& light = Game.lights.lights[j];
        const float dx = light.position.x - p.x;
        const float dy = light.position.y - p.y;
        const float dz = light.position.z - p.z;
        const float d2 = dx * dx + dy * dy + dz * dz;
        if (!(light.radius_sq > d2))
            continue;
        const double length = std::sqrt((double)dx * dx + (double)dy * dy + (double)dz * dz);
        const double inverse = 1.0 / (length + 0.0000001);
        const float f = n.x * (float)(dx * inverse) + n.y * (float)(dy * inverse) + n.z * (float)(dz * inverse);
        if (f > 0.0f)
            b = b + f * 0.6666667f * light.intensity;
    }
    return b;
}

void ApplyLighting()
{
    ForFramePixels([](int32_t first, int32_t end) {
        for (int32_t i = first; i < end; i++) {
            const float b = Brightness(PositionBuffer[i], NormalBuffer[i]);
            const Pixel scene = ScenePixels[i];
            Pixel& lit = LitPixels[i];
            lit.blue = ClampToByte((float)scene.blue * b);
            lit.green = ClampToByte((float)scene.green * b);
            lit.red = ClampToByte((float)scene.red * b);
        }
    });
}
