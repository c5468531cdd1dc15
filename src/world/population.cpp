#include "world/population.h"

#include <cmath>
#include <new>

#include "core/constants.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "world/terrain.h"
#include "world/world_objects.h"

constexpr int32_t TREE_COUNT = 8000;
constexpr int32_t LEAVES_PER_TREE = 9;
constexpr int32_t THUJA_COUNT = 2000;
constexpr int32_t MUSHROOM_COUNT = 1000;
constexpr float MONSTER_START_DISTANCE = 20.0f;
// Finds land covering a few hundred texels of the map almost surely, and
// turns a map without any into a message instead of an endless loop.
constexpr int32_t MAX_PLACE_DRAWS = 1000000;

static float DrawCoordinate(RandomState& random)
{
    return (float)(Rand(random) % TERRAIN_SIZE);
}

static float DistanceToPlayer(const PlayerRecord& player, float x, float y, float z)
{
    const float dx = x - player.position.x;
    const float dy = y - player.position.y;
    const float dz = z - player.position.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Draws whole-number places until the terrain height there, less sink, is
// not below the water level (and, for monsters, the place is far enough
// from the player).
static Vec4 DrawDryPlace(World& world, const char* what, float sink, bool awayFromPlayer)
{
    for (int32_t draw = 0; draw < MAX_PLACE_DRAWS; draw++) {
        const float x = DrawCoordinate(world.random);
        const float y = DrawCoordinate(world.random);
        const float z = TerrainHeightAt(world, x, y) - sink;
        if (Settings.waterlevel > z)
            continue;
        if (awayFromPlayer && DistanceToPlayer(world.player, x, y, z) < MONSTER_START_DISTANCE)
            continue;
        return Vec4{x, y, z, 0.0f};
    }
    PlatformFatal("Cannot place the %s: %d random places were all below the water level %g%s.\n", what,
                  MAX_PLACE_DRAWS, Settings.waterlevel,
                  awayFromPlayer ? " or within 20 units of the player's start" : "");
}

// Every placed object starts from a cleared record, so that a game does
// not depend on what the previous one left in the slot.
static WorldObject& AppendObject(World& world)
{
    WorldObject& object = world.WorldObjects[world.ObjectCount];
    world.ObjectCount += 1;
    object = WorldObject{};
    return object;
}

static void SetPlace(WorldObject& object, Vec4 place)
{
    object.position.x = place.x;
    object.position.y = place.y;
    object.position.z = place.z;
}

static void PlaceMonster(World& world, WorldObject& monster)
{
    monster = WorldObject{};
    SetPlace(monster, DrawDryPlace(world, "monsters", 0.0f, true));
    monster.attack_cooldown = 0.0f;
    monster.kind = KindMonster;
    monster.wander_timer = 15.0f;
    monster.monster_set = Rand(world.random) % MONSTER_KINDS;
    monster.anim_clock = 0.0f;
    monster.heading = (float)(Rand(world.random) % 8);
}

static void PlaceLeaves(World& world, const WorldObject& tree, int32_t treeSlot)
{
    WorldObject& leaves = AppendObject(world);
    leaves.position.x = (float)(Rand(world.random) % 3) + tree.position.x - 1.0f;
    leaves.position.y = (float)(Rand(world.random) % 3) + tree.position.y - 1.0f;
    leaves.position.z = (float)(Rand(world.random) % 3) + (tree.position.z + 2.0f);
    leaves.kind = KindLeaves;
    leaves.parent_tree = treeSlot;
    leaves.variant = tree.variant;
}

static void PlaceTree(World& world)
{
    const int32_t slot = world.ObjectCount;
    WorldObject& tree = AppendObject(world);
    SetPlace(tree, DrawDryPlace(world, "trees", 0.1f, false));
    tree.kind = KindTree;
    tree.variant = Rand(world.random) % 2;
    tree.tree_id = slot;
    for (int32_t i = 0; i < LEAVES_PER_TREE; i++)
        PlaceLeaves(world, tree, slot);
}

static void PlaceStill(World& world, const char* what, ObjectKind kind)
{
    WorldObject& object = AppendObject(world);
    SetPlace(object, DrawDryPlace(world, what, 0.1f, false));
    object.kind = kind;
    object.velocity.x = 0.0f;
    object.velocity.y = 0.0f;
    object.velocity.z = 0.0f;
}

void PopulateWorld(World& world)
{
    if (!world.object_block) {
        world.object_block.reset(new (std::nothrow) WorldObject[OBJECT_CAPACITY]);
        if (!world.object_block)
            PlatformFatal("Not enough memory for the world objects.\n");
    }
    world.WorldObjects = world.object_block.get();
    world.ObjectCapacity = OBJECT_CAPACITY;
    world.ObjectCount = MONSTER_COUNT;
    for (int32_t i = 0; i < world.ObjectCount; i++)
        PlaceMonster(world, world.WorldObjects[i]);
    for (int32_t i = 0; i < TREE_COUNT; i++)
        PlaceTree(world);
    for (int32_t i = 0; i < THUJA_COUNT; i++)
        PlaceStill(world, "thujas", KindThuja);
    for (int32_t i = 0; i < MUSHROOM_COUNT; i++)
        PlaceStill(world, "mushrooms", KindMushroom);
    // Placing writes whole records, kinds too; they are indexed once here.
    IndexWorldObjects(world);
}
