#pragma once

#include "frame/frame.h"

void ApplyBloom(Frame& frame);
Pixel SampleBloom(float x, float y, const Frame& frame);
