#pragma once

#include "raycaster.h"

constexpr float PI = 3.14159265f;
constexpr float TAU = 6.28318531f;

// One moment of a figure: the walk cycle's phase (0 .. 1, one full stride of
// each foot) and how far the death has come (0 alive, 1 the corpse).
struct Pose {
    float phase;
    float death;
};

// A limb of two parts from `root` to `tip` whose joint bends toward `bend`;
// when the tip is out of reach the limb stretches straight toward it.
void AddJointedLimb(Model& model, Vec3 root, Vec3 tip, float upper, float lower, Vec3 bend,
                    float rootRadius, float jointRadius, float tipRadius, const Material& material);

// Where a foot is in its stride: `along` from -1 (back) to 1 (front) and the
// lift while it swings forward. `offset` shifts the foot's phase.
struct Step {
    float along, lift;
};
Step StepOf(float phase, float offset);

// Falls the figure over about `axis` through `pivot` as far as the death has
// come, lays it on the ground and lets a pool of blood spread under it.
void Topple(Model& model, float death, Vec3 pivot, Vec3 axis, float angle, float poolSize);

Material Skin(Rgb color, float mottle = 0.0f);
Material Shiny(Rgb color, float shine);
Material Glowing(Rgb color);
