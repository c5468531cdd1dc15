#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/frame_clock.h"
#include "core/game_state.h"
#include "core/random.h"
#include "core/settings.h"
#include "game/bombs.h"
#include "game/detonate.h"
#include "game/objects_update.h"
#include "world/terrain.h"
#include "world/world_objects.h"

namespace {

// Rolling hills with lakes, and the world a game starts with on them.
void BuildWorld()
{
    for (int32_t tx = 0; tx < TERRAIN_SIZE; tx++)
        for (int32_t ty = 0; ty < TERRAIN_SIZE; ty++) {
            float hills = std::sin((float)tx * 0.02f) * std::cos((float)ty * 0.017f);
            TerrainMap[TexelIndex(tx, ty)] = Texel{60, 120, 80, (uint8_t)(90.0f + 70.0f * hills)};
        }
    for (int32_t tx = 0; tx < TERRAIN_SIZE; tx++)
        for (int32_t ty = 0; ty < TERRAIN_SIZE; ty++)
            ComputeTexelNormal(tx, ty);
    Settings.waterlevel = 12.0f;
    Settings.view_dist = 100;
    Settings.L_Monster_View_Dist = 40.0f;
    Settings.L_BombThrowHor = 1.0f;
    Settings.L_BombThrowVert = 1.0f;
    Settings.L_BombThrowTimer = 3.0f;
    Game.player.position = Vec4{1024.0f, 1024.0f, 20.0f, 0.0f};
    Game.player.yaw = 0.0f;
    Game.player.hp = 100;
    SeedRand(12345);
    PopulateWorld();
}

// One frame of gameplay at 25 frames a second over the whole world.
void BM_UpdateWorldObjects(benchmark::State& state)
{
    BuildWorld();
    dt = 0.4f;
    GameAudio silent;
    for (auto _ : state) {
        UpdateWorldObjects(silent);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = (double)ObjectCount;
}
BENCHMARK(BM_UpdateWorldObjects)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A bomb on the first tree: the crater, its normals and the blast over
// every object, plus the walk that loosens the tree's leaves.
void BM_Detonate(benchmark::State& state)
{
    BuildWorld();
    const Vec4 tree = WorldObjects[MONSTER_COUNT].position;
    WorldObjects[ObjectCount] = WorldObject{};
    WorldObject& bomb = WorldObjects[AppendWorldObject(KindBomb)];
    bomb.position = Vec4{tree.x + 1.0f, tree.y, tree.z, 0.0f};
    const std::vector<WorldObject> world(WorldObjects, WorldObjects + ObjectCount);
    GameAudio silent;
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(world.begin(), world.end(), WorldObjects);
        ObjectCount = (int32_t)world.size();
        IndexWorldObjects();
        Game.player.frags = 0;
        state.ResumeTiming();
        Detonate(silent, &WorldObjects[ObjectCount - 1]);
        benchmark::ClobberMemory();
    }
    state.counters["objects"] = (double)world.size();
}
BENCHMARK(BM_Detonate)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
