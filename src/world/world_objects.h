#pragma once

#include <cstddef>
#include <cstdint>

#include "core/vec4.h"

enum ObjectKind : int32_t {
    KindMonster = 0,
    KindBomb = 1,
    KindCorpse = 2,
    KindTree = 3,
    KindLeaves = 4,
    KindExplosion = 5,
    KindLooseLeaves = 6,
    KindMushroom = 7,
    KindThuja = 8,
};

struct WorldObject {
    Vec4 position;
    Vec4 view;  // camera space: x right, y depth, z height over the eye
    ObjectKind kind;
    int32_t monster_set;
    float fuse;
    float attack_cooldown;
    float wander_timer;
    float anim_clock;
    float heading;
    Vec4 velocity;
    int32_t tree_id;
    int32_t parent_tree;
    int32_t variant;
};
// Other code walks the block by its 88-byte records; keep the layout fixed.
static_assert(sizeof(WorldObject) == 88);
static_assert(offsetof(WorldObject, position) == 0);
static_assert(offsetof(WorldObject, view) == 16);
static_assert(offsetof(WorldObject, kind) == 32);
static_assert(offsetof(WorldObject, monster_set) == 36);
static_assert(offsetof(WorldObject, fuse) == 40);
static_assert(offsetof(WorldObject, attack_cooldown) == 44);
static_assert(offsetof(WorldObject, wander_timer) == 48);
static_assert(offsetof(WorldObject, anim_clock) == 52);
static_assert(offsetof(WorldObject, heading) == 56);
static_assert(offsetof(WorldObject, velocity) == 60);
static_assert(offsetof(WorldObject, tree_id) == 76);
static_assert(offsetof(WorldObject, parent_tree) == 80);
static_assert(offsetof(WorldObject, variant) == 84);

extern WorldObject* WorldObjects;
extern int32_t ObjectCapacity;
extern int32_t ObjectCount;

constexpr int32_t OBJECT_CAPACITY = 1000000;
constexpr int32_t MONSTER_COUNT = 1000;

// Places the monsters, trees with their leaves, thujas and mushrooms of a
// new game on dry land; a map with too little of it ends the program.
void PopulateWorld();

// Removal keeps the used slots contiguous: the last object moves into the slot.
inline void RemoveWorldObject(int32_t index)
{
    WorldObjects[index] = WorldObjects[ObjectCount - 1];
    ObjectCount -= 1;
}
