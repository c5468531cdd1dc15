/*
 * Supplies the shared pieces of the figures: two-part limbs, the timing of a step, the fall at
 * death and simple materials. Builders call the limb and step helpers while they assemble a model
 * and Topple once it is complete.
 */
#include "figure_parts.h"

#include <algorithm>
#include <cmath>

void AddJointedLimb(Model& model, Vec3 root, Vec3 tip, float upper, float lower, Vec3 bend,
                    float rootRadius, float jointRadius, float tipRadius, const Material& material)
{
    const Vec3 toTip = tip - root;
    const float reach = std::min(Length(toTip), (upper + lower) * 0.999f);
    const Vec3 dir = Normalize(toTip);
    // The law of cosines gives the joint's distance along the line, and h its distance from it.
    // Two halves of 0.5 with a reach of 0.8 give a = 0.4 and h = 0.3. Root and tip must differ, as
    // reach is a divisor.
    const float a = (upper * upper - lower * lower + reach * reach) / (2.0f * reach);
    const float h = std::sqrt(std::max(0.0f, upper * upper - a * a));
    // Keeps only the part of bend at right angles to the limb, so bend must not run parallel to
    // it.
    const Vec3 side = Normalize(bend - dir * Dot(bend, dir));
    const Vec3 joint = root + dir * a + side * h;
    AddCone(model, root, joint, rootRadius, jointRadius, material);
    AddCone(model, joint, root + dir * reach, jointRadius, tipRadius, material);
}

Step StepOf(float phase, float offset)
{
    const float s = TAU * (phase + offset);
    // The lift is above zero exactly while the foot travels forward; on the way back it is zero.
    return {std::sin(s), std::max(0.0f, std::cos(s))};
}

void Topple(Model& model, float death, Vec3 pivot, Vec3 axis, float angle, float poolSize)
{
    if (death <= 0.0f)
        return;
    const float fall = std::min(1.0f, death * 1.4f);
    // Squaring makes the fall speed up: at death 0.5 fall is 0.7 and the angle 0.49 of the full
    // one. Centring and grounding come after the turn because they measure the turned body.
    RotateModel(model, pivot, axis, angle * fall * fall);
    // The fallen body lies where the monster stood, so that it stays in its picture.
    Vec3 low = {1e9f, 1e9f, 0}, high = {-1e9f, -1e9f, 0};
    for (const Shape& s : model.shapes) {
        low = {std::min(low.x, s.a.x), std::min(low.y, s.a.y), 0};
        high = {std::max(high.x, s.a.x), std::max(high.y, s.a.y), 0};
    }
    MoveModel(model, (low + high) * (-0.5f * fall));
    MoveModel(model, {0, 0, -LowestPoint(model) - 0.03f * death});
    if (death > 0.35f) {
        const float spread = poolSize * std::sqrt((death - 0.35f) / 0.65f);
        // Added after the moves, so the pool stays flat at the origin and does not affect the
        // body's lowest point.
        AddBlob(model, {0, 0, 0}, {spread, spread * 0.8f, 0.04f}, 0.0f, 0.4f, Shiny(RgbFromBytes(150, 14, 16), 0.6f));
    }
}

Material Skin(Rgb color, float mottle)
{
    Material m;
    m.color = color;
    m.mottle = mottle;
    return m;
}

Material Shiny(Rgb color, float shine)
{
    Material m;
    m.color = color;
    m.shine = shine;
    return m;
}

Material Glowing(Rgb color)
{
    Material m;
    m.color = color;
    m.glow = 0.85f;
    return m;
}
