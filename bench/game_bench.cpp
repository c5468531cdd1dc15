#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/random.h"
#include "core/settings.h"
#include "game/bombs.h"
#include "game/detonate.h"
#include "game/objects_update.h"
#include "world/population.h"
#include "world/terrain.h"
#include "world/world.h"
#include "world/world_objects.h"

namespace {

// The bench's world, built once for its runs.
World world;

// Rolling hills with lakes, and the world a game starts with on them.
void BuildWorld()
{
    for (int32_t tx = 0; tx < TERRAIN_SIZE; tx++)
        for (int32_t ty = 0; ty < TERRAIN_SIZE; ty++) {
            float hills = std::sin((float)tx * 0.02f) * std::cos((float)ty * 0.017f);
            world.TerrainMap[TexelIndex(tx, ty)] = Texel{60, 120, 80, (uint8_t)(90.0f + 70.0f * hills)};
        }
    for (int32_t tx = 0; tx < TERRAIN_SIZE; tx++)
        for (int32_t ty = 0; ty < TERRAIN_SIZE; ty++)
            ComputeTexelNormal(world, tx, ty);
    Settings.waterlevel = 12.0f;
    Settings.view_dist = 100;
    Settings.L_Monster_View_Dist = 40.0f;
    Settings.L_BombThrowHor = 1.0f;
    Settings.L_BombThrowVert = 1.0f;
    Settings.L_BombThrowTimer = 3.0f;
    world.player.position = Vec4{1024.0f, 1024.0f, 20.0f, 0.0f};
    world.player.yaw = 0.0f;
    world.player.hp = 100;
    SeedRand(world.random, 12345);
    PopulateWorld(world);
}

// One frame of gameplay at 25 frames a second over the whole world.
void BM_UpdateWorldObjects(benchmark::State& state)
{
    BuildWorld();
    GameAudio silent;
    for (auto _ : state) {
        UpdateWorldObjects(world, silent, 0.4f);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = (double)world.ObjectCount;
}
BENCHMARK(BM_UpdateWorldObjects)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A bomb on the first tree: the crater, its normals and the blast over
// every object, plus the walk that loosens the tree's leaves.
void BM_Detonate(benchmark::State& state)
{
    BuildWorld();
    const Vec4 tree = world.WorldObjects[MONSTER_COUNT].position;
    world.WorldObjects[world.ObjectCount] = WorldObject{};
    WorldObject& bomb = world.WorldObjects[AppendWorldObject(world, KindBomb)];
    bomb.position = Vec4{tree.x + 1.0f, tree.y, tree.z, 0.0f};
    const std::vector<WorldObject> placed(world.WorldObjects, world.WorldObjects + world.ObjectCount);
    GameAudio silent;
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(placed.begin(), placed.end(), world.WorldObjects);
        world.ObjectCount = (int32_t)placed.size();
        IndexWorldObjects(world);
        world.player.frags = 0;
        state.ResumeTiming();
        Detonate(world, silent, &world.WorldObjects[world.ObjectCount - 1]);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = (double)placed.size();
}
BENCHMARK(BM_Detonate)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
