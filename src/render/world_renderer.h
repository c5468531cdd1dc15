#pragma once

#include <cstdint>
#include <vector>

#include "core/vec4.h"
#include "frame/frame.h"
#include "render/sprite.h"
#include "world/assets.h"
#include "world/image.h"
#include "world/world.h"

// Objects of this many slots are transformed by one thread at a time.
constexpr int32_t OBJECTS_PER_PART = 4096;
constexpr int32_t MAX_PARTS = (OBJECT_CAPACITY + OBJECTS_PER_PART - 1) / OBJECTS_PER_PART;

// The frame's camera, as every object's transform and projection use it.
struct ObjectCamera {
    float yaw, s, c;
    Vec4 eye;
    float farthest, W, H, half_w, half_h;
};

struct ShownSprite {
    SpriteBlit blit;
    float depth;
    Vec4 position;
};

// What the object pass hands from the transform to the drawing, its room
// kept from frame to frame.
struct ObjectPass {
    ObjectCamera camera{};
    // The frame's objects to transform: those that move and the still ones
    // in the viewed box. The others keep the view of the last frame that
    // had them, which nothing reads.
    std::vector<uint64_t> selected_slots = std::vector<uint64_t>(SLOT_WORDS);
    // Each part's stretch holds the indices, in order, of its objects whose
    // sprite reaches the screen; shown_count how many.
    std::vector<int32_t> shown_objects = std::vector<int32_t>(OBJECT_CAPACITY);
    std::vector<int32_t> shown_count = std::vector<int32_t>(MAX_PARTS);
    // Each part's sprites in array order.
    std::vector<std::vector<ShownSprite>> part_sprites = std::vector<std::vector<ShownSprite>>(MAX_PARTS);
    // The sprites' rows cut into bands of about equal work: band b holds
    // the rows band_ends[b - 1] (0 for the first) to band_ends[b] - 1.
    std::vector<int32_t> band_ends;
    std::vector<int64_t> row_work;
};

// Cuts the rows 0 .. rowWork.size() - 1 into at most `bands` bands of
// consecutive rows, each of about an equal share of the rows' work, no
// band empty; writes the end of each band into bandEnds.
void CutIntoBands(const std::vector<int64_t>& rowWork, int32_t bands, std::vector<int32_t>& bandEnds);

// The object pass's writes to the world, before it draws: the camera
// coordinates of each object that moves or may be drawn go into its view
// (a still object out of sight keeps its old one), and every monster within
// the view's depth walks on by dt, seen or not.
void ViewWorldObjects(World& world, ObjectPass& pass, float dt, const Frame& frame);

// Draws every object ViewWorldObjects found on the screen as a sprite
// facing the camera.
void RenderWorldObjects(const World& world, const Assets& assets, ObjectPass& pass, Frame& frame);

// Which of a character's eight direction animations the camera sees: 0 when
// the character faces the camera, 4 when it shows its back.
int32_t ViewedDirection(float yaw, float heading);

// Picture number trunc(clock) modulo the animation's frame count.
const Image* AnimationFrame(const Assets& assets, int32_t set, int32_t animation, float clock);
