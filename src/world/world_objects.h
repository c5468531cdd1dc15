#pragma once

#include <cstdint>

#include "app/vec4.h"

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

extern WorldObject* WorldObjects;
extern int32_t ObjectCapacity;
extern int32_t ObjectCount;

constexpr int32_t OBJECT_CAPACITY = 1000000;
constexpr int32_t MONSTER_COUNT = 1000;

void PopulateWorld();

// Removal keeps the used slots contiguous: the last object moves into the slot.
inline void RemoveWorldObject(int32_t index)
{
    WorldObjects[index] = WorldObjects[ObjectCount - 1];
    ObjectCount -= 1;
}
