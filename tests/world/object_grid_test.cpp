#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "world/world.h"
#include "world/world_objects.h"

namespace {

constexpr int32_t BLOCK = 300;

struct Box {
    float min_x, min_y, max_x, max_y;
};

// Boxes on the map and over its edges, where places off it are kept.
const Box BOXES[] = {
    {0.0f, 0.0f, 2048.0f, 2048.0f}, {40.0f, 60.0f, 90.0f, 75.0f},    {-300.0f, -300.0f, -20.0f, 120.0f},
    {150.0f, 0.5f, 150.5f, 300.0f}, {2000.0f, 10.0f, 2400.0f, 50.0f}, {120.0f, 130.0f, 119.0f, 131.0f},
};
// A box's selection may take in still objects this near it, none farther.
constexpr float BESIDE = 64.0f;

// A place off the map counts as the nearest place on its edge.
Vec4 OnTheMap(Vec4 p)
{
    return {std::clamp(p.x, 0.0f, 2047.0f), std::clamp(p.y, 0.0f, 2047.0f), p.z, 0.0f};
}

bool Inside(Vec4 p, const Box& box, float room)
{
    return p.x >= box.min_x - room && p.x <= box.max_x + room && p.y >= box.min_y - room && p.y <= box.max_y + room;
}

// A world of its own with a small table.
struct ObjectGrid : ::testing::Test {
    std::vector<WorldObject> block = std::vector<WorldObject>(BLOCK);
    World world;
    std::mt19937 pick{11};

    void SetUp() override
    {
        world.WorldObjects = block.data();
        world.ObjectCapacity = BLOCK;
        world.ObjectCount = 0;
        IndexWorldObjects(world);
    }

    // Many crowded in a few squares, as in a forest, most others near the
    // map's corner, a few off the map.
    Vec4 Place()
    {
        std::uniform_real_distribution<float> crowded(-20.0f, 60.0f), near(-50.0f, 350.0f), far(-1000.0f, 3000.0f);
        std::uniform_real_distribution<float>& spread = pick() % 2 ? crowded : pick() % 4 ? near : far;
        return Vec4{spread(pick), spread(pick), 1.0f, 0.0f};
    }

    void Append(ObjectKind kind)
    {
        world.WorldObjects[world.ObjectCount] = WorldObject{};
        world.WorldObjects[world.ObjectCount].position = Place();
        AppendWorldObject(world, kind);
    }
};

// Every object of the index and every still one in the box is selected;
// no still one far from it, and nothing past the last object in its word.
void ExpectSelections(const World& world)
{
    std::vector<uint64_t> slots((size_t)SLOT_WORDS, ~(uint64_t)0);
    for (const Box& box : BOXES) {
        SelectObjectsNear(world, box.min_x, box.min_y, box.max_x, box.max_y, slots.data());
        for (int32_t i = 0; i < (world.ObjectCount + SLOTS_PER_WORD - 1) / SLOTS_PER_WORD * SLOTS_PER_WORD; i++) {
            const bool selected = (slots[(size_t)(i / SLOTS_PER_WORD)] >> (i % SLOTS_PER_WORD)) & 1;
            const Vec4 p = i < world.ObjectCount ? world.WorldObjects[i].position : Vec4{};
            bool expected = selected;
            if (i >= world.ObjectCount)
                expected = false;
            else if (NextSteppingObject(world, i) == i || Inside(p, box, 0.0f))
                expected = true;
            else if (!Inside(OnTheMap(p), box, BESIDE))
                expected = false;
            ASSERT_EQ(selected, expected) << "slot " << i << " of " << world.ObjectCount << " at " << p.x << "," << p.y
                                          << ", box " << box.min_x << "," << box.min_y << " .. " << box.max_x << ","
                                          << box.max_y;
        }
    }
}

TEST_F(ObjectGrid, StillObjectsAreFoundWhereTheyStand)
{
    for (int32_t i = 0; i < 200; i++)
        Append(i % 3 ? KindTree : KindMonster);
    ExpectSelections(world);
}

// Appends, removals, changes of kind and objects coming to rest or woken,
// in any order, keep the grid true; so does indexing a table written anew.
TEST_F(ObjectGrid, FollowsAnyMixOfChanges)
{
    for (int32_t change = 0; change < 2000; change++) {
        const int32_t what = (int32_t)(pick() % 5);
        const ObjectKind kind = (ObjectKind)(pick() % (OBJECT_KINDS + 1));
        const int32_t slot = world.ObjectCount > 0 ? (int32_t)(pick() % world.ObjectCount) : 0;
        if (what == 0 && world.ObjectCount < BLOCK)
            Append(kind);
        else if (what == 1 && world.ObjectCount > 0)
            RemoveWorldObject(world, slot);
        else if (what == 2 && world.ObjectCount > 0)
            SetObjectKind(world, slot, kind);
        else if (what == 3 && world.ObjectCount > 0)
            SetObjectStepping(world, slot, pick() % 2 == 0);
        else if (change % 100 == 0) {
            for (int32_t i = 0; i < world.ObjectCount; i++)
                world.WorldObjects[i].position = Place();
            IndexWorldObjects(world);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSelections(world)) << "change " << change;
    }
}

}  // namespace
