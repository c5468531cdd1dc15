#pragma once

#include <cstdint>

// A uniform grid over the map of the objects that stand still: each is
// listed in the square its position falls in, and stays there until it
// moves again, since a still object keeps its place. The stepping index's
// keeper in world_objects.cpp lists and unlists them; a place off the map
// counts as the nearest square on its edge.

// Lists the object in slot at (x, y); a slot already listed is moved there.
void ListStillObject(int32_t slot, float x, float y);

// Nothing happens to a slot that is not listed.
void UnlistStillObject(int32_t slot);

void UnlistEveryObject();

// Sets the bit (one a slot, 64 to a word) of every object below `count`
// listed in the squares that cover the box: those standing in it, and a few
// beside it.
void MarkStillObjectsIn(float minX, float minY, float maxX, float maxY, int32_t count, uint64_t* slots);
