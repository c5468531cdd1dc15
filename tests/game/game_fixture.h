#pragma once

// A small world of our own for the gameplay tests: ground heights set texel
// by texel, a block of a few objects, known settings and a fresh player.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/frame_clock.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/random.h"
#include "core/settings.h"
#include "game/objects_update.h"
#include "game/player_control.h"
#include "platform/headless/headless.h"
#include "played_sounds.h"
#include "sound/sound.h"
#include "world/lights.h"
#include "world/terrain.h"
#include "world/world_objects.h"

constexpr float WATERLEVEL = 5.0f;
constexpr uint8_t DRY_HEIGHT = 40;  // 10.0 world units
constexpr float DRY_GROUND = DRY_HEIGHT * 0.25f;
constexpr int32_t BLOCK_CAPACITY = 64;
constexpr Texel GROUND_COLOUR = {1, 2, 3, DRY_HEIGHT};
constexpr Vec4 UNSET_NORMAL = {9.0f, 9.0f, 9.0f, 9.0f};

// Height bytes of the whole map from a rule over (row, column).
inline void ShapeGround(const std::function<uint8_t(int32_t, int32_t)>& height)
{
    for (int32_t tx = 0; tx < TERRAIN_SIZE; tx++)
        for (int32_t ty = 0; ty < TERRAIN_SIZE; ty++) {
            Texel& texel = TerrainMap[TexelIndex(tx, ty)];
            texel = GROUND_COLOUR;
            texel.height = height(tx, ty);
            NormalMap[TexelIndex(tx, ty)] = UNSET_NORMAL;
        }
}

inline Texel& TexelAt(int32_t tx, int32_t ty)
{
    return TerrainMap[TexelIndex(tx, ty)];
}

// The recorded Rand() stream from a seed, to say which draw lands where.
inline std::vector<int> Draws(uint32_t seed, int count)
{
    SeedRand(seed);
    std::vector<int> draws;
    for (int i = 0; i < count; i++)
        draws.push_back(Rand());
    SeedRand(seed);
    return draws;
}

// How many draws were taken since SeedRand(seed), judged by the next two.
inline int DrawsTaken(uint32_t seed)
{
    int next = Rand();
    int after = Rand();
    std::vector<int> draws = Draws(seed, 400);
    for (int i = 0; i + 1 < (int)draws.size(); i++)
        if (draws[i] == next && draws[i + 1] == after)
            return i;
    return -1;
}

class GameTest : public ::testing::Test {
protected:
    std::vector<WorldObject> block = std::vector<WorldObject>(BLOCK_CAPACITY);
    SoundRecorder sounds;
    GameAudio& audio = sounds.audio;

    void SetUp() override
    {
        HeadlessReset();
        ShapeGround([](int32_t, int32_t) { return DRY_HEIGHT; });
        WorldObjects = block.data();
        ObjectCapacity = BLOCK_CAPACITY;
        ObjectCount = 0;
        Settings = SettingsRecord{};
        Settings.waterlevel = WATERLEVEL;
        Settings.view_dist = 100;
        Settings.L_Monster_View_Dist = 40.0f;
        Settings.L_BombThrowHor = 1.0f;
        Settings.L_BombThrowVert = 1.0f;
        Settings.L_BombThrowTimer = 3.0f;
        Settings.L_Skip_Menu = 1;
        ResetGameState();
        StartNewGame();
        Game.player.position.z = DRY_GROUND + 3.5f;
        // As after an update that found a monster near: nothing is said
        // unless a test asks for it.
        Game.near_monster = false;
        dt = 1.0f;
        sounds.Start();
        SeedRand(1);
    }

    void TearDown() override
    {
        WorldObjects = nullptr;
        ObjectCapacity = 0;
        ObjectCount = 0;
    }

    WorldObject& Add(ObjectKind kind, Vec4 position)
    {
        // The place first: a still object is listed in the grid by it.
        WorldObjects[ObjectCount] = WorldObject{};
        WorldObjects[ObjectCount].position = position;
        return WorldObjects[AppendWorldObject(kind)];
    }

    // A monster that walks at once: its wander time is over.
    WorldObject& AddMonster(float x, float y, float heading = 0.0f)
    {
        WorldObject& monster = Add(KindMonster, {x, y, TerrainHeightAt(x, y), 0.0f});
        monster.wander_timer = -0.5f;
        monster.heading = heading;
        return monster;
    }
};
