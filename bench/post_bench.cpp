#include <benchmark/benchmark.h>

#include "console/color_table.h"
#include "core/settings.h"
#include "platform/thread_pool.h"
#include "post/post_chain.h"
#include "post/scene_to_output.h"
#include "world/lights.h"
#include "world/world.h"

namespace {

// The bench's world, built once for its runs.
World world;

// Settings as the sample config.lua has them, every pass on.
void EnableEveryPass()
{
    Settings.waterlevel = 12.0f;
    Settings.view_dist = 100;
    Settings.L_Fog_Enabled = 1;
    Settings.L_Fog_R = 132;
    Settings.L_Fog_G = 142;
    Settings.L_Fog_B = 150;
    Settings.L_Bloom_Enabled = 1;
    Settings.L_Bloom_Threshold = 170;
    Settings.L_Bloom_High = 0.0625f;
    Settings.L_Bloom_Low = 0.012f;
    Settings.L_HDR_Nonlinear_Tonemaping_Enabled = 1;
    Settings.L_Light_Enabled = 1;
    Settings.L_Light_Abmient = 0.6f;
}

// Ground that recedes toward the horizon in the top rows, with a strip of
// water in the middle distance, the background above the horizon, and
// trees standing on the ground: like every sprite (and the background)
// they give all their pixels one position and normal.
void FillScene(Frame& frame)
{
    const int32_t frameWidth = frame.width;
    const float horizon = (float)frame.height * 0.3f;
    for (int32_t r = 0; r < frame.height; r++) {
        for (int32_t c = 0; c < frameWidth; c++) {
            const int32_t i = r * frameWidth + c;
            const bool background = (float)r < horizon;
            const float depth = background ? (float)Settings.view_dist : 1.0f + 400.0f / ((float)r - horizon + 4.0f);
            const float height = depth > 30.0f && depth < 40.0f ? 10.0f : 14.0f;
            frame.ScenePixels[i] = Pixel{(uint8_t)(c * 7), (uint8_t)(120 + r), (uint8_t)(r * 3 + c), 0};
            frame.DepthBuffer[i] = depth;
            frame.PositionBuffer[i] = Vec4{1000.0f + 0.05f * (float)(c - frameWidth / 2) * depth, 1000.0f + depth, height, 0.0f};
            frame.NormalBuffer[i] = Vec4{0.1f, -0.2f, 0.97f, 0.0f};
            if (background) {
                frame.PositionBuffer[i] = Vec4{};
                frame.NormalBuffer[i] = Vec4{-0.6f, -0.8f, 0.0f, 0.0f};
            } else if (c % 20 < 8 && (float)r < horizon + 0.3f * (float)frame.height) {
                frame.PositionBuffer[i] = Vec4{1000.0f + (float)(c / 20), 1030.0f, 14.0f, 0.0f};
                frame.NormalBuffer[i] = Vec4{0.6f, 0.8f, 0.0f, 0.0f};
            }
        }
    }
}

// The menu's largest and smallest screens.
struct ScreenSize {
    int32_t width, height;
};
const ScreenSize SCREEN_SIZES[] = {{240, 130}, {80, 25}};

// A screen of the menu with every pass on, an explosion lighting the ground
// just ahead of the eye, and the chain run once so that every buffer holds
// what the passes find in a game.
void PrepareFrame(benchmark::State& state, const CellColors& colors, Frame& frame)
{
    SetParallelThreads((int32_t)state.range(0));
    const ScreenSize size = SCREEN_SIZES[state.range(1)];
    ResizeFrame(size.width, size.height, frame);
    EnableEveryPass();
    FillScene(frame);
    world.lights.count = 0;
    AddLight(world.lights, Vec4{1000.0f, 1008.0f, 15.0f, 0.0f}, 225.0f, 5.0f, 1.0f);
    AddGlobalLight(world.lights);
    RunPostChain(world, DamageFlash{}, colors, frame);
    state.counters["lights"] = (double)world.lights.count;
}

void BM_PostChain(benchmark::State& state)
{
    const CellColors colors = BlankCellColors();
    Frame frame;
    PrepareFrame(state, colors, frame);
    for (auto _ : state) {
        AgeLights(world.lights, 0.0f);  // removes the global light, keeps the explosion
        AddGlobalLight(world.lights);
        RunPostChain(world, DamageFlash{}, colors, frame);
        benchmark::DoNotOptimize(frame.BackCells[0]);
    }
}

// The chain's first walk alone (what the chain takes beyond it is the
// second), with the global light and the explosion in the table, by the
// kernel of the third argument.
void BM_SceneToOutput(benchmark::State& state)
{
    const PostKernel kernel = (PostKernel)state.range(2);
    if (!PostKernelAvailable(kernel)) {
        state.SkipWithError("this processor lacks the kernel's instructions");
        return;
    }
    const CellColors colors = BlankCellColors();
    Frame frame;
    PrepareFrame(state, colors, frame);
    for (auto _ : state) {
        SceneToOutput(kernel, world.lights, frame);
        benchmark::DoNotOptimize(frame.OutputPixels[0]);
    }
}

// The arguments are the number of threads and the screen (0: 240 x 130, 1: 80 x 25).
void ThreadsAndSizes(benchmark::internal::Benchmark* bench)
{
    bench->ArgsProduct({{1, 8}, {0, 1}})->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_PostChain)->Apply(ThreadsAndSizes);
BENCHMARK(BM_SceneToOutput)
    ->ArgsProduct({{1, 8}, {0, 1}, {PostKernelBaseline, PostKernelAvx2, PostKernelAvx512}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
