#pragma once

// The world of the games: what the game changes as it plays, in one record
// that the game cycle (or a test) creates and passes down. It lives from
// game to game: a game starts from what the last one left, except for what
// StartNewGame resets and what each game builds anew.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/player.h"
#include "core/random.h"
#include "core/vec4.h"
#include "world/lights.h"
#include "world/object_grid.h"
#include "world/texel.h"
#include "world/world_limits.h"
#include "world/world_objects.h"

// Blocks from calloc: a map's pages cost nothing until they are written.
struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
};

struct World {
    // The terrain maps that craters dig and blood paints, TEXEL_COUNT
    // texels and normals each; both live as long as the world.
    std::unique_ptr<Texel[], FreeBlock> terrain_block{(Texel*)std::calloc(TEXEL_COUNT, sizeof(Texel))};
    std::unique_ptr<Vec4[], FreeBlock> normal_block{(Vec4*)std::calloc(TEXEL_COUNT, sizeof(Vec4))};
    Texel* TerrainMap = terrain_block.get();
    Vec4* NormalMap = normal_block.get();
    // The heights of each texel's bilinear taps in one word, so that the
    // terrain march fetches a sample's four with one load; whatever changes
    // a height keeps it in step (terrain.h).
    std::unique_ptr<uint32_t[], FreeBlock> height_quads{(uint32_t*)std::calloc(TEXEL_COUNT, sizeof(uint32_t))};
    // The object table: the used slots 0..ObjectCount-1 of a block of
    // ObjectCapacity records. PopulateWorld gives the world its own block of
    // OBJECT_CAPACITY; a test may lend a smaller one.
    WorldObject* WorldObjects = nullptr;
    int32_t ObjectCapacity = 0;
    int32_t ObjectCount = 0;
    std::unique_ptr<WorldObject[]> object_block;
    // Beside the table, one bit a slot, set when the object there is
    // stepped. Bits at and above ObjectCount mean nothing: a slot's bit is
    // written when it is taken.
    std::vector<uint64_t> stepping_slots = std::vector<uint64_t>(SLOT_WORDS);
    ObjectGrid grid;
    PlayerRecord player{};
    LightTable lights{};
    // Every draw of the game, in the order the game takes them.
    RandomState random{};
    // Whether the last update found a monster within view_dist of the
    // figure; true at program start, so a first update with nobody near
    // says so.
    bool near_monster = true;
};

// What the game cycle resets before each game: the player's place, yaw,
// hp and frags.
void StartNewGame(World& world);
