#pragma once

// The terrain march's projection: for a group of neighbouring columns at
// once, each sample's point on the ray, its ground height and the screen
// row it projects to. Every kernel does the same operations in the same
// order, so all give the same bits; they differ only in how many columns
// one instruction handles.

#include <cstdint>

#include "core/vec4.h"

constexpr float SAMPLE_STEP = 0.25f;
constexpr int32_t GROUP_COLUMNS = 8;
// Samples are projected a batch at a time, ahead of the fill, so that their
// texel loads and divisions overlap instead of waiting on each fill.
constexpr int32_t BATCH = 32;

enum MarchKernel { MarchKernelScalar, MarchKernelSse2, MarchKernelAvx2 };

// The group's rays; a group narrower than GROUP_COLUMNS repeats a ray.
struct GroupRays {
    const uint32_t* height_quads;  // the world's
    Vec4 eye;
    float step_x[GROUP_COLUMNS], step_y[GROUP_COLUMNS], step_z[GROUP_COLUMNS];  // unit ray directions
    float row_scale[GROUP_COLUMNS];  // H x L, L the length of the ray through the plane
    float water_from_s;              // samples beyond project the water level
    float waterlevel;
};

// Sample k of column c of a batch is element [k][c] of each array.
struct ProjectedBatch {
    float px[BATCH][GROUP_COLUMNS], py[BATCH][GROUP_COLUMNS];
    float h[BATCH][GROUP_COLUMNS];      // ground height, world units
    float yproj[BATCH][GROUP_COLUMNS];  // projected row, from the bottom
};

bool MarchKernelAvailable(MarchKernel kernel);
// The widest kernel this processor runs.
MarchKernel BestMarchKernel();

// Projects `count` (at most BATCH) samples from distance s on, s growing by
// SAMPLE_STEP.
void ProjectBatch(MarchKernel kernel, const GroupRays& rays, float s, int32_t count, ProjectedBatch& batch);
