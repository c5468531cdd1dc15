#include "post/post_chain.h"

#include <cstring>

#include "console/color_table.h"
#include "console/frame_buffers.h"
#include "core/settings.h"
#include "post/bloom.h"
#include "post/damage_flash.h"
#include "post/fog.h"
#include "post/lighting.h"
#include "post/underwater_tint.h"

static void CopyPixels(Pixel* to, const Pixel* from)
{
    std::memcpy(to, from, (size_t)frameWidth * (size_t)frameHeight * sizeof(Pixel));
}

// A pass that is off is replaced by a plain copy, so that every buffer keeps
// its role whatever is enabled.
void RunPostChain(const World& world, const DamageFlash& flash)
{
    if (Settings.L_Light_Enabled)
        ApplyLighting(world.lights);
    else
        CopyPixels(LitPixels, ScenePixels);
    ApplyUnderwaterTint();
    if (Settings.L_Fog_Enabled)
        ApplyFog((float)Settings.view_dist, (float)Settings.L_Fog_R, (float)Settings.L_Fog_G, (float)Settings.L_Fog_B);
    else
        CopyPixels(OutputPixels, LitPixels);
    if (Settings.L_Bloom_Enabled)
        ApplyBloom();
    if (flash.timer > 0.0f)
        ApplyDamageFlash();
    ConvertToCells(OutputPixels, Settings.L_HDR_Nonlinear_Tonemaping_Enabled);
}
