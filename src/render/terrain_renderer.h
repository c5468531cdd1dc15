/*
 * Draws the land column by column, only over pixels holding something farther.
 */
#pragma once

#include "core/vec4.h"

void RenderTerrain(Vec4 eye, Vec4 direction);
