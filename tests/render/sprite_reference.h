#pragma once

#include <cstdint>

#include "core/vec4.h"
#include "frame/frame.h"
#include "world/image.h"

// DrawSprite read line by line: the clipping as written, every source
// column found by its own division. The blitter must leave exactly the
// same buffers. Returns whether any of the rectangle lies on the screen.
bool ReferenceDrawSprite(const Image* image, int32_t x, int32_t y, int32_t w, int32_t h, float depth, Vec4 position,
                         Vec4 normal, Frame& frame);
