/*
 * Turns keys and mouse into walking, turning and bomb throws. ReadPlayerInput comes first: it
 * takes the mouse offset and works out the walking steps from the yaw as it stands, and
 * ApplyPlayerInput then changes the player with them. PlayerControl carries the damping and the
 * throw cooldown from one call to the next. The vector helpers also place the bombs and the point
 * the monsters make for.
 */
#include "game/player_control.h"

#include "core/settings.h"
#include "core/vector_math.h"
#include "game/bombs.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "world/terrain.h"

constexpr float WALK_SPEED = 0.6f;
constexpr float TURN_SPEED = 0.2f;
constexpr float MOUSE_TURN = 0.01f;
constexpr float DAMPING_CAP = 100.0f;
constexpr float EYE_ABOVE_GROUND = 3.5f;
constexpr float EYE_ABOVE_WATER = 2.0f;
constexpr float FIGURE_DISTANCE = 3.0f;
constexpr float THROW_INTERVAL = 5.0f;
constexpr float WORLD_SIZE = 2048.0f;

Vec4 ForwardVector(const PlayerRecord& player)
{
    return HeadingVector(player.yaw);
}

Vec4 LeftVector(const PlayerRecord& player)
{
    return HeadingVector(player.yaw + HALF_PI);
}

Vec4 PointAhead(const PlayerRecord& player)
{
    // The direction has no z, so the point is level with the player's position; at yaw 0 it lies 3
    // further along +y. It is not wrapped and may lie beyond the map's edge.
    Vec4 f = ForwardVector(player);
    const Vec4& p = player.position;
    return {p.x + f.x * FIGURE_DISTANCE, p.y + f.y * FIGURE_DISTANCE, p.z + f.z * FIGURE_DISTANCE, 0.0f};
}

// A group's second key is asked for only when its first is not held.
static bool GroupHeld(int first, int second)
{
    return PlatformKeyState(first) != 0 || PlatformKeyState(second) != 0;
}

// The horizontal mouse offset from the desktop centre; the cursor goes back there.
static int32_t ReadMouseTurn()
{
    const int32_t screenCentreX = PlatformDesktopWidth() / 2;
    const int32_t screenCentreY = PlatformDesktopHeight() / 2;
    int32_t x, y;
    PlatformGetCursor(&x, &y);
    // Must come after the read, or the offset would be lost. Recentring makes each read give only
    // the movement since the last one.
    PlatformSetCursor(screenCentreX, screenCentreY);
    return x - screenCentreX;
}

static Vec4 WalkStep(Vec4 direction, float dt)
{
    Vec4 unit = Normalized3(direction);
    float length = WALK_SPEED * dt;
    return {unit.x * length, unit.y * length, unit.z * length, 0.0f};
}

// Speed left over by the damping, which then decays.
static float DampedSpeed(PlayerControl& control)
{
    // The factor is 1 at a damping of 0, 0.55 at 50 and 0.1 at the cap of 100, so walking slows
    // but never stops or reverses. The decay below is per call and does not depend on dt.
    float damping = 0.01f * control.move_damping;
    float speed = 1.0f - damping + 0.1f * damping;
    control.move_damping = (float)((double)control.move_damping * 0.95);
    return speed;
}

// Each held group starts again from the current position: moves never add up.
static void Walk(World& world, PlayerControl& control, int first, int second, float heading, Vec4 step, float speed,
                 float dt, Vec4* candidate)
{
    if (!GroupHeld(first, second))
        return;
    world.player.move_heading = heading;
    control.move_damping += dt;
    if (control.move_damping > DAMPING_CAP)
        control.move_damping = DAMPING_CAP;
    const Vec4& p = world.player.position;
    *candidate = {p.x + step.x * speed, p.y + step.y * speed, p.z + step.z * speed, 0.0f};
    world.player.figure_time += dt;
}

static void WalkByKeys(World& world, PlayerControl& control, Vec4 forwardStep, Vec4 leftStep, float dt)
{
    float speed = DampedSpeed(control);
    float yaw = world.player.yaw;
    Vec4 candidate = world.player.position;
    // A later group overwrites the candidate of an earlier one: with W and A both held the player
    // only goes left, while damping and figure_time grow for both.
    Walk(world, control, KeyUp, 'W', yaw, forwardStep, speed, dt, &candidate);
    Walk(world, control, KeyDown, 'S', yaw + PI, forwardStep, -speed, dt, &candidate);
    Walk(world, control, 'Z', 'A', yaw + HALF_PI, leftStep, speed, dt, &candidate);
    Walk(world, control, 'X', 'D', yaw - HALF_PI, leftStep, -speed, dt, &candidate);
    // Only the position is refused; the heading, the damping and the figure's clock keep what Walk
    // gave them.
    if (Settings.waterlevel > TerrainHeightAt(world, candidate.x, candidate.y))
        return;  // no walking into water
    world.player.position = candidate;
}

static void Turn(PlayerRecord& player, int32_t mouseTurn, float dt)
{
    if (GroupHeld(KeyLeft, 'Q')) {
        player.yaw += TURN_SPEED * dt;
        player.figure_time += dt;
    }
    if (GroupHeld(KeyRight, 'E')) {
        player.yaw -= TURN_SPEED * dt;
        player.figure_time += dt;
    }
    // Not scaled by dt, since the offset is already a distance moved: 100 pixels to the right turn
    // the yaw by -1 radian.
    if (mouseTurn != 0)
        player.yaw -= MOUSE_TURN * (float)mouseTurn;
    // This loop must come first: a tiny negative yaw plus TWO_PI can round to TWO_PI itself, which
    // the next loop brings to 0.
    while (player.yaw < 0.0f)
        player.yaw += TWO_PI;
    while (player.yaw >= TWO_PI)
        player.yaw -= TWO_PI;
}

// Both ends of [0, 2048] are allowed; 2048 falls on texel 0.
static void WrapPosition(Vec4& p)
{
    while (p.x > WORLD_SIZE)
        p.x -= WORLD_SIZE;
    while (p.y > WORLD_SIZE)
        p.y -= WORLD_SIZE;
    while (p.y < 0.0f)
        p.y += WORLD_SIZE;
    while (p.x < 0.0f)
        p.x += WORLD_SIZE;
}

static void SetEyeHeight(const World& world, Vec4& p)
{
    float ground = TerrainHeightAt(world, p.x, p.y) + EYE_ABOVE_GROUND;
    float lowest = Settings.waterlevel + EYE_ABOVE_WATER;
    // With water at 10 and ground at 6 the choice is between 12 and 9.5, and the eye goes to 12.
    p.z = lowest > ground ? lowest : ground;
}

static void Throw(World& world, PlayerControl& control, float dt)
{
    if (PlatformKeyState(KeySpace) != 0) {
        world.player.move_heading = world.player.yaw;
        if (control.throw_cooldown <= 0.0f) {
            world.player.throwing = 1;
            world.player.figure_time = 0.0f;
            ThrowBomb(world);
            // Starts even when ThrowBomb found no room and added nothing. At dt 1 a held key
            // throws on every fifth call, as the countdown below already runs in this one.
            control.throw_cooldown = THROW_INTERVAL;
        }
    }
    if (control.throw_cooldown > 0.0f)
        control.throw_cooldown -= dt;
}

PlayerInput ReadPlayerInput(const World& world, float dt)
{
    PlayerInput input;
    input.mouse_turn = ReadMouseTurn();
    input.forward_step = WalkStep(ForwardVector(world.player), dt);
    input.left_step = WalkStep(LeftVector(world.player), dt);
    input.menu_asked = PlatformKeyState(KeyEscape) != 0;
    return input;
}

void ApplyPlayerInput(World& world, PlayerControl& control, const PlayerInput& input, float dt)
{
    // The order matters: the position is wrapped before the eye height is read from the ground
    // there, and the throw comes last so that the bomb leaves from the new place in the new
    // direction.
    WalkByKeys(world, control, input.forward_step, input.left_step, dt);
    Turn(world.player, input.mouse_turn, dt);
    WrapPosition(world.player.position);
    SetEyeHeight(world, world.player.position);
    Throw(world, control, dt);
}
