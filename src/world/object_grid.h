#pragma once

#include <cstdint>
#include <vector>

#include "world/world_limits.h"

// A uniform grid over the map of the objects that stand still: each is
// listed in the square its position falls in, and stays there until it
// moves again, since a still object keeps its place. The stepping index's
// keeper in world_objects.cpp lists and unlists them; a place off the map
// counts as the nearest square on its edge.

constexpr int32_t SQUARE_SIZE = 16;
constexpr int32_t SQUARES_PER_SIDE = TERRAIN_SIZE / SQUARE_SIZE;

struct ObjectGrid {
    std::vector<std::vector<int32_t>> squares = std::vector<std::vector<int32_t>>(SQUARES_PER_SIDE * SQUARES_PER_SIDE);
    // A listed slot's square plus one (0 for a slot not listed) and its
    // place in that square's list, so that unlisting takes no search.
    std::vector<int32_t> square_of_slot = std::vector<int32_t>(OBJECT_CAPACITY);
    std::vector<int32_t> place_of_slot = std::vector<int32_t>(OBJECT_CAPACITY);
};

// Lists the object in slot at (x, y); a slot already listed is moved there.
void ListStillObject(ObjectGrid& grid, int32_t slot, float x, float y);

// Nothing happens to a slot that is not listed.
void UnlistStillObject(ObjectGrid& grid, int32_t slot);

void UnlistEveryObject(ObjectGrid& grid);

// Sets the bit (one a slot, 64 to a word) of every object below `count`
// listed in the squares that cover the box: those standing in it, and a few
// beside it.
void MarkStillObjectsIn(const ObjectGrid& grid, float minX, float minY, float maxX, float maxY, int32_t count,
                        uint64_t* slots);
