#include "world/object_grid.h"

#include <cassert>
#include <vector>

#include "world/terrain.h"
#include "world/world_objects.h"

constexpr int32_t SQUARE_SIZE = 16;
constexpr int32_t SQUARES_PER_SIDE = TERRAIN_SIZE / SQUARE_SIZE;

static std::vector<int32_t> Squares[SQUARES_PER_SIDE * SQUARES_PER_SIDE];
// A listed slot's square plus one (0 for a slot not listed) and its place
// in that square's list, so that unlisting takes no search.
static int32_t SquareOfSlot[OBJECT_CAPACITY];
static int32_t PlaceOfSlot[OBJECT_CAPACITY];

// NaN falls on the first square; the order of other places is kept, so a
// box's squares cover everything in the box.
static int32_t SquareColumn(float coordinate)
{
    if (!(coordinate >= 0.0f))
        return 0;
    if (coordinate >= (float)TERRAIN_SIZE)
        return SQUARES_PER_SIDE - 1;
    return (int32_t)coordinate / SQUARE_SIZE;
}

void ListStillObject(int32_t slot, float x, float y)
{
    assert(slot >= 0 && slot < OBJECT_CAPACITY);
    UnlistStillObject(slot);
    const int32_t square = SquareColumn(x) * SQUARES_PER_SIDE + SquareColumn(y);
    SquareOfSlot[slot] = square + 1;
    PlaceOfSlot[slot] = (int32_t)Squares[square].size();
    Squares[square].push_back(slot);
}

void UnlistStillObject(int32_t slot)
{
    if (SquareOfSlot[slot] == 0)
        return;
    std::vector<int32_t>& list = Squares[SquareOfSlot[slot] - 1];
    const int32_t moved = list.back();
    list[PlaceOfSlot[slot]] = moved;
    PlaceOfSlot[moved] = PlaceOfSlot[slot];
    list.pop_back();
    SquareOfSlot[slot] = 0;
}

void UnlistEveryObject()
{
    for (std::vector<int32_t>& list : Squares) {
        for (const int32_t slot : list)
            SquareOfSlot[slot] = 0;
        list.clear();
    }
}

void MarkStillObjectsIn(float minX, float minY, float maxX, float maxY, int32_t count, uint64_t* slots)
{
    const int32_t lastColumn = SquareColumn(maxX), lastRow = SquareColumn(maxY);
    for (int32_t column = SquareColumn(minX); column <= lastColumn; column++)
        for (int32_t row = SquareColumn(minY); row <= lastRow; row++)
            // A table cut short by setting the count leaves slots listed past it.
            for (const int32_t slot : Squares[column * SQUARES_PER_SIDE + row])
                if (slot < count)
                    slots[slot / SLOTS_PER_WORD] |= (uint64_t)1 << (slot % SLOTS_PER_WORD);
}
