#pragma once

// A small world of our own for the gameplay tests: ground heights set texel
// by texel, a block of a few objects, known settings and a fresh player.

#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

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
#include "world/world.h"
#include "world/world_objects.h"

constexpr float WATERLEVEL = 5.0f;
constexpr uint8_t DRY_HEIGHT = 40;  // 10.0 world units
constexpr float DRY_GROUND = DRY_HEIGHT * 0.25f;
constexpr int32_t BLOCK_CAPACITY = 64;
constexpr Texel GROUND_COLOUR = {1, 2, 3, DRY_HEIGHT};
constexpr Vec4 UNSET_NORMAL = {9.0f, 9.0f, 9.0f, 9.0f};

class GameTest : public ::testing::Test {
protected:
    std::vector<WorldObject> block = std::vector<WorldObject>(BLOCK_CAPACITY);
    SoundRecorder sounds;
    GameAudio& audio = sounds.audio;
    World world;
    PlayerControl control;
    // The frame's delta the updates are given.
    float dt = 1.0f;

    void SetUp() override
    {
        // Fresh records, also for a case that sets up again.
        world = World{};
        control = PlayerControl{};
        HeadlessReset();
        ShapeGround([](int32_t, int32_t) { return DRY_HEIGHT; });
        world.WorldObjects = block.data();
        world.ObjectCapacity = BLOCK_CAPACITY;
        world.ObjectCount = 0;
        Settings = SettingsRecord{};
        Settings.waterlevel = WATERLEVEL;
        Settings.view_dist = 100;
        Settings.L_Monster_View_Dist = 40.0f;
        Settings.L_BombThrowHor = 1.0f;
        Settings.L_BombThrowVert = 1.0f;
        Settings.L_BombThrowTimer = 3.0f;
        Settings.L_Skip_Menu = 1;
        StartNewGame(world);
        world.player.position.z = DRY_GROUND + 3.5f;
        // As after an update that found a monster near: nothing is said
        // unless a test asks for it.
        world.near_monster = false;
        sounds.Start();
        SeedRand(world.random, 1);
    }

    // Height bytes of the whole map from a rule over (row, column).
    void ShapeGround(const std::function<uint8_t(int32_t, int32_t)>& height)
    {
        for (int32_t tx = 0; tx < TERRAIN_SIZE; tx++)
            for (int32_t ty = 0; ty < TERRAIN_SIZE; ty++) {
                Texel& texel = world.TerrainMap[TexelIndex(tx, ty)];
                texel = GROUND_COLOUR;
                texel.height = height(tx, ty);
                world.NormalMap[TexelIndex(tx, ty)] = UNSET_NORMAL;
            }
    }

    Texel& TexelAt(int32_t tx, int32_t ty)
    {
        return world.TerrainMap[TexelIndex(tx, ty)];
    }

    // The world's stream of draws from a seed, to say which draw lands where.
    std::vector<int> Draws(uint32_t seed, int count)
    {
        SeedRand(world.random, seed);
        std::vector<int> draws;
        for (int i = 0; i < count; i++)
            draws.push_back(Rand(world.random));
        SeedRand(world.random, seed);
        return draws;
    }

    // How many draws were taken since seeding, judged by the next two.
    int DrawsTaken(uint32_t seed)
    {
        int next = Rand(world.random);
        int after = Rand(world.random);
        std::vector<int> draws = Draws(seed, 400);
        for (int i = 0; i + 1 < (int)draws.size(); i++)
            if (draws[i] == next && draws[i + 1] == after)
                return i;
        return -1;
    }

    WorldObject& Add(ObjectKind kind, Vec4 position)
    {
        // The place first: a still object is listed in the grid by it.
        world.WorldObjects[world.ObjectCount] = WorldObject{};
        world.WorldObjects[world.ObjectCount].position = position;
        return world.WorldObjects[AppendWorldObject(world, kind)];
    }

    // A monster that walks at once: its wander time is over.
    WorldObject& AddMonster(float x, float y, float heading = 0.0f)
    {
        WorldObject& monster = Add(KindMonster, {x, y, TerrainHeightAt(world, x, y), 0.0f});
        monster.wander_timer = -0.5f;
        monster.heading = heading;
        return monster;
    }
};
