/*
 * Builds trees, leaf clusters and small props as lists of cones and ellipsoids, with z as height.
 * A builder starts from an empty model, appends shapes to it and returns it; the two kinds of tree
 * also grow by recursion through AddBranch. Builders that take a seed draw all their chances from
 * one generator, so adding, removing or moving a draw changes the shapes that come after it.
 */
#include "prop_models.h"

#include <cmath>

#include "figure_parts.h"
#include "noise.h"

// Crosses v with z, or with x once v is within about 26 degrees of vertical: the cross product of
// nearly parallel vectors is close to zero and has no usable direction. Expects a unit vector.
static Vec3 Perpendicular(Vec3 v)
{
    return Normalize(std::fabs(v.z) < 0.9f ? Cross(v, {0, 0, 1}) : Cross(v, {1, 0, 0}));
}

struct TreeStyle {
    Material bark;
    float spread;   // how far branches lean from their parent, radians
    float shrink;   // length of a branch over its parent's
    float droop;    // pull of the tips toward the ground
};

// Adds one tapering branch, then calls itself for the children that start at its tip. From depth 4
// this gives 1 + 3 + 9 + 27 + 54 = 94 cones, so one more level roughly triples the work.
static void AddBranch(Model& m, Rng& rng, const TreeStyle& style, Vec3 base, Vec3 dir, float length,
                      float radius, int depth)
{
    Vec3 tip = base + dir * length;
    // The sag grows toward the twigs: none at depth 4, 0.32 * droop * length at depth 0. Only the
    // tip moves; dir stays as it was, so children lean from the unbent direction.
    tip.z -= style.droop * length * (4 - depth) * 0.08f;
    AddCone(m, base, tip, radius, radius * 0.7f, style.bark);
    if (depth == 0)
        return;
    const int children = depth == 1 ? 2 : 3;
    const float turn = Uniform(rng, 0.0f, TAU);
    for (int i = 0; i < children; i++) {
        // Children stand evenly round the parent, 120 degrees apart for three and 180 for two,
        // from a random start.
        const Vec3 side = Rotate(Perpendicular(dir), dir, turn + TAU * i / children);
        const float lean = style.spread * Uniform(rng, 0.7f, 1.2f);
        // Leans the child away from dir by turning about an axis square to both dir and side. The
        // small upward push changes the length, so the sum is normalized again.
        const Vec3 child = Normalize(Rotate(dir, Normalize(Cross(dir, side)), lean) + Vec3{0, 0, 0.1f});
        // The radius shrinks by the same 0.7 as the cone above, so a child starts as thick as its
        // parent ends.
        AddBranch(m, rng, style, tip, child, length * style.shrink * Uniform(rng, 0.8f, 1.1f), radius * 0.7f,
                  depth - 1);
    }
}

Model BuildTree(int variant, uint32_t seed)
{
    Model m;
    Rng rng = MakeRng(seed, 100 + variant);
    if (variant == 0) {
        const TreeStyle oak = {Skin(RgbFromBytes(92, 68, 46), 0.45f), 0.85f, 0.74f, 0.1f};
        // The trunk starts below the ground so that no gap shows at the foot, and its top must
        // stay equal to the base of the first branch.
        AddCone(m, {0, 0, -0.2f}, {0.1f, 0.0f, 2.4f}, 0.45f, 0.34f, oak.bark);
        AddBranch(m, rng, oak, {0.1f, 0.0f, 2.4f}, Normalize({0.1f, 0.05f, 1.0f}), 1.6f, 0.32f, 4);
    } else {
        const TreeStyle birch = {Skin(RgbFromBytes(214, 210, 196), 0.6f), 0.6f, 0.75f, 0.6f};
        AddCone(m, {0, 0, -0.2f}, {-0.15f, 0.0f, 4.2f}, 0.24f, 0.17f, birch.bark);
        AddBranch(m, rng, birch, {-0.15f, 0.0f, 4.2f}, Normalize({0.05f, 0.0f, 1.0f}), 1.5f, 0.16f, 4);
    }
    return m;
}

// Clumps of leaves on the shell of a rough dome, with gaps between them.
Model BuildLeaves(int variant, uint32_t seed)
{
    Model m;
    Rng rng = MakeRng(seed, 200 + variant);
    const Rgb light = variant == 0 ? RgbFromBytes(74, 128, 48) : RgbFromBytes(150, 170, 60);
    const Rgb dark = variant == 0 ? RgbFromBytes(36, 78, 34) : RgbFromBytes(98, 132, 44);
    const Vec3 centre = {0, 0, variant == 0 ? 3.7f : 3.9f};
    const Vec3 size = variant == 0 ? Vec3{2.4f, 2.4f, 1.9f} : Vec3{1.8f, 1.8f, 2.1f};
    for (int i = 0; i < 140; i++) {
        // The arc cosine of an even draw spreads directions evenly over a sphere; starting at -0.6
        // leaves out the lowest fifth.
        const float a = Uniform(rng, 0.0f, TAU), up = std::acos(Uniform(rng, -0.6f, 1.0f));
        // The cube root spreads clumps evenly by volume. It gives 0.70 to 1, which keeps the
        // middle hollow.
        const float r = std::cbrt(Uniform(rng, 0.35f, 1.0f));
        const Vec3 at = centre + Vec3{size.x * r * std::sin(up) * std::cos(a), size.y * r * std::sin(up) * std::sin(a),
                                      size.z * r * std::cos(up)};
        const float clump = Uniform(rng, 0.28f, 0.5f);
        Material leaf = Skin(Mix(dark, light, Uniform(rng)), 0.5f);
        AddBlob(m, at, {clump, clump, clump * 0.8f}, Uniform(rng, -0.4f, 0.4f), Uniform(rng, 0.0f, TAU), leaf);
    }
    return m;
}

// Tiers of drooping green scales round a cone, on a short trunk.
Model BuildThuja(uint32_t seed)
{
    Model m;
    Rng rng = MakeRng(seed, 300);
    AddCone(m, {0, 0, -0.2f}, {0, 0, 1.2f}, 0.22f, 0.18f, Skin(RgbFromBytes(82, 58, 40), 0.4f));
    for (int i = 0; i < 170; i++) {
        const float h = Uniform(rng, 0.0f, 1.0f);
        // Radius of the outline at height h: 1.67 at the foot, about 0.8 halfway and 0.12 at the
        // top, so it never closes to a point.
        const float radius = 1.55f * (1.0f - h) * (1.0f - 0.25f * h) + 0.12f;
        const float a = Uniform(rng, 0.0f, TAU);
        // The square root spreads the scales evenly by area over a ring from 0.74 of the radius
        // outward.
        const float r = radius * std::sqrt(Uniform(rng, 0.55f, 1.0f));
        const Vec3 at = {r * std::cos(a), r * std::sin(a), 0.9f + 6.3f * h};
        const float s = 0.28f + 0.25f * (1.0f - h);
        const Rgb color = Mix(RgbFromBytes(26, 62, 40), RgbFromBytes(64, 112, 60), Uniform(rng) * (0.4f + 0.6f * h));
        AddBlob(m, at, {s, s, s * 1.2f}, 0.0f, a, Skin(color, 0.5f));
    }
    return m;
}

Model BuildMushroom()
{
    Model m;
    const Material stem = Skin(RgbFromBytes(232, 224, 204), 0.2f);
    AddCone(m, {0, 0, 0}, {0, 0, 0.45f}, 0.09f, 0.07f, stem);
    AddBlob(m, {0, 0, 0.3f}, {0.1f, 0.1f, 0.03f}, 0.0f, 0.0f, stem);
    AddBlob(m, {0, 0, 0.47f}, {0.34f, 0.34f, 0.17f}, 0.0f, 0.0f, Shiny(RgbFromBytes(200, 30, 24), 0.6f));
    for (int i = 0; i < 9; i++) {
        // Three rings of three dots, at radii 0.08, 0.18 and 0.28.
        const float a = TAU * i / 9.0f, r = (i % 3) * 0.1f + 0.08f;
        // Puts the dot on the cap's surface: 0.1156 is the cap's radius 0.34 squared. The largest
        // r is 0.28, so the root stays real; changing the cap means changing these numbers too.
        const Vec3 at = {r * std::cos(a), r * std::sin(a), 0.47f + 0.17f * std::sqrt(1.0f - r * r / 0.1156f)};
        AddSphere(m, at, 0.035f, Skin(RgbFromBytes(246, 240, 226)));
    }
    return m;
}

Model BuildBomb()
{
    Model m;
    AddSphere(m, {0, 0, 0.42f}, 0.38f, Shiny(RgbFromBytes(40, 40, 48), 1.0f));
    AddCone(m, {0, 0, 0.76f}, {0, 0, 0.86f}, 0.11f, 0.11f, Shiny(RgbFromBytes(170, 140, 70), 0.8f));
    AddCone(m, {0, 0, 0.86f}, {0.1f, 0.05f, 1.05f}, 0.025f, 0.025f, Skin(RgbFromBytes(150, 120, 80)));
    AddCone(m, {0.1f, 0.05f, 1.05f}, {0.2f, 0.02f, 1.12f}, 0.025f, 0.02f, Skin(RgbFromBytes(150, 120, 80)));
    AddSphere(m, {0.22f, 0.02f, 1.14f}, 0.07f, Glowing(RgbFromBytes(255, 230, 120)));
    for (int i = 0; i < 6; i++) {
        const float a = TAU * i / 6.0f;
        // The sparks fan out in an upright plane of constant y, so they show in full only to a
        // view along y.
        const Vec3 spark = {0.22f + 0.14f * std::cos(a), 0.02f, 1.14f + 0.14f * std::sin(a)};
        AddCone(m, {0.22f, 0.02f, 1.14f}, spark, 0.02f, 0.005f, Glowing(RgbFromBytes(255, 160, 40)));
    }
    return m;
}
