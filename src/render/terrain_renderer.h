#pragma once

#include "core/vec4.h"
#include "frame/frame.h"

void RenderTerrain(Vec4 eye, Vec4 direction, Frame& frame);
