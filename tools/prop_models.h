#pragma once

#include <cstdint>

#include "raycaster.h"

// Trees stand 9 units tall in their pictures; their leaves are drawn as
// nine copies of a cluster, 2 to 4 units above the foot and up to a unit
// aside, so one cluster covers the upper part of its own picture.
Model BuildTree(int variant, uint32_t seed);
Model BuildLeaves(int variant, uint32_t seed);
Model BuildThuja(uint32_t seed);
Model BuildMushroom();
Model BuildBomb();
