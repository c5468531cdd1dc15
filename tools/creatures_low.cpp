/*
 * Builds five of the creature models from blobs, spheres, cones and jointed limbs, posed by a walk
 * phase and a degree of death. Each builder starts with an empty model, derives its movement from
 * sines of the phase, adds the parts and hands the model to Topple for the death. Phases count
 * whole cycles, so phase 0 and phase 1 give the same pose and the walk loops. Spider and beetle
 * share their leg code, and paired parts are mirrored with a side of -1 and 1.
 */
#include <cmath>

#include "creatures.h"

static const Vec3 UP = {0, 0, 1}, FORWARD = {0, 1, 0};

// A leg from the body out to the ground, its knee raised high like an
// insect's; the legs of one side alternate with those of the other.
static void AddInsectLegs(Model& m, Pose pose, const float* rootsY, int pairs, float rootX, float rootZ,
                          float reachX, float stride, float radius, const Material& leg)
{
    // rootsY must hold one entry per pair.
    const float curl = pose.death;
    for (int i = 0; i < pairs; i++)
        for (int side = -1; side <= 1; side += 2) {
            // Offsets alternate along the body and across it: the first pair has 0 on the left and
            // 0.5 on the right, the second the reverse. Neighbouring and opposite legs are thus
            // half a cycle apart.
            const Step step = StepOf(pose.phase, ((i + (side > 0)) % 2) * 0.5f);
            const Vec3 root = {side * rootX, rootsY[i], rootZ};
            // The factor 2.2 spreads the feet wider than the roots: the spider's roots at 0.6 and
            // 0 put the feet around 0.97 and -0.35. Height 0.05 is the resting foot, and the lift
            // adds to it.
            Vec3 tip = {side * reachX, 2.2f * rootsY[i] - 0.35f + stride * step.along, 0.05f + 0.18f * step.lift};
            // Dying draws the foot towards a point just below its root, at full death 80 percent
            // of the way, so the legs fold in.
            tip = Lerp(tip, root + Vec3{side * 0.25f, 0.0f, -0.3f}, curl * 0.8f);
            // The two lengths add up to 1.34 times the reach, more than a straight line to the
            // foot usually needs, which leaves a bend for the knee. The direction points mostly
            // up, hence the raised knee.
            AddJointedLimb(m, root, tip, reachX * 0.62f, reachX * 0.72f, Vec3{side * 0.4f, 0, 1}, radius,
                           radius * 0.8f, radius * 0.45f, leg);
        }
}

Model BuildSpider(Pose pose)
{
    Model m;
    const Material body = Skin(RgbFromBytes(70, 42, 78), 0.45f);
    const Material hair = Skin(RgbFromBytes(48, 30, 52), 0.4f);
    // The body bobs twice per cycle, reaching 0.04 at phase 0.125. New parts of the body need the
    // same z, or they would drift against the rest. The feet do not get it and stay on the ground.
    const float z = 0.04f * std::sin(TAU * pose.phase * 2.0f);
    const float rootsY[4] = {0.6f, 0.4f, 0.2f, 0.0f};
    AddInsectLegs(m, pose, rootsY, 4, 0.22f, 0.85f + z, 1.25f, 0.25f, 0.095f, hair);
    AddBlob(m, {0, 0.3f, 0.82f + z}, {0.34f, 0.4f, 0.28f}, 0.0f, 0.0f, body);
    AddBlob(m, {0, -0.5f, 1.0f + z}, {0.55f, 0.68f, 0.5f}, 0.35f, 0.0f, body);
    AddBlob(m, {0, -0.45f, 1.48f + z}, {0.13f, 0.28f, 0.06f}, 0.3f, 0.0f, Glowing(RgbFromBytes(200, 20, 20)));
    for (int side = -1; side <= 1; side += 2) {
        AddSphere(m, {side * 0.09f, 0.69f, 0.93f + z}, 0.065f, Glowing(RgbFromBytes(255, 40, 30)));
        AddSphere(m, {side * 0.2f, 0.64f, 0.9f + z}, 0.045f, Glowing(RgbFromBytes(255, 40, 30)));
        AddCone(m, {side * 0.1f, 0.66f, 0.7f + z}, {side * 0.07f, 0.8f, 0.45f + z}, 0.06f, 0.015f,
                Shiny(RgbFromBytes(30, 20, 20), 0.6f));
    }
    // Comes after the last part, so the fall takes in the whole figure.
    Topple(m, pose.death, {0, 0, 0}, FORWARD, PI, 0.9f);
    return m;
}

Model BuildBeetle(Pose pose)
{
    Model m;
    const Material shell = Shiny(RgbFromBytes(30, 84, 88), 1.0f);
    const Material black = Shiny(RgbFromBytes(22, 24, 26), 0.5f);
    // Roots 0.45 apart give feet around 0.75, -0.24 and -1.23. This body has no bob, so its
    // heights are constants.
    const float rootsY[3] = {0.5f, 0.05f, -0.4f};
    AddInsectLegs(m, pose, rootsY, 3, 0.32f, 0.55f, 1.0f, 0.3f, 0.07f, black);
    // The two shell halves sit 0.26 off the middle with a half-width of 0.34, so they overlap
    // there and leave no gap.
    for (int side = -1; side <= 1; side += 2)
        AddBlob(m, {side * 0.26f, -0.25f, 0.78f}, {0.34f, 0.85f, 0.42f}, 0.08f, side * -0.04f, shell);
    AddBlob(m, {0, 0.1f, 0.6f}, {0.5f, 0.9f, 0.32f}, 0.0f, 0.0f, black);
    AddBlob(m, {0, 0.62f, 0.78f}, {0.48f, 0.32f, 0.34f}, 0.0f, 0.0f, shell);
    AddBlob(m, {0, 0.95f, 0.62f}, {0.27f, 0.24f, 0.2f}, 0.0f, 0.0f, black);
    AddCone(m, {0, 1.05f, 0.7f}, {0, 1.3f, 1.0f}, 0.11f, 0.07f, black);
    // Starts at the end point and end radius of the cone before it, so the horn bends without a
    // step. Change both together.
    AddCone(m, {0, 1.3f, 1.0f}, {0, 1.32f, 1.35f}, 0.07f, 0.02f, black);
    for (int side = -1; side <= 1; side += 2) {
        AddCone(m, {side * 0.15f, 1.08f, 0.52f}, {side * 0.05f, 1.32f, 0.45f}, 0.05f, 0.015f, black);
        AddSphere(m, {side * 0.2f, 1.05f, 0.7f}, 0.055f, Glowing(RgbFromBytes(255, 170, 40)));
    }
    Topple(m, pose.death, {0, 0, 0}, FORWARD, PI, 0.9f);
    return m;
}

Model BuildHound(Pose pose)
{
    Model m;
    const Material fur = Skin(RgbFromBytes(112, 94, 74), 0.4f);
    const Material dark = Skin(RgbFromBytes(58, 48, 40), 0.3f);
    const Material eye = Glowing(RgbFromBytes(255, 60, 30));
    // The absolute value gives two rises per cycle and never dips below the standing height.
    const float z = 0.05f * std::fabs(std::sin(TAU * pose.phase));
    struct LegPlace {
        float y, offset;
        int side;
    };
    // Diagonal legs share an offset, front left with rear right at 0 and the other two at 0.5,
    // which makes a trot.
    const LegPlace legs[4] = {{0.55f, 0.0f, -1}, {0.55f, 0.5f, 1}, {-0.55f, 0.5f, -1}, {-0.55f, 0.0f, 1}};
    for (const LegPlace& leg : legs) {
        const Step step = StepOf(pose.phase, leg.offset);
        const Vec3 root = {leg.side * 0.24f, leg.y, 1.0f + z};
        const Vec3 paw = {leg.side * 0.26f, leg.y + 0.32f * step.along, 0.08f + 0.22f * step.lift};
        // Positive y is the front pair. Both pairs bend backwards, and only the sizes of the
        // vectors differ.
        const Vec3 bend = leg.y > 0 ? Vec3{0, -0.3f, 0} : Vec3{0, -1, 0};
        AddJointedLimb(m, root, paw, 0.52f, 0.52f, bend, 0.15f, 0.09f, 0.07f, fur);
        AddSphere(m, paw + Vec3{0, 0.04f, -0.02f}, 0.08f, dark);
    }
    AddBlob(m, {0, -0.05f, 1.05f + z}, {0.34f, 0.82f, 0.38f}, 0.0f, 0.0f, fur);
    AddBlob(m, {0, 0.45f, 1.12f + z}, {0.4f, 0.42f, 0.45f}, 0.0f, 0.0f, fur);
    AddCone(m, {0, 0.7f, 1.25f + z}, {0, 0.95f, 1.48f + z}, 0.22f, 0.17f, fur);
    AddBlob(m, {0, 1.05f, 1.52f + z}, {0.22f, 0.27f, 0.21f}, 0.0f, 0.0f, fur);
    AddCone(m, {0, 1.18f, 1.46f + z}, {0, 1.45f, 1.38f + z}, 0.13f, 0.07f, fur);
    AddSphere(m, {0, 1.5f, 1.39f + z}, 0.05f, Shiny(RgbFromBytes(20, 16, 14), 0.8f));
    const float wag = 0.15f * std::sin(TAU * pose.phase * 2.0f);
    // Only the tip takes the wag, so the tail stays attached to the body while it swings twice per
    // cycle.
    AddCone(m, {0, -0.8f, 1.2f + z}, {wag, -1.3f, 1.42f + z}, 0.1f, 0.04f, fur);
    for (int side = -1; side <= 1; side += 2) {
        AddCone(m, {side * 0.12f, 1.0f, 1.66f + z}, {side * 0.17f, 0.95f, 1.9f + z}, 0.07f, 0.015f, dark);
        AddSphere(m, {side * 0.11f, 1.22f, 1.58f + z}, 0.045f, eye);
    }
    Topple(m, pose.death, {0, 0, 0}, FORWARD, 1.45f, 1.0f);
    return m;
}

Model BuildToad(Pose pose)
{
    Model m;
    const Material skin = Skin(RgbFromBytes(112, 124, 46), 0.55f);
    const Material belly = Skin(RgbFromBytes(206, 196, 120), 0.2f);
    const Material eye = Glowing(RgbFromBytes(250, 210, 40));
    const Material pupil = Shiny(RgbFromBytes(10, 10, 10), 0.8f);
    // Only the positive half of the sine lifts the toad: it peaks at 0.4 at phase 0.25 and sits
    // still from 0.5 to 1. Death scales the hop down, so a dead toad lies on the ground.
    const float hop = 0.4f * std::max(0.0f, std::sin(TAU * pose.phase)) * (1.0f - pose.death);
    // The hop as a share from 0 to 1, which drives the legs.
    const float stretch = hop / 0.4f;
    for (int side = -1; side <= 1; side += 2) {
        const Vec3 hip = {side * 0.55f, -0.35f, 0.55f + hop};
        // The foot keeps its height while the hip rises with the hop. At the peak it has slid back
        // from -0.2 to -0.65, so the leg stretches out behind.
        const Vec3 foot = {side * 0.72f, -0.2f - 0.45f * stretch, 0.04f};
        AddJointedLimb(m, hip, foot, 0.55f, 0.6f, Vec3{0, 1, 0.4f}, 0.24f, 0.14f, 0.1f, skin);
        AddBlob(m, foot + Vec3{0, 0.12f, 0}, {0.14f, 0.24f, 0.05f}, 0.0f, 0.0f, skin);
        const Vec3 shoulder = {side * 0.42f, 0.5f, 0.55f + hop};
        const Vec3 hand = {side * 0.58f, 0.78f + 0.1f * stretch, 0.04f + 0.4f * stretch * 0.3f};
        AddJointedLimb(m, shoulder, hand, 0.35f, 0.35f, Vec3{0, -1, 0}, 0.12f, 0.09f, 0.07f, skin);
        AddSphere(m, {side * 0.3f, 0.52f, 1.12f + hop}, 0.17f, eye);
        // Set 0.14 further forward than the eye, so that the small sphere pokes out of the larger
        // one.
        AddSphere(m, {side * 0.31f, 0.66f, 1.15f + hop}, 0.07f, pupil);
    }
    AddBlob(m, {0, -0.05f, 0.7f + hop}, {0.76f, 0.72f, 0.55f}, 0.15f, 0.0f, skin);
    AddBlob(m, {0, 0.2f, 0.5f + hop}, {0.6f, 0.55f, 0.34f}, 0.0f, 0.0f, belly);
    AddBlob(m, {0, 0.45f, 0.86f + hop}, {0.6f, 0.42f, 0.34f}, 0.0f, 0.0f, skin);
    AddBlob(m, {0, 0.78f, 0.76f + hop}, {0.46f, 0.1f, 0.03f}, 0.0f, 0.0f, Skin(RgbFromBytes(60, 20, 24)));
    Topple(m, pose.death, {0, 0, 0}, FORWARD, PI, 1.0f);
    return m;
}

// A jelly that bounces on the spot and melts into a puddle when it dies.
Model BuildSlime(Pose pose)
{
    Model m;
    const Material jelly = Shiny(RgbFromBytes(64, 160, 120), 0.8f);
    const Material white = Shiny(RgbFromBytes(236, 232, 220), 0.7f);
    // Height factor: 1.16 at the top of the bounce, 0.84 at the bottom, and 0.25 for a dead slime
    // at phase 0.
    const float squash = 1.0f + 0.16f * std::sin(TAU * pose.phase) - 0.75f * pose.death;
    // Width grows as height shrinks, so the volume stays about the same: 0.25 high gives 2 wide.
    // The floor of 0.2 keeps the root away from zero and the width below 2.24.
    const float wide = 1.0f / std::sqrt(std::max(0.2f, squash));
    // Used both as the centre's height and as the vertical radius, so the underside stays at
    // ground level however flat the body gets.
    const float h = 0.78f * squash;
    Material body = jelly;
    // Changed on a copy, so the feelers below keep the plain jelly.
    body.mottle = 0.25f;
    AddBlob(m, {0, 0, h}, {0.82f * wide, 0.8f * wide, h}, 0.0f, 0.0f, body);
    for (int i = 0; i < 5; i++) {
        const float a = TAU * i / 5.0f + 0.3f;
        AddSphere(m, {0.75f * wide * std::cos(a), 0.7f * wide * std::sin(a), 0.12f}, 0.2f, body);
        // Each feeler runs a fifth of a cycle ahead of the previous one, so the sway travels
        // around the ring.
        const float sway = 0.12f * std::sin(TAU * (pose.phase + i * 0.2f));
        const Vec3 root = {0.3f * std::cos(a), -0.2f + 0.25f * std::sin(a), 1.45f * squash};
        AddCone(m, root, root + Vec3{sway + 0.1f * std::cos(a), -0.1f, 0.4f * squash}, 0.07f, 0.025f, jelly);
    }
    const float eyeZ = 0.95f * squash;
    // Eyeball, iris and pupil are nested spheres. At width 1 their fronts lie at 0.92, 1.06 and
    // 1.1, so each shows through the one before.
    AddSphere(m, {0, 0.5f * wide, eyeZ}, 0.42f, white);
    AddSphere(m, {0, 0.86f * wide, eyeZ}, 0.2f, Glowing(RgbFromBytes(240, 120, 20)));
    AddSphere(m, {0, 1.0f * wide, eyeZ}, 0.1f, Shiny(RgbFromBytes(8, 8, 8), 0.9f));
    // The angle is zero because the squash above already does the melting.
    Topple(m, pose.death, {0, 0, 0}, UP, 0.0f, 1.1f);
    return m;
}
