// The drawing of one frame (terrain, objects, figure) on the generated
// world with the sample settings. Run from the repository root, where
// config.lua and data/ are: scripts/make-data makes the data.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "app/frame_loop.h"
#include "app/settings_reader.h"
#include "console/frame_buffers.h"
#include "core/frame_clock.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/random.h"
#include "core/settings.h"
#include "core/vector_math.h"
#include "render/terrain_renderer.h"
#include "render/world_renderer.h"
#include "world/assets.h"
#include "world/terrain.h"
#include "world/world_objects.h"

namespace {

constexpr float TURN_PER_FRAME = 0.05f;

Assets assets;

// Loads the world once: the sample settings, every picture, the terrain
// and a populated world, the player where a game starts.
bool WorldLoaded()
{
    static const bool loaded = [] {
        if (!std::filesystem::exists(CONFIG_FILE) || !std::filesystem::exists("data/lhm.bmp"))
            return false;
        ReadSettings();
        LoadAssets(assets);
        BuildTerrainMaps(assets);
        Game.player = PlayerRecord{};
        Game.player.position = {1024.0f, 1024.0f, 20.0f, 0.0f};
        Game.player.hp = 100;
        SeedRand(12345);
        PopulateWorld();
        return true;
    }();
    return loaded;
}

// Each frame turns the camera a little, so the figures average over a
// full turn on the spot and its view of the land.
void TurnCamera()
{
    Game.player.yaw += TURN_PER_FRAME;
    if (Game.player.yaw >= TWO_PI)
        Game.player.yaw -= TWO_PI;
    const Vec4 eye = Game.player.position;
    Game.player.position.z = std::max(Settings.waterlevel + 2.0f, TerrainHeightAt(eye.x, eye.y) + 3.5f);
}

// The single passes start from a cleared depth buffer, as in a frame.
void ClearDepth()
{
    std::fill(DepthBuffer, DepthBuffer + (size_t)frameWidth * frameHeight, (float)Settings.view_dist + 2.0f);
}

bool Prepare(benchmark::State& state)
{
    if (!WorldLoaded()) {
        state.SkipWithError("run from the repository root, with config.lua and data/ (scripts/make-data)");
        return false;
    }
    ChangeFrameSize((int32_t)state.range(0), (int32_t)state.range(1));
    Game.player.yaw = 0.0f;
    dt = 0.0f;
    return true;
}

// Times one pass a frame, the camera turned before each.
void TimePass(benchmark::State& state, void (*pass)(const Assets&))
{
    if (!Prepare(state))
        return;
    for (auto _ : state) {
        TurnCamera();
        pass(assets);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = (double)ObjectCount;
}

void TerrainPass(const Assets&)
{
    ClearDepth();
    RenderTerrain(Game.player.position, HeadingVector(Game.player.yaw));
}

void ObjectsPass(const Assets& loaded)
{
    ClearDepth();
    RenderWorldObjects(loaded);
}

void FrameSizes(benchmark::internal::Benchmark* b)
{
    b->Args({80, 25})->Args({160, 70})->Args({240, 130});
    b->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);
}

BENCHMARK_CAPTURE(TimePass, DrawScene, DrawScene)->Apply(FrameSizes);
BENCHMARK_CAPTURE(TimePass, RenderTerrain, TerrainPass)->Apply(FrameSizes);
BENCHMARK_CAPTURE(TimePass, RenderWorldObjects, ObjectsPass)->Apply(FrameSizes);

}  // namespace

BENCHMARK_MAIN();
