#pragma once

#include "frame/frame.h"
#include "post/post_kernel.h"
#include "world/lights.h"

// ScenePixels through lighting (or a copy) and the underwater tint into
// LitPixels, through fog (or a copy) into OutputPixels, and, with bloom,
// the bright pass and the glow's two halvings into BloomPixels: one walk
// over the frame, a band of rows at a time on the workers.
void SceneToOutput(PostKernel kernel, const LightTable& lights, Frame& frame);
