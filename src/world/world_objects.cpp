#include "world/world_objects.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

#include "world/object_grid.h"
#include "world/terrain.h"

WorldObject* WorldObjects;
int32_t ObjectCapacity;
int32_t ObjectCount;

// One bit a slot, set when the object there is stepped. Bits at and above
// ObjectCount mean nothing: a slot's bit is written when it is taken.
static uint64_t SteppingSlots[SLOT_WORDS];

// A slot is either in the index or listed in the grid by its place.
static void MarkSlot(int32_t index, bool steps)
{
    const uint64_t bit = (uint64_t)1 << (index % SLOTS_PER_WORD);
    uint64_t& word = SteppingSlots[index / SLOTS_PER_WORD];
    word = steps ? word | bit : word & ~bit;
    if (steps)
        UnlistStillObject(index);
    else
        ListStillObject(index, WorldObjects[index].position.x, WorldObjects[index].position.y);
}

static int32_t WordsInUse()
{
    return (ObjectCount + SLOTS_PER_WORD - 1) / SLOTS_PER_WORD;
}

static bool SlotSteps(int32_t index)
{
    return (SteppingSlots[index / SLOTS_PER_WORD] >> (index % SLOTS_PER_WORD)) & 1;
}

int32_t AppendWorldObject(ObjectKind kind)
{
    assert(ObjectCount < ObjectCapacity && ObjectCapacity <= OBJECT_CAPACITY);
    const int32_t slot = ObjectCount;
    ObjectCount += 1;
    SetObjectKind(slot, kind);
    return slot;
}

void SetObjectKind(int32_t index, ObjectKind kind)
{
    WorldObjects[index].kind = kind;
    MarkSlot(index, KindSteps(kind));
}

void SetObjectStepping(int32_t index, bool steps)
{
    MarkSlot(index, steps && KindSteps(WorldObjects[index].kind));
}

void RemoveWorldObject(int32_t index)
{
    const int32_t last = ObjectCount - 1;
    const bool lastSteps = SlotSteps(last);
    UnlistStillObject(last);
    ObjectCount = last;
    if (index == last)
        return;
    WorldObjects[index] = WorldObjects[last];
    MarkSlot(index, lastSteps);
}

int32_t NextSlotIn(const uint64_t* slots, int32_t from)
{
    const int32_t words = WordsInUse();
    int32_t word = from / SLOTS_PER_WORD;
    if (word >= words)
        return ObjectCount;
    uint64_t bits = slots[word] & (~(uint64_t)0 << (from % SLOTS_PER_WORD));
    while (bits == 0) {
        word += 1;
        if (word == words)
            return ObjectCount;
        bits = slots[word];
    }
    return std::min(word * SLOTS_PER_WORD + std::countr_zero(bits), ObjectCount);
}

int32_t NextSteppingObject(int32_t from)
{
    return NextSlotIn(SteppingSlots, from);
}

void IndexWorldObjects()
{
    assert(ObjectCount <= OBJECT_CAPACITY);
    UnlistEveryObject();
    for (int32_t i = 0; i < ObjectCount; i++)
        MarkSlot(i, KindSteps(WorldObjects[i].kind));
}

void SelectObjectsNear(float minX, float minY, float maxX, float maxY, uint64_t* slots)
{
    const int32_t words = WordsInUse();
    std::copy(SteppingSlots, SteppingSlots + words, slots);
    if (ObjectCount % SLOTS_PER_WORD != 0)
        slots[words - 1] &= ((uint64_t)1 << (ObjectCount % SLOTS_PER_WORD)) - 1;
    MarkStillObjectsIn(minX, minY, maxX, maxY, ObjectCount, slots);
}

// A place off the map is listed in a square on its nearest edge, and the
// boxes one map away from the centre always take in the edge squares, so
// whatever lies off the map is found too.
void SelectObjectsAround(Vec4 p, float reach, uint64_t* slots)
{
    if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))) {
        std::fill(slots, slots + WordsInUse(), ~(uint64_t)0);
        return;
    }
    const float size = (float)TERRAIN_SIZE;
    // A margin for the rounding of the centre brought onto the map.
    reach += 1.0f;
    const float x = p.x - std::floor(p.x / size) * size;
    const float y = p.y - std::floor(p.y / size) * size;
    SelectObjectsNear(x - reach, y - reach, x + reach, y + reach, slots);
    for (const float dx : {-size, 0.0f, size})
        for (const float dy : {-size, 0.0f, size})
            if (dx != 0.0f || dy != 0.0f)
                MarkStillObjectsIn(x + dx - reach, y + dy - reach, x + dx + reach, y + dy + reach, ObjectCount, slots);
}
