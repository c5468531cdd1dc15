#include "post/post_chain.h"

#include <cstring>

#include "console/color_table.h"
#include "console/frame_buffers.h"
#include "core/game_state.h"
#include "core/settings.h"
#include "post/bloom.h"
#include "post/damage_flash.h"
#include "post/fog.h"
#include "post/lighting.h"
#include "post/underwater_tint.h"
#include "world/lights.h"

// Lies beyond the y = 0 edge of the world, high up, reaching most of it.
static const Vec4 GLOBAL_LIGHT_POSITION = {0.0f, -2048.0f, 1000.0f, 0.0f};
constexpr float GLOBAL_LIGHT_RADIUS_SQ = 16777216.0f;

static void CopyPixels(Pixel* to, const Pixel* from)
{
    std::memcpy(to, from, (size_t)frameWidth * (size_t)frameHeight * sizeof(Pixel));
}

// A pass that is off is replaced by a plain copy, so that every buffer keeps
// its role whatever is enabled.
void RunPostChain(float dt)
{
    // Added every frame; its life of 0 lets the next AgeLights remove it.
    AddLight(GLOBAL_LIGHT_POSITION, GLOBAL_LIGHT_RADIUS_SQ, 1.0f, 0.0f);
    if (Settings.L_Light_Enabled)
        ApplyLighting();
    else
        CopyPixels(LitPixels, ScenePixels);
    ApplyUnderwaterTint();
    if (Settings.L_Fog_Enabled)
        ApplyFog((float)Settings.view_dist, (float)Settings.L_Fog_R, (float)Settings.L_Fog_G, (float)Settings.L_Fog_B);
    else
        CopyPixels(OutputPixels, LitPixels);
    if (Settings.L_Bloom_Enabled)
        ApplyBloom();
    // The flash is drawn also in the frame that runs the timer out.
    if (Game.damage_flash > 0.0f) {
        Game.damage_flash = Game.damage_flash - dt;
        ApplyDamageFlash();
    }
    ConvertToCells(OutputPixels, Settings.L_HDR_Nonlinear_Tonemaping_Enabled);
}
