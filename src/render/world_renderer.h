#pragma once

#include <cstdint>

#include "world/assets.h"
#include "world/image.h"

// Draws every world object as a sprite facing the camera, writes the camera
// coordinates of each object that moves or may be drawn into its view (a
// still object out of sight keeps its old one) and advances the walking
// animation of every monster drawn.
void RenderWorldObjects(const Assets& assets);

// Which of a character's eight direction animations the camera sees: 0 when
// the character faces the camera, 4 when it shows its back.
int32_t ViewedDirection(float yaw, float heading);

// Picture number trunc(clock) modulo the animation's frame count.
const Image* AnimationFrame(const Assets& assets, int32_t set, int32_t animation, float clock);
