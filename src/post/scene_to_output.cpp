/*
 * Takes ScenePixels to OutputPixels in one walk: workers get bands of rows, a band is cut into
 * blocks of columns, and each row of a block goes through lighting, tint, fog and the bright pass
 * before the next row starts. The switches and the fog's view are read once into a SceneWalk that
 * the workers share. With bloom, a block's bright rows gather in a GlowBlock, which is stored once
 * its last row is done.
 */
#include "post/scene_to_output.h"

#include <algorithm>
#include <cstring>

#include "core/settings.h"
#include "post/bloom.h"
#include "post/fog.h"
#include "post/lighting.h"
#include "post/pixel_rows.h"
#include "post/underwater_tint.h"

// What the walk does this frame.
struct SceneWalk {
    PostKernel kernel;
    const LightTable& lights;
    bool lighting, fog, bloom;
    FogView view;
};

// One row of a block through every pass but the halvings, which need the
// block's four rows.
static void WalkRow(const SceneWalk& walk, int32_t first, int32_t count, Frame& frame, uint8_t* bright)
{
    // first is an index into the whole frame (row * width + column), not a column.
    const Pixel* scene = frame.ScenePixels.data() + first;
    const Vec4* position = frame.PositionBuffer.data() + first;
    Pixel* lit = frame.LitPixels.data() + first;
    Pixel* output = frame.OutputPixels.data() + first;
    if (walk.lighting)
        LightRun(walk.kernel, walk.lights, scene, position, frame.NormalBuffer.data() + first, count, lit);
    else
        std::memcpy(lit, scene, (size_t)count * sizeof(Pixel));
    // Must follow the lighting or the copy, which would otherwise overwrite the tint, and come
    // before the fog, which reads lit.
    TintRun(walk.kernel, scene, position, Settings.waterlevel, count, lit);
    if (walk.fog)
        FogRun(walk.kernel, walk.view, frame.DepthBuffer.data() + first, position, scene, lit, count, output);
    else
        std::memcpy(output, lit, (size_t)count * sizeof(Pixel));
    if (walk.bloom)
        BrightRun(walk.kernel, output, count, bright);
}

static void WalkBand(const SceneWalk& walk, int32_t band, Frame& frame)
{
    const int32_t W = frame.width;
    const int32_t firstRow = GLOW_BAND_ROWS * band;
    // The last band is shorter when the height is no multiple of GLOW_BAND_ROWS, just as the last
    // block may have fewer columns.
    const int32_t endRow = std::min(firstRow + GLOW_BAND_ROWS, frame.height);
    GlowBlock block;
    block.band = band;
    for (block.first_column = 0; block.first_column < W; block.first_column += GLOW_BLOCK_COLUMNS) {
        block.columns = std::min(GLOW_BLOCK_COLUMNS, W - block.first_column);
        for (int32_t row = firstRow; row < endRow; row++)
            WalkRow(walk, row * W + block.first_column, block.columns, frame, block.bright[row - firstRow]);
        if (walk.bloom)
            StoreGlowBlock(block, frame);
    }
}

void SceneToOutput(PostKernel kernel, const LightTable& lights, Frame& frame)
{
    const SceneWalk walk = {
        kernel,
        lights,
        Settings.L_Light_Enabled != 0,
        Settings.L_Fog_Enabled != 0,
        Settings.L_Bloom_Enabled != 0 && HasGlow(frame),
        {(float)Settings.view_dist, (float)Settings.L_Fog_R, (float)Settings.L_Fog_G, (float)Settings.L_Fog_B}};
    ForFrameBands(
        [&walk, &frame](int32_t firstBand, int32_t endBand) {
            for (int32_t band = firstBand; band < endBand; band++)
                WalkBand(walk, band, frame);
        },
        frame);
}
