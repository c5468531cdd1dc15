// The drawing of one frame (terrain, objects, figure) on the generated
// world with the sample settings. Run from the repository root, where
// config.lua and data/ are: scripts/make-data makes the data.

#include <algorithm>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "app/frame_loop.h"
#include "app/settings_reader.h"
#include "core/frame_clock.h"
#include "core/player.h"
#include "core/random.h"
#include "core/settings.h"
#include "core/vector_math.h"
#include "frame/frame.h"
#include "platform/thread_pool.h"
#include "render/terrain_renderer.h"
#include "render/world_renderer.h"
#include "world/assets.h"
#include "world/population.h"
#include "world/terrain.h"
#include "world/world.h"
#include "world/world_objects.h"

namespace {

// The bench's world, built once for its runs.
World world;
ObjectPass objectPass;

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
        BuildTerrainMaps(world, assets);
        world.player = PlayerRecord{};
        world.player.position = {1024.0f, 1024.0f, 20.0f, 0.0f};
        world.player.hp = 100;
        SeedRand(world.random, 12345);
        PopulateWorld(world);
        return true;
    }();
    return loaded;
}

// Each frame turns the camera a little, so the figures average over a
// full turn on the spot and its view of the land.
void TurnCamera()
{
    world.player.yaw += TURN_PER_FRAME;
    if (world.player.yaw >= TWO_PI)
        world.player.yaw -= TWO_PI;
    const Vec4 eye = world.player.position;
    world.player.position.z = std::max(Settings.waterlevel + 2.0f, TerrainHeightAt(world, eye.x, eye.y) + 3.5f);
}

// The single passes start from a cleared depth buffer, as in a frame.
void ClearDepth(Frame& frame)
{
    std::fill(frame.DepthBuffer.begin(), frame.DepthBuffer.end(), (float)Settings.view_dist + 2.0f);
}

bool Prepare(benchmark::State& state, Frame& frame)
{
    if (!WorldLoaded()) {
        state.SkipWithError("run from the repository root, with config.lua and data/ (scripts/make-data)");
        return false;
    }
    ResizeFrame((int32_t)state.range(0), (int32_t)state.range(1), frame);
    world.player.yaw = 0.0f;
    return true;
}

// Times one pass a frame, the camera turned before each.
void TimePass(benchmark::State& state, void (*pass)(World& world, ObjectPass& objectPass, float dt, Frame& frame))
{
    Frame frame;
    if (!Prepare(state, frame))
        return;
    for (auto _ : state) {
        TurnCamera();
        pass(world, objectPass, 0.0f, frame);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = (double)world.ObjectCount;
}

void TerrainPass(World& world, ObjectPass&, float, Frame& frame)
{
    ClearDepth(frame);
    RenderTerrain(world, world.player.position, HeadingVector(world.player.yaw), frame);
}

// The frame's drawing, its steps unrecorded.
void ScenePass(World& world, ObjectPass& objectPass, float dt, Frame& frame)
{
    FrameTimeLog unrecorded;
    DrawScene(world, assets, objectPass, unrecorded, dt, frame);
}

void ObjectsPass(World& world, ObjectPass& objectPass, float dt, Frame& frame)
{
    ClearDepth(frame);
    ViewWorldObjects(world, objectPass, dt, frame);
    RenderWorldObjects(world, assets, objectPass, frame);
}

void FrameSizes(benchmark::internal::Benchmark* b)
{
    b->Args({80, 25})->Args({160, 70})->Args({240, 130});
    b->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);
}

// The terrain march alone on one thread, with each kernel this processor
// runs: its samples' projection and the fill of the rows they reach.
void TimeMarch(benchmark::State& state)
{
    const MarchKernel kernel = (MarchKernel)state.range(2);
    if (!MarchKernelAvailable(kernel)) {
        state.SkipWithError("this processor lacks the kernel's instructions");
        return;
    }
    Frame frame;
    if (!Prepare(state, frame))
        return;
    const int32_t threads = ParallelThreads();
    SetParallelThreads(1);
    for (auto _ : state) {
        TurnCamera();
        ClearDepth(frame);
        RenderTerrainWith(kernel, world, world.player.position, HeadingVector(world.player.yaw), frame);
        benchmark::ClobberMemory();
    }
    SetParallelThreads(threads);
}

void MarchKernels(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"width", "height", "kernel"});
    for (MarchKernel kernel : {MarchKernelScalar, MarchKernelSse2, MarchKernelAvx2})
        b->Args({240, 130, kernel})->Args({80, 25, kernel});
    b->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
}

BENCHMARK_CAPTURE(TimePass, DrawScene, ScenePass)->Apply(FrameSizes);
BENCHMARK(TimeMarch)->Apply(MarchKernels);
BENCHMARK_CAPTURE(TimePass, RenderTerrain, TerrainPass)->Apply(FrameSizes);
BENCHMARK_CAPTURE(TimePass, RenderWorldObjects, ObjectsPass)->Apply(FrameSizes);

}  // namespace

BENCHMARK_MAIN();
