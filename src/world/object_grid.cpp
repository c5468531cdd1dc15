/*
 * Keeps still objects in per-square lists so that a box query visits only the squares it overlaps.
 * Listing and unlisting keep each slot's square and place in step with the lists, which makes
 * removal constant-time but leaves the lists unordered.
 */
#include "world/object_grid.h"

#include <cassert>

// NaN falls on the first square; the order of other places is kept, so a
// box's squares cover everything in the box.
static int32_t SquareColumn(float coordinate)
{
    // Written negated so that NaN fails it too; converting NaN or a huge float to an integer is
    // undefined.
    if (!(coordinate >= 0.0f))
        return 0;
    if (coordinate >= (float)TERRAIN_SIZE)
        return SQUARES_PER_SIDE - 1;
    // With squares of 16, 35.7 becomes 35 and lands in square 2.
    return (int32_t)coordinate / SQUARE_SIZE;
}

void ListStillObject(ObjectGrid& grid, int32_t slot, float x, float y)
{
    assert(slot >= 0 && slot < OBJECT_CAPACITY);
    UnlistStillObject(grid, slot);
    const int32_t square = SquareColumn(x) * SQUARES_PER_SIDE + SquareColumn(y);
    grid.square_of_slot[slot] = square + 1;
    grid.place_of_slot[slot] = (int32_t)grid.squares[square].size();
    grid.squares[square].push_back(slot);
}

void UnlistStillObject(ObjectGrid& grid, int32_t slot)
{
    if (grid.square_of_slot[slot] == 0)
        return;
    std::vector<int32_t>& list = grid.squares[grid.square_of_slot[slot] - 1];
    const int32_t moved = list.back();
    // The last entry fills the gap: unlisting 5 from {5, 9, 7} gives {7, 9}. If the slot is itself
    // last, it overwrites itself before the pop.
    list[grid.place_of_slot[slot]] = moved;
    grid.place_of_slot[moved] = grid.place_of_slot[slot];
    list.pop_back();
    grid.square_of_slot[slot] = 0;
}

void UnlistEveryObject(ObjectGrid& grid)
{
    for (std::vector<int32_t>& list : grid.squares) {
        for (const int32_t slot : list)
            grid.square_of_slot[slot] = 0;
        list.clear();
    }
}

// Bits are only added, so the caller clears the words first. Slot 70 sets bit 6 of word 1.
void MarkStillObjectsIn(const ObjectGrid& grid, float minX, float minY, float maxX, float maxY, int32_t count,
                        uint64_t* slots)
{
    const int32_t lastColumn = SquareColumn(maxX), lastRow = SquareColumn(maxY);
    for (int32_t column = SquareColumn(minX); column <= lastColumn; column++)
        for (int32_t row = SquareColumn(minY); row <= lastRow; row++)
            // A table cut short by setting the count leaves slots listed past it.
            for (const int32_t slot : grid.squares[column * SQUARES_PER_SIDE + row])
                if (slot < count)
                    slots[slot / SLOTS_PER_WORD] |= (uint64_t)1 << (slot % SLOTS_PER_WORD);
}
