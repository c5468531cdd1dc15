#include "game/player_control.h"

#include "core/game_state.h"
#include "core/settings.h"
#include "core/vector_math.h"
#include "game/bombs.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "world/terrain.h"

int32_t screenCentreX;
int32_t screenCentreY;

constexpr float WALK_SPEED = 0.6f;
constexpr float TURN_SPEED = 0.2f;
constexpr float MOUSE_TURN = 0.01f;
constexpr float DAMPING_CAP = 100.0f;
constexpr float EYE_ABOVE_GROUND = 3.5f;
constexpr float EYE_ABOVE_WATER = 2.0f;
constexpr float FIGURE_DISTANCE = 3.0f;
constexpr float THROW_INTERVAL = 5.0f;
constexpr float WORLD_SIZE = 2048.0f;

Vec4 ForwardVector()
{
    return HeadingVector(Game.player.yaw);
}

Vec4 LeftVector()
{
    return HeadingVector(Game.player.yaw + HALF_PI);
}

Vec4 PointAhead()
{
    Vec4 f = ForwardVector();
    const Vec4& p = Game.player.position;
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
    screenCentreX = PlatformDesktopWidth() / 2;
    screenCentreY = PlatformDesktopHeight() / 2;
    int32_t x, y;
    PlatformGetCursor(&x, &y);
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
static float DampedSpeed()
{
    float damping = 0.01f * Game.move_damping;
    float speed = 1.0f - damping + 0.1f * damping;
    Game.move_damping = (float)((double)Game.move_damping * 0.95);
    return speed;
}

// Each held group starts again from the current position: moves never add up.
static void Walk(int first, int second, float heading, Vec4 step, float speed, float dt, Vec4* candidate)
{
    if (!GroupHeld(first, second))
        return;
    Game.player.move_heading = heading;
    Game.move_damping += dt;
    if (Game.move_damping > DAMPING_CAP)
        Game.move_damping = DAMPING_CAP;
    const Vec4& p = Game.player.position;
    *candidate = {p.x + step.x * speed, p.y + step.y * speed, p.z + step.z * speed, 0.0f};
    Game.player.figure_time += dt;
}

static void WalkByKeys(Vec4 forwardStep, Vec4 leftStep, float dt)
{
    float speed = DampedSpeed();
    float yaw = Game.player.yaw;
    Vec4 candidate = Game.player.position;
    Walk(KeyUp, 'W', yaw, forwardStep, speed, dt, &candidate);
    Walk(KeyDown, 'S', yaw + PI, forwardStep, -speed, dt, &candidate);
    Walk('Z', 'A', yaw + HALF_PI, leftStep, speed, dt, &candidate);
    Walk('X', 'D', yaw - HALF_PI, leftStep, -speed, dt, &candidate);
    if (Settings.waterlevel > TerrainHeightAt(candidate.x, candidate.y))
        return;  // no walking into water
    Game.player.position = candidate;
}

static void Turn(int32_t mouseTurn, float dt)
{
    if (GroupHeld(KeyLeft, 'Q')) {
        Game.player.yaw += TURN_SPEED * dt;
        Game.player.figure_time += dt;
    }
    if (GroupHeld(KeyRight, 'E')) {
        Game.player.yaw -= TURN_SPEED * dt;
        Game.player.figure_time += dt;
    }
    if (mouseTurn != 0)
        Game.player.yaw -= MOUSE_TURN * (float)mouseTurn;
    while (Game.player.yaw < 0.0f)
        Game.player.yaw += TWO_PI;
    while (Game.player.yaw >= TWO_PI)
        Game.player.yaw -= TWO_PI;
}

// Both ends of [0, 2048] are allowed; 2048 falls on texel 0.
static void WrapPosition()
{
    Vec4& p = Game.player.position;
    while (p.x > WORLD_SIZE)
        p.x -= WORLD_SIZE;
    while (p.y > WORLD_SIZE)
        p.y -= WORLD_SIZE;
    while (p.y < 0.0f)
        p.y += WORLD_SIZE;
    while (p.x < 0.0f)
        p.x += WORLD_SIZE;
}

static void SetEyeHeight()
{
    Vec4& p = Game.player.position;
    float ground = TerrainHeightAt(p.x, p.y) + EYE_ABOVE_GROUND;
    float lowest = Settings.waterlevel + EYE_ABOVE_WATER;
    p.z = lowest > ground ? lowest : ground;
}

static void Throw(float dt)
{
    if (PlatformKeyState(KeySpace) != 0) {
        Game.player.move_heading = Game.player.yaw;
        if (Game.throw_cooldown <= 0.0f) {
            Game.player.throwing = 1;
            Game.player.figure_time = 0.0f;
            ThrowBomb();
            Game.throw_cooldown = THROW_INTERVAL;
        }
    }
    if (Game.throw_cooldown > 0.0f)
        Game.throw_cooldown -= dt;
}

PlayerInput ReadPlayerInput(float dt)
{
    PlayerInput input;
    input.mouse_turn = ReadMouseTurn();
    input.forward_step = WalkStep(ForwardVector(), dt);
    input.left_step = WalkStep(LeftVector(), dt);
    input.menu_asked = PlatformKeyState(KeyEscape) != 0;
    return input;
}

void ApplyPlayerInput(const PlayerInput& input, float dt)
{
    WalkByKeys(input.forward_step, input.left_step, dt);
    Turn(input.mouse_turn, dt);
    WrapPosition();
    SetEyeHeight();
    Throw(dt);
}
