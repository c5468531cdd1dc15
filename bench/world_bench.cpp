// What a player waits for at start-up (loading the pictures) and between
// the menu and the first frame (building the terrain grids, placing the
// world), and what the terrain renderer pays per sample. Run from the
// repository's root: with the generated data in data/ the real maps are
// used, else smooth made-up ones.

#include <cmath>
#include <filesystem>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/settings_reader.h"
#include "core/random.h"
#include "core/settings.h"
#include "world/assets.h"
#include "world/population.h"
#include "world/terrain.h"
#include "world/world.h"
#include "world/world_objects.h"

namespace {

// The bench's world, built once for its runs.
World world;

std::vector<uint8_t> madeUpRows;
Image madeUpImage;

// Rolling hills, about half of them above a water level of 12.
Image* MadeUpMap()
{
    const int32_t stride = TERRAIN_SIZE * 3;
    madeUpRows.resize((size_t)stride * TERRAIN_SIZE);
    for (int32_t r = 0; r < TERRAIN_SIZE; r++)
        for (int32_t c = 0; c < TERRAIN_SIZE; c++) {
            const float h = 100.0f + 60.0f * std::sin((float)r * 0.01f) * std::cos((float)c * 0.013f);
            uint8_t* p = &madeUpRows[(size_t)r * stride + 3 * (size_t)c];
            p[0] = (uint8_t)h;
            p[1] = (uint8_t)(r & 255);
            p[2] = (uint8_t)(c & 255);
        }
    madeUpImage = Image{TERRAIN_SIZE, TERRAIN_SIZE, stride, madeUpRows.data(), madeUpRows.data()};
    return &madeUpImage;
}

Assets assets;

void LoadTerrainPictures()
{
    if (assets.ColorMapImage)
        return;
    if (std::filesystem::exists("data/lcm.bmp") && std::filesystem::exists("data/lhm.bmp")) {
        assets.ColorMapImage = LoadImage(COLOR_MAP_PICTURE);
        assets.HeightMapImage = LoadImage(HEIGHT_MAP_PICTURE);
    } else {
        assets.ColorMapImage = assets.HeightMapImage = MadeUpMap();
    }
    Settings.waterlevel = 12.0f;
}

void BM_LoadTerrainMapPicture(benchmark::State& state)
{
    if (!std::filesystem::exists("data/lhm.bmp")) {
        state.SkipWithError("no data/lhm.bmp");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadImage("data\\lhm.bmp"));
}
BENCHMARK(BM_LoadTerrainMapPicture)->Unit(benchmark::kMillisecond)->Iterations(5);

// Start-up's share: every picture of the catalogue. Each load keeps its
// pictures, as the game does, so the count of loads stays small.
void BM_LoadAssets(benchmark::State& state)
{
    if (!std::filesystem::exists("config.lua") || !std::filesystem::exists("data/mushroom.bmp")) {
        state.SkipWithError("no config.lua or no complete data/");
        return;
    }
    ReadSettings();
    Assets loaded;
    for (auto _ : state)
        LoadAssets(loaded);
}
BENCHMARK(BM_LoadAssets)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuildTerrainMaps(benchmark::State& state)
{
    LoadTerrainPictures();
    for (auto _ : state)
        BuildTerrainMaps(world, assets);
}
BENCHMARK(BM_BuildTerrainMaps)->Unit(benchmark::kMillisecond);

void BM_PopulateWorld(benchmark::State& state)
{
    LoadTerrainPictures();
    BuildTerrainMaps(world, assets);
    world.player.position = Vec4{1024.0f, 1024.0f, 20.0f, 0.0f};
    SeedRand(world.random, 1);
    for (auto _ : state)
        PopulateWorld(world);
}
BENCHMARK(BM_PopulateWorld)->Unit(benchmark::kMillisecond);

// Samples along a ray over the map, as the terrain renderer takes them.
template <typename Sample>
void SampleAlongARay(benchmark::State& state, Sample sample)
{
    LoadTerrainPictures();
    BuildTerrainMaps(world, assets);
    float x = 1024.3f, y = 1024.7f;
    for (auto _ : state) {
        sample(x, y);
        x += 0.37f;
        y -= 0.81f;
        if (y < -2048.0f)
            x = 1024.3f, y = 1024.7f;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TerrainHeightAt(benchmark::State& state)
{
    SampleAlongARay(state, [](float x, float y) { benchmark::DoNotOptimize(TerrainHeightAt(world, x, y)); });
}
BENCHMARK(BM_TerrainHeightAt);

void BM_TerrainColorAt(benchmark::State& state)
{
    SampleAlongARay(state, [](float x, float y) { benchmark::DoNotOptimize(TerrainColorAt(world, x, y)); });
}
BENCHMARK(BM_TerrainColorAt);

void BM_TerrainNormalAt(benchmark::State& state)
{
    Vec4 normal{};
    SampleAlongARay(state, [&normal](float x, float y) {
        TerrainNormalAt(world, x, y, &normal);
        benchmark::DoNotOptimize(normal);
    });
}
BENCHMARK(BM_TerrainNormalAt);

}  // namespace

BENCHMARK_MAIN();
