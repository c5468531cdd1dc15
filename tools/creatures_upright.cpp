/*
 * Builds models of the figures that walk upright, out of cones, spheres and blobs in a space where
 * x is right, y is forward and z is up. The walking builders turn the pose's phase into a body
 * height, set the torso and head at that height and let shared helpers place the legs and arm
 * swing from the same phase, so the body keeps one rhythm. Topple comes last in them, because it
 * turns and moves only what the model already holds. The throwing player takes a progress instead
 * of a pose, but shares its body and arm code with the walking player.
 */
#include <cmath>

#include "creatures.h"

static const Vec3 FORWARD = {0, 1, 0}, BACK = {0, -1, 0}, RIGHT = {1, 0, 0};

// Knees forward, elbows back, arms swinging against the legs.
static void AddBipedLegs(Model& m, Pose pose, float hipWidth, float hipZ, float stride, float upper, float lower,
                         Vec3 bend, float radius, const Material& leg, const Material& foot)
{
    // The feet run half a cycle apart: at phase 0.25 the foot at negative x is fully forward and
    // the other fully back. The ankle height leaves out the body's bob, which reaches only the hip
    // through hipZ, so a planted foot keeps its height and the knee takes up the change.
    for (int side = -1; side <= 1; side += 2) {
        const Step step = StepOf(pose.phase, side > 0 ? 0.5f : 0.0f);
        const Vec3 hip = {side * hipWidth, 0.0f, hipZ};
        const Vec3 ankle = {side * hipWidth * 1.05f, stride * step.along, 0.12f + 0.22f * step.lift};
        AddJointedLimb(m, hip, ankle, upper, lower, bend, radius, radius * 0.85f, radius * 0.7f, leg);
        AddBlob(m, ankle + Vec3{0, 0.1f, -0.05f}, {radius * 0.9f, radius * 1.6f, 0.08f}, 0.0f, 0.0f, foot);
    }
}

// Highest at phase 0 and 0.5, when the feet pass under the body, and zero at 0.25 and 0.75, when
// they are furthest apart. The absolute value gives two rises per cycle, one for each step.
static float Bob(Pose pose, float height) { return height * std::fabs(std::cos(TAU * pose.phase)); }

// The offsets are those of AddBipedLegs swapped, so each arm goes forward with the opposite leg.
// At phase 0.25 side 1 gives 1 here, while the foot on that side is at -1.
static float ArmSwing(Pose pose, int side) { return StepOf(pose.phase, side > 0 ? 0.0f : 0.5f).along; }

Model BuildTroll(Pose pose)
{
    Model m;
    const Material skin = Skin(RgbFromBytes(104, 128, 84), 0.35f);
    const Material cloth = Skin(RgbFromBytes(92, 64, 40), 0.3f);
    const Material bone = Shiny(RgbFromBytes(226, 214, 176), 0.4f);
    // The torso, arms and head below all add this same bob; a part without it would slide against
    // its neighbours during the walk.
    const float z = Bob(pose, 0.07f);
    AddBipedLegs(m, pose, 0.32f, 1.0f + z, 0.35f, 0.58f, 0.55f, FORWARD, 0.2f, skin, skin);
    AddBlob(m, {0, 0.0f, 1.1f + z}, {0.52f, 0.44f, 0.3f}, 0.0f, 0.0f, cloth);
    AddBlob(m, {0, 0.12f, 1.68f + z}, {0.62f, 0.5f, 0.62f}, -0.3f, 0.0f, skin);
    AddBlob(m, {0, 0.32f, 1.42f + z}, {0.48f, 0.38f, 0.4f}, 0.0f, 0.0f, skin);
    for (int side = -1; side <= 1; side += 2) {
        const Vec3 shoulder = {side * 0.62f, 0.3f, 2.02f + z};
        // This point is 1.28 to 1.39 units from the shoulder, beyond the arm's 0.65 + 0.62 = 1.27.
        // The arm therefore comes out straight and ends up to about 0.12 short, a gap that the
        // 0.19 hand ball centred here covers.
        const Vec3 hand = {side * 0.78f, 0.2f + 0.45f * ArmSwing(pose, side), 0.75f + z};
        AddSphere(m, shoulder, 0.27f, skin);
        AddJointedLimb(m, shoulder, hand, 0.65f, 0.62f, BACK, 0.2f, 0.17f, 0.15f, skin);
        AddSphere(m, hand, 0.19f, skin);
        AddCone(m, {side * 0.13f, 0.76f, 2.2f + z}, {side * 0.15f, 0.86f, 2.42f + z}, 0.045f, 0.015f, bone);
        AddCone(m, {side * 0.24f, 0.5f, 2.42f + z}, {side * 0.48f, 0.42f, 2.5f + z}, 0.08f, 0.02f, skin);
        AddSphere(m, {side * 0.11f, 0.77f, 2.44f + z}, 0.055f, Glowing(RgbFromBytes(255, 220, 60)));
    }
    AddSphere(m, {0, 0.52f, 2.36f + z}, 0.3f, skin);
    AddBlob(m, {0, 0.66f, 2.5f + z}, {0.27f, 0.14f, 0.08f}, 0.0f, 0.0f, skin);
    AddBlob(m, {0, 0.7f, 2.2f + z}, {0.25f, 0.17f, 0.13f}, 0.0f, 0.0f, skin);
    // Must follow the last added part: anything put in afterwards would stay upright while the
    // rest falls. For a living pose, with death at 0, it changes nothing.
    Topple(m, pose.death, {0, -0.4f, 0}, RIGHT, 1.5f, 1.0f);
    return m;
}

Model BuildGhoul(Pose pose)
{
    Model m;
    const Material skin = Skin(RgbFromBytes(176, 182, 160), 0.3f);
    const Material rags = Skin(RgbFromBytes(60, 54, 52), 0.5f);
    const Material socket = Skin(RgbFromBytes(20, 18, 16));
    const float z = Bob(pose, 0.05f);
    AddBipedLegs(m, pose, 0.18f, 1.28f + z, 0.4f, 0.68f, 0.66f, FORWARD, 0.1f, skin, skin);
    AddBlob(m, {0, 0.0f, 1.3f + z}, {0.34f, 0.3f, 0.34f}, 0.0f, 0.0f, rags);
    AddBlob(m, {0, 0.16f, 1.86f + z}, {0.33f, 0.22f, 0.45f}, -0.4f, 0.0f, skin);
    AddBlob(m, {0, 0.1f, 1.7f + z}, {0.36f, 0.26f, 0.32f}, -0.3f, 0.0f, rags);
    AddCone(m, {0, 0.3f, 2.2f + z}, {0, 0.42f, 2.4f + z}, 0.09f, 0.08f, skin);
    for (int side = -1; side <= 1; side += 2) {
        const Vec3 shoulder = {side * 0.36f, 0.3f, 2.2f + z};
        const float sway = 0.1f * ArmSwing(pose, side);
        // The hands are held out in front and leave out the bob, so the shoulders move against
        // them and the elbows give. One sway value moves a hand forward and down together, by at
        // most 0.1 each way.
        const Vec3 hand = {side * 0.3f, 0.95f + sway, 1.78f - sway};
        AddJointedLimb(m, shoulder, hand, 0.5f, 0.48f, Vec3{0, -0.3f, -1}, 0.09f, 0.07f, 0.06f, skin);
        for (int finger = -1; finger <= 1; finger++)
            AddCone(m, hand, hand + Vec3{side * 0.05f + finger * 0.05f, 0.2f, -0.06f + 0.03f * finger}, 0.03f,
                    0.012f, skin);
        AddSphere(m, {side * 0.085f, 0.63f, 2.56f + z}, 0.06f, socket);
        AddSphere(m, {side * 0.085f, 0.665f, 2.56f + z}, 0.03f, Glowing(RgbFromBytes(120, 255, 90)));
    }
    AddBlob(m, {0, 0.48f, 2.55f + z}, {0.21f, 0.23f, 0.25f}, 0.2f, 0.0f, skin);
    AddBlob(m, {0, 0.6f, 2.34f + z}, {0.13f, 0.1f, 0.08f}, 0.0f, 0.0f, socket);
    Topple(m, pose.death, {0, -0.5f, 0}, RIGHT, 1.5f, 0.9f);
    return m;
}

Model BuildImp(Pose pose)
{
    Model m;
    const Material skin = Skin(RgbFromBytes(168, 44, 34), 0.3f);
    const Material horn = Shiny(RgbFromBytes(222, 206, 170), 0.5f);
    const Material wing = Skin(RgbFromBytes(78, 22, 28), 0.4f);
    const Material hoof = Shiny(RgbFromBytes(30, 24, 22), 0.5f);
    const float z = Bob(pose, 0.08f);
    // Passing BACK as the bend makes these knees fold backward, unlike those of the other figures
    // here.
    AddBipedLegs(m, pose, 0.2f, 1.05f + z, 0.35f, 0.58f, 0.55f, BACK, 0.13f, skin, hoof);
    AddBlob(m, {0, 0.05f, 1.5f + z}, {0.38f, 0.28f, 0.46f}, -0.15f, 0.0f, skin);
    AddCone(m, {0, -0.2f, 1.1f + z}, {0, -0.8f, 0.7f + z}, 0.07f, 0.04f, skin);
    // The second half of the tail starts at the end point and end radius of the first, so the bend
    // shows no step. Change both cones together.
    AddCone(m, {0, -0.8f, 0.7f + z}, {0, -1.05f, 0.95f + z}, 0.04f, 0.03f, skin);
    AddBlob(m, {0, -1.08f, 1.0f + z}, {0.05f, 0.1f, 0.1f}, 0.8f, 0.0f, skin);
    // Two wing beats per walk cycle. The factor has to stay a whole number, or the wings would
    // jump where the walk loops from its last frame to its first.
    const float flap = 0.25f * std::sin(TAU * pose.phase * 2.0f);
    for (int side = -1; side <= 1; side += 2) {
        const Vec3 shoulder = {side * 0.38f, 0.1f, 1.82f + z};
        const Vec3 hand = {side * 0.5f, 0.3f + 0.35f * ArmSwing(pose, side), 1.15f + z};
        AddJointedLimb(m, shoulder, hand, 0.42f, 0.4f, BACK, 0.11f, 0.09f, 0.08f, skin);
        for (int claw = -1; claw <= 1; claw++)
            AddCone(m, hand, hand + Vec3{claw * 0.05f, 0.14f, -0.08f}, 0.035f, 0.01f, horn);
        // The last angle runs from 0.25 to 0.75 as the wing beats; multiplying it by side mirrors
        // the two wings.
        AddBlob(m, {side * 0.62f, -0.32f, 2.02f + z}, {0.55f, 0.04f, 0.42f}, 0.0f, side * (0.5f + flap), wing);
        AddCone(m, {side * 0.12f, 0.18f, 2.32f + z}, {side * 0.3f, 0.08f, 2.72f + z}, 0.075f, 0.02f, horn);
        AddSphere(m, {side * 0.09f, 0.38f, 2.16f + z}, 0.05f, Glowing(RgbFromBytes(255, 236, 80)));
    }
    AddSphere(m, {0, 0.18f, 2.12f + z}, 0.25f, skin);
    AddBlob(m, {0, 0.34f, 1.98f + z}, {0.15f, 0.12f, 0.1f}, 0.0f, 0.0f, skin);
    Topple(m, pose.death, {0, -0.5f, 0}, RIGHT, 1.5f, 0.9f);
    return m;
}

// A hooded bomber in a green cape; from behind, as the game mostly shows
// it, the hood, the shoulders and the cape fill the top of the picture.
static void AddPlayerBody(Model& m, Pose pose, float z)
{
    const Material cloak = Skin(RgbFromBytes(40, 78, 54), 0.2f);
    const Material hood = Skin(RgbFromBytes(58, 108, 74), 0.2f);
    const Material leather = Skin(RgbFromBytes(132, 88, 50), 0.25f);
    const Material belt = Shiny(RgbFromBytes(60, 40, 26), 0.4f);
    const Material boots = Shiny(RgbFromBytes(50, 36, 28), 0.3f);
    const Material face = Skin(RgbFromBytes(222, 170, 132));
    AddBipedLegs(m, pose, 0.17f, 1.38f + z, 0.4f, 0.72f, 0.68f, FORWARD, 0.13f, leather, boots);
    AddBlob(m, {0, 0.02f, 2.08f + z}, {0.38f, 0.24f, 0.36f}, 0.0f, 0.0f, leather);
    AddBlob(m, {0, 0.0f, 1.66f + z}, {0.29f, 0.2f, 0.3f}, 0.0f, 0.0f, leather);
    AddBlob(m, {0, 0.0f, 1.45f + z}, {0.31f, 0.22f, 0.07f}, 0.0f, 0.0f, belt);
    AddSphere(m, {0.3f, 0.1f, 1.42f + z}, 0.09f, Shiny(RgbFromBytes(34, 34, 40), 0.5f));
    // A quarter cycle of offset turns the sine into a cosine, so the sway peaks at phase 0 and is
    // back at zero when the legs are widest apart. Only the lower cape and the lower end of the
    // strap use it: the cape swings from the shoulders and the strap stays with it.
    const float sway = 0.06f * StepOf(pose.phase, 0.25f).along;
    AddBlob(m, {0, -0.2f, 2.08f + z}, {0.42f, 0.08f, 0.3f}, 0.1f, 0.0f, cloak);
    AddBlob(m, {0, -0.25f + sway, 1.62f + z}, {0.44f, 0.08f, 0.32f}, 0.15f, 0.0f, cloak);
    AddBlob(m, {0, -0.05f, 2.34f + z}, {0.42f, 0.26f, 0.12f}, 0.0f, 0.0f, hood);
    // A strap across the back with a pouch of bombs.
    AddCone(m, {-0.3f, -0.3f, 2.3f + z}, {0.3f, -0.34f + sway, 1.6f + z}, 0.045f, 0.045f, leather);
    AddBlob(m, {0.05f, -0.35f, 1.98f + z}, {0.13f, 0.06f, 0.11f}, 0.0f, 0.0f, leather);
    for (int side = -1; side <= 1; side += 2)
        AddSphere(m, {side * 0.09f, 0.27f, 2.7f + z}, 0.03f, Skin(RgbFromBytes(30, 24, 20)));
    AddSphere(m, {0, 0.06f, 2.66f + z}, 0.23f, face);
    AddBlob(m, {0, -0.05f, 2.7f + z}, {0.28f, 0.3f, 0.29f}, 0.2f, 0.0f, hood);
}

// The shoulder gets the bob here but the hand is used as given, so a caller that wants the arm to
// ride with the body must add the same z to the hand.
static void AddPlayerArm(Model& m, int side, Vec3 hand, float z)
{
    const Material sleeve = Skin(RgbFromBytes(52, 84, 60), 0.25f);
    const Vec3 shoulder = {side * 0.4f, 0.0f, 2.3f + z};
    AddSphere(m, shoulder, 0.14f, sleeve);
    AddJointedLimb(m, shoulder, hand, 0.45f, 0.42f, BACK, 0.11f, 0.1f, 0.08f, sleeve);
    AddSphere(m, hand, 0.1f, Skin(RgbFromBytes(222, 170, 132)));
}

Model BuildPlayer(Pose pose)
{
    Model m;
    const float z = Bob(pose, 0.05f);
    AddPlayerBody(m, pose, z);
    // At mid swing the hand is 0.80 from the shoulder and the elbow is bent. At either end it is
    // 0.90 away, just over the arm's 0.87, so the arm straightens and the hand ball hides the
    // small gap.
    for (int side = -1; side <= 1; side += 2)
        AddPlayerArm(m, side, {side * 0.48f, 0.4f * ArmSwing(pose, side), 1.5f + z}, z);
    Topple(m, pose.death, {0, -0.4f, 0}, RIGHT, 1.5f, 0.9f);
    return m;
}

// The body, legs and left arm hold one fixed pose without bob, so only the right arm and the ball
// change with progress, which runs from 0 to 1.
Model BuildPlayerThrowing(float progress)
{
    Model m;
    AddPlayerBody(m, {0.0f, 0.0f}, 0.0f);
    AddPlayerArm(m, -1, {-0.48f, 0.1f, 1.5f}, 0.0f);
    // The arm swings from hanging, back over the shoulder, then forward.
    const float swing = progress < 0.45f ? -2.7f * std::sin(progress / 0.45f * PI * 0.5f)
                                         : -2.7f + 4.0f * std::min(1.0f, (progress - 0.45f) / 0.35f);
    // The hand circles the right shoulder, whose position must match the one in AddPlayerArm. A
    // swing of 0 hangs straight down and negative values go backward: at -2.7 the hand is 0.34
    // behind and 0.72 above the shoulder. Both halves of the formula give -2.7 at progress 0.45,
    // so the arm does not jump there. The sideways term keeps the hand clear of the body, and the
    // distance stays below 0.83, within the arm's reach.
    const Vec3 hand = Vec3{0.4f, 0.0f, 2.3f} + Vec3{0.25f * std::fabs(std::sin(swing)), std::sin(swing), -std::cos(swing)} * 0.8f;
    AddPlayerArm(m, 1, hand, 0.0f);
    // The ball leaves the hand just after the arm has passed its lowest point, at about 0.69, and
    // starts to rise in front. With four frames, at 0.125, 0.375, 0.625 and 0.875, the first three
    // show it.
    if (progress < 0.7f)
        AddSphere(m, hand + Vec3{0, 0.05f, 0.12f}, 0.14f, Shiny(RgbFromBytes(34, 34, 40), 0.9f));
    return m;
}
