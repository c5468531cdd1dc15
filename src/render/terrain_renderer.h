#pragma once

#include "app/vec4.h"

void RenderTerrain(Vec4 eye, Vec4 direction);
