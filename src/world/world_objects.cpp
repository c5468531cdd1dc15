#include "world/world_objects.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <new>

#include "core/constants.h"
#include "core/game_state.h"
#include "core/random.h"
#include "core/settings.h"
#include "platform/platform.h"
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

constexpr int32_t TREE_COUNT = 8000;
constexpr int32_t LEAVES_PER_TREE = 9;
constexpr int32_t THUJA_COUNT = 2000;
constexpr int32_t MUSHROOM_COUNT = 1000;
constexpr float MONSTER_START_DISTANCE = 20.0f;
// Finds land covering a few hundred texels of the map almost surely, and
// turns a map without any into a message instead of an endless loop.
constexpr int32_t MAX_PLACE_DRAWS = 1000000;

static float DrawCoordinate()
{
    return (float)(Rand() % TERRAIN_SIZE);
}

static float DistanceToPlayer(float x, float y, float z)
{
    const float dx = x - Game.player.position.x;
    const float dy = y - Game.player.position.y;
    const float dz = z - Game.player.position.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Draws whole-number places until the terrain height there, less sink, is
// not below the water level (and, for monsters, the place is far enough
// from the player).
static Vec4 DrawDryPlace(const char* what, float sink, bool awayFromPlayer)
{
    for (int32_t draw = 0; draw < MAX_PLACE_DRAWS; draw++) {
        const float x = DrawCoordinate();
        const float y = DrawCoordinate();
        const float z = TerrainHeightAt(x, y) - sink;
        if (Settings.waterlevel > z)
            continue;
        if (awayFromPlayer && DistanceToPlayer(x, y, z) < MONSTER_START_DISTANCE)
            continue;
        return Vec4{x, y, z, 0.0f};
    }
    PlatformFatal("Cannot place the %s: %d random places were all below the water level %g%s.\n", what,
                  MAX_PLACE_DRAWS, Settings.waterlevel,
                  awayFromPlayer ? " or within 20 units of the player's start" : "");
}

// Every placed object starts from a cleared record, so that a game does
// not depend on what the previous one left in the slot.
static WorldObject& AppendObject()
{
    WorldObject& object = WorldObjects[ObjectCount];
    ObjectCount += 1;
    object = WorldObject{};
    return object;
}

static void SetPlace(WorldObject& object, Vec4 place)
{
    object.position.x = place.x;
    object.position.y = place.y;
    object.position.z = place.z;
}

static void PlaceMonster(WorldObject& monster)
{
    monster = WorldObject{};
    SetPlace(monster, DrawDryPlace("monsters", 0.0f, true));
    monster.attack_cooldown = 0.0f;
    monster.kind = KindMonster;
    monster.wander_timer = 15.0f;
    monster.monster_set = Rand() % MONSTER_KINDS;
    monster.anim_clock = 0.0f;
    monster.heading = (float)(Rand() % 8);
}

static void PlaceLeaves(const WorldObject& tree, int32_t treeSlot)
{
    WorldObject& leaves = AppendObject();
    leaves.position.x = (float)(Rand() % 3) + tree.position.x - 1.0f;
    leaves.position.y = (float)(Rand() % 3) + tree.position.y - 1.0f;
    leaves.position.z = (float)(Rand() % 3) + (tree.position.z + 2.0f);
    leaves.kind = KindLeaves;
    leaves.parent_tree = treeSlot;
    leaves.variant = tree.variant;
}

static void PlaceTree()
{
    const int32_t slot = ObjectCount;
    WorldObject& tree = AppendObject();
    SetPlace(tree, DrawDryPlace("trees", 0.1f, false));
    tree.kind = KindTree;
    tree.variant = Rand() % 2;
    tree.tree_id = slot;
    for (int32_t i = 0; i < LEAVES_PER_TREE; i++)
        PlaceLeaves(tree, slot);
}

static void PlaceStill(const char* what, ObjectKind kind)
{
    WorldObject& object = AppendObject();
    SetPlace(object, DrawDryPlace(what, 0.1f, false));
    object.kind = kind;
    object.velocity.x = 0.0f;
    object.velocity.y = 0.0f;
    object.velocity.z = 0.0f;
}

void PopulateWorld()
{
    ObjectCapacity = OBJECT_CAPACITY;
    ObjectCount = MONSTER_COUNT;
    if (!WorldObjects)
        WorldObjects = new (std::nothrow) WorldObject[OBJECT_CAPACITY];
    if (!WorldObjects)
        PlatformFatal("Not enough memory for the world objects.\n");
    for (int32_t i = 0; i < ObjectCount; i++)
        PlaceMonster(WorldObjects[i]);
    for (int32_t i = 0; i < TREE_COUNT; i++)
        PlaceTree();
    for (int32_t i = 0; i < THUJA_COUNT; i++)
        PlaceStill("thujas", KindThuja);
    for (int32_t i = 0; i < MUSHROOM_COUNT; i++)
        PlaceStill("mushrooms", KindMushroom);
    // Placing writes whole records, kinds too; they are indexed once here.
    IndexWorldObjects();
}
