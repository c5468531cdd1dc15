/*
 * Keeps the object table packed and, beside it, two records that share out the used slots: a bit
 * for each object that steps, a grid listing for each that stands still. Adding, changing kind and
 * rebuilding go through MarkSlot, which updates both together, as does a removal that moves an
 * object. The Select functions join the set bits with the still objects the grid holds near a
 * place, giving a set for NextSlotIn to walk.
 */
#include "world/world_objects.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

#include "world/object_grid.h"
#include "world/world.h"

// A slot is either in the index or listed in the grid by its place.
static void MarkSlot(World& world, int32_t index, bool steps)
{
    const uint64_t bit = (uint64_t)1 << (index % SLOTS_PER_WORD);
    uint64_t& word = world.stepping_slots[index / SLOTS_PER_WORD];
    word = steps ? word | bit : word & ~bit;
    if (steps)
        UnlistStillObject(world.grid, index);
    else
        ListStillObject(world.grid, index, world.WorldObjects[index].position.x, world.WorldObjects[index].position.y);
}

static int32_t WordsInUse(const World& world)
{
    // Rounded up so that a part-filled word counts: 64 objects use one word, 65 use two.
    return (world.ObjectCount + SLOTS_PER_WORD - 1) / SLOTS_PER_WORD;
}

static bool SlotSteps(const World& world, int32_t index)
{
    return (world.stepping_slots[index / SLOTS_PER_WORD] >> (index % SLOTS_PER_WORD)) & 1;
}

int32_t AppendWorldObject(World& world, ObjectKind kind)
{
    assert(world.ObjectCount < world.ObjectCapacity && world.ObjectCapacity <= OBJECT_CAPACITY);
    const int32_t slot = world.ObjectCount;
    world.ObjectCount += 1;
    SetObjectKind(world, slot, kind);
    return slot;
}

void SetObjectKind(World& world, int32_t index, ObjectKind kind)
{
    world.WorldObjects[index].kind = kind;
    MarkSlot(world, index, KindSteps(kind));
}

void SetObjectStepping(World& world, int32_t index, bool steps)
{
    MarkSlot(world, index, steps && KindSteps(world.WorldObjects[index].kind));
}

void RemoveWorldObject(World& world, int32_t index)
{
    const int32_t last = world.ObjectCount - 1;
    // The moved object keeps its own state, which its kind alone does not tell: one put to rest by
    // SetObjectStepping must stay out of the index.
    const bool lastSteps = SlotSteps(world, last);
    UnlistStillObject(world.grid, last);
    world.ObjectCount = last;
    if (index == last)
        return;
    world.WorldObjects[index] = world.WorldObjects[last];
    MarkSlot(world, index, lastSteps);
}

int32_t NextSlotIn(const World& world, const uint64_t* slots, int32_t from)
{
    const int32_t words = WordsInUse(world);
    int32_t word = from / SLOTS_PER_WORD;
    if (word >= words)
        return world.ObjectCount;
    // Hides the slots before `from`: for 70 the mask clears bits 0 to 5 of word 1.
    uint64_t bits = slots[word] & (~(uint64_t)0 << (from % SLOTS_PER_WORD));
    while (bits == 0) {
        word += 1;
        if (word == words)
            return world.ObjectCount;
        bits = slots[word];
    }
    // Removal can leave a stale bit past the last object. With 70 objects, a bit found at slot 75
    // is capped to 70, the answer for none.
    return std::min(word * SLOTS_PER_WORD + std::countr_zero(bits), world.ObjectCount);
}

int32_t NextSteppingObject(const World& world, int32_t from)
{
    return NextSlotIn(world, world.stepping_slots.data(), from);
}

void IndexWorldObjects(World& world)
{
    assert(world.ObjectCount <= OBJECT_CAPACITY);
    UnlistEveryObject(world.grid);
    for (int32_t i = 0; i < world.ObjectCount; i++)
        MarkSlot(world, i, KindSteps(world.WorldObjects[i].kind));
}

void SelectObjectsNear(const World& world, float minX, float minY, float maxX, float maxY, uint64_t* slots)
{
    const int32_t words = WordsInUse(world);
    std::copy(world.stepping_slots.begin(), world.stepping_slots.begin() + words, slots);
    // With 70 objects the mask is 0x3F. A multiple of 64 fills its last word, and an empty table
    // has no word to trim.
    if (world.ObjectCount % SLOTS_PER_WORD != 0)
        slots[words - 1] &= ((uint64_t)1 << (world.ObjectCount % SLOTS_PER_WORD)) - 1;
    MarkStillObjectsIn(world.grid, minX, minY, maxX, maxY, world.ObjectCount, slots);
}

// A place off the map is listed in a square on its nearest edge, and the
// boxes one map away from the centre always take in the edge squares, so
// whatever lies off the map is found too.
void SelectObjectsAround(const World& world, Vec4 p, float reach, uint64_t* slots)
{
    if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) {
        std::fill(slots, slots + WordsInUse(world), ~(uint64_t)0);
        return;
    }
    const float size = (float)TERRAIN_SIZE;
    // A margin for the rounding of the centre brought onto the map.
    reach += 1.0f;
    // Brings either side onto the map: -10 becomes 2038, 2058 becomes 10.
    const float x = p.x - std::floor(p.x / size) * size;
    const float y = p.y - std::floor(p.y / size) * size;
    // Comes before the loop because it overwrites the words of the set that the other boxes add
    // to.
    SelectObjectsNear(world, x - reach, y - reach, x + reach, y + reach, slots);
    // The eight shifted boxes reach across the edges. With x 10 and reach 51, the one shifted by
    // 2048 spans 2007 to 2109 and takes in the map's far side.
    for (const float dx : {-size, 0.0f, size})
        for (const float dy : {-size, 0.0f, size})
            if (dx != 0.0f || dy != 0.0f)
                MarkStillObjectsIn(world.grid, x + dx - reach, y + dy - reach, x + dx + reach, y + dy + reach,
                                   world.ObjectCount, slots);
}
