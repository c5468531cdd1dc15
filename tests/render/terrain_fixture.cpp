/*
 * Fills a world with full-size terrain for the renderer tests. If both map images exist, they are
 * loaded and built into the world. Otherwise a formula writes each texel's height and colour, then
 * normals and height quads are computed from that grid.
 */
#include "render/terrain_fixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "world/assets.h"
#include "world/image.h"

// Loaded once for every suite that asks.
static bool LoadGeneratedMaps(World& world)
{
    static Image* colorMap = nullptr;
    static Image* heightMap = nullptr;
    const std::string data = std::string(MURKMOOR_SOURCE_DIR) + "/data/";
    // A missing image returns before either pointer is set, so the next call looks on disk again.
    if (!colorMap) {
        if (!std::filesystem::exists(data + "lcm.bmp") || !std::filesystem::exists(data + "lhm.bmp"))
            return false;
        colorMap = LoadImage((data + "lcm.bmp").c_str());
        heightMap = LoadImage((data + "lhm.bmp").c_str());
    }
    Assets maps = {};
    maps.ColorMapImage = colorMap;
    maps.HeightMapImage = heightMap;
    BuildTerrainMaps(world, maps);
    return true;
}

static void FillPattern(World& world)
{
    for (int32_t tx = 0; tx < TERRAIN_SIZE; tx++)
        for (int32_t ty = 0; ty < TERRAIN_SIZE; ty++) {
            const float hills = 90.0f + 60.0f * std::sin((float)tx * 0.013f) * std::cos((float)ty * 0.021f) +
                                25.0f * std::sin((float)(tx + 2 * ty) * 0.11f);
            const uint32_t hash = (uint32_t)tx * 73856093u ^ (uint32_t)ty * 19349663u;
            const int32_t step = (tx / 64 + ty / 64) % 5 == 0 ? 60 : 0;  // cliffs
            // The hills lie between about 5 and 175, so with 60 for a cliff and 6 from the hash
            // the sum peaks near 241 and fits a byte.
            const int32_t height = std::clamp((int32_t)hills + step + (int32_t)(hash % 7), 0, 255);
            world.TerrainMap[TexelIndex(tx, ty)] = Texel{(uint8_t)(hash >> 8), (uint8_t)(tx + ty), (uint8_t)(hash >> 20),
                                                   (uint8_t)height};
        }
    for (int32_t tx = 0; tx < TERRAIN_SIZE; tx++)
        for (int32_t ty = 0; ty < TERRAIN_SIZE; ty++)
            ComputeTexelNormal(world, tx, ty);
    ComputeHeightQuads(world);
}

void FillRealSizedTerrain(World& world)
{
    if (!LoadGeneratedMaps(world))
        FillPattern(world);
}
