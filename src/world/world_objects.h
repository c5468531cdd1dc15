#pragma once

#include <cstddef>
#include <cstdint>

#include "core/vec4.h"
#include "world/object_kind.h"
#include "world/world_limits.h"

struct World;

struct WorldObject {
    Vec4 position;          // in the world; the sprite stands on this point
    Vec4 view;              // camera space: x right, y depth, z height over the eye
    ObjectKind kind;
    int32_t monster_set;    // a monster's or corpse's animation set, 0..7
    float fuse;             // a bomb's, in seconds
    float attack_cooldown;  // a monster's, in units of dt, until it may bite again
    float wander_timer;     // a monster's, in units of dt: it wanders while above 0
    float anim_clock;       // frame number of a monster's walk or an explosion
    float heading;          // a monster's, in radians, as the player's yaw
    Vec4 velocity;          // of a flying bomb, corpse or loose leaves, per unit of dt
    int32_t tree_id;        // a tree's slot when it was placed
    int32_t parent_tree;    // the tree_id of the tree that leaves grow on
    int32_t variant;        // which of the two tree and leaves pictures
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


// Beside the table, an index of the slots the world update steps, so that
// it visits a few thousand slots rather than every one. Objects are added,
// removed and change kind through these functions to keep it right; a new
// kind that steps puts its slot into the index.

// Takes the record written into slot ObjectCount into the table as an
// object of the kind; returns the slot.
int32_t AppendWorldObject(World& world, ObjectKind kind);

void SetObjectKind(World& world, int32_t index, ObjectKind kind);

// Removal keeps the used slots contiguous: the last object moves into the slot.
void RemoveWorldObject(World& world, int32_t index);

// An object whose step would change nothing may leave the index until
// something moves it; one of a kind that stands still never joins it.
void SetObjectStepping(World& world, int32_t index, bool steps);

// The first slot of the index from `from` on, ObjectCount when none.
int32_t NextSteppingObject(const World& world, int32_t from);

// Builds the index and the grid anew over a table filled by writing its
// records.
void IndexWorldObjects(World& world);

// Beside the index, a grid lists the objects out of it by their place,
// which they keep while they stand still, so that a view can find those
// near it without reading the others. A still object is listed where it
// stands when it leaves the index or is added, so its place is written
// before that.

// The objects that may stand in the box [minX, maxX] x [minY, maxY]: every
// one of the index and every still one placed in the box (and a few beside
// it). Only the words up to the last object's are written, and in that
// word the bits past it are left clear.
void SelectObjectsNear(const World& world, float minX, float minY, float maxX, float maxY, uint64_t* slots);

// The same for the places within `reach` of p in x and in y on the map that
// wraps at its edges, and for whatever lies off the map that far from p
// once wrapped. A place not finite in x, y or z selects every slot, as
// distances from it are no numbers or endless.
void SelectObjectsAround(const World& world, Vec4 p, float reach, uint64_t* slots);

// The first slot of the set from `from` on, ObjectCount when none.
int32_t NextSlotIn(const World& world, const uint64_t* slots, int32_t from);
