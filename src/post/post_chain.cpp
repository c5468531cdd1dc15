#include "post/post_chain.h"

#include <cstring>

#include "console/color_table.h"
#include "core/settings.h"
#include "post/bloom.h"
#include "post/damage_flash.h"
#include "post/fog.h"
#include "post/lighting.h"
#include "post/underwater_tint.h"

static void CopyPixels(std::vector<Pixel>& to, const std::vector<Pixel>& from, const Frame& frame)
{
    std::memcpy(to.data(), from.data(), (size_t)frame.width * (size_t)frame.height * sizeof(Pixel));
}

// A pass that is off is replaced by a plain copy, so that every buffer keeps
// its role whatever is enabled.
void RunPostChain(const World& world, const DamageFlash& flash, const CellColors& colors, Frame& frame)
{
    if (Settings.L_Light_Enabled)
        ApplyLighting(world.lights, frame);
    else
        CopyPixels(frame.LitPixels, frame.ScenePixels, frame);
    ApplyUnderwaterTint(frame);
    if (Settings.L_Fog_Enabled)
        ApplyFog((float)Settings.view_dist, (float)Settings.L_Fog_R, (float)Settings.L_Fog_G, (float)Settings.L_Fog_B,
                 frame);
    else
        CopyPixels(frame.OutputPixels, frame.LitPixels, frame);
    if (Settings.L_Bloom_Enabled)
        ApplyBloom(frame);
    if (flash.timer > 0.0f)
        ApplyDamageFlash(frame);
    ConvertToCells(colors, frame.OutputPixels.data(), Settings.L_HDR_Nonlinear_Tonemaping_Enabled, frame);
}
