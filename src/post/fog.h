#pragma once

#include "frame/frame.h"

// D is the view distance, the fog colour in float components.
void ApplyFog(float D, float fogRed, float fogGreen, float fogBlue, Frame& frame);
