/*
 * Throws bombs, burns their fuses, moves whatever flies and ages explosions. A bomb starts beside
 * the point ahead of the player; UpdateBomb then flies it one step per call until the fuse is out,
 * and hands it to Detonate. FlightStep serves other falling objects too, which pass hooks for what
 * they do on the way.
 */
#include "game/bombs.h"

#include "core/constants.h"
#include "core/settings.h"
#include "game/detonate.h"
#include "game/player_control.h"
#include "world/terrain.h"

constexpr float THROW_SIDE_OFFSET = -0.5f;  // to the figure's right
constexpr float THROW_HEIGHT = 1.0f;
constexpr int FLIGHT_SUB_STEPS = 10;
constexpr float GRAVITY = 0.2f;
constexpr float FUSE_BURN = 0.1f;  // dt is in tenths of a second
constexpr float EXPLOSION_FRAME_RATE = 2.0f;

void ThrowBomb(World& world)
{
    // A full block refuses the bomb rather than write past its end.
    if (world.ObjectCount >= world.ObjectCapacity)
        return;
    Vec4 p = PointAhead(world.player);
    Vec4 l = LeftVector(world.player);
    WorldObject* b = &world.WorldObjects[AppendWorldObject(world, KindBomb)];
    b->position = {p.x + l.x * THROW_SIDE_OFFSET, p.y + l.y * THROW_SIDE_OFFSET, p.z + l.z * THROW_SIDE_OFFSET, 0.0f};
    b->position.z = TerrainHeightAt(world, b->position.x, b->position.y) + THROW_HEIGHT;
    b->fuse = Settings.L_BombThrowTimer;
    Vec4 f = ForwardVector(world.player);
    float speed = Settings.L_BombThrowHor;
    b->velocity = {f.x * speed, f.y * speed, f.z * speed + Settings.L_BombThrowVert, 0.0f};
}

void UpdateBomb(World& world, GameAudio& audio, WorldObject* bomb, float dt)
{
    // A fuse of 2 is out once the dt of its updates adds up to 20, which is two seconds.
    bomb->fuse -= FUSE_BURN * dt;
    if (bomb->fuse <= 0.0f)
        Detonate(world, audio, bomb);
    else
        FlightStep(world, audio, bomb, FlightHook{nullptr, nullptr}, dt);
}

// No bounce and no sliding: touching the ground stops the object dead.
void FlightStep(World& world, GameAudio& audio, WorldObject* object, FlightHook hook, float dt)
{
    if (!IsAirborne(world, *object))
        return;
    Vec4& p = object->position;
    Vec4& v = object->velocity;
    float step = 0.1f * dt;
    for (int i = 0; i < FLIGHT_SUB_STEPS; i++) {
        p.x += v.x * step;
        p.y += v.y * step;
        p.z += v.z * step;
        p.w = 0.0f;
        // After a touch z equals the ground, so this holds again in the remaining sub-steps and
        // the landing hook runs in each of them; a hook must tell the first touch apart itself.
        if (TerrainHeightAt(world, p.x, p.y) >= p.z) {
            if (hook.landing)
                hook.landing(world, audio, object);
            p.z = TerrainHeightAt(world, p.x, p.y);
            v.x = v.y = v.z = 0.0f;
        }
        if (hook.sub_step)
            hook.sub_step(world, object);
    }
    v.z -= GRAVITY * dt;
    v.w = 0.0f;
}

bool IsAirborne(const World& world, const WorldObject& object)
{
    const Vec4& p = object.position;
    return !(p.z <= TerrainHeightAt(world, p.x, p.y));
}

bool StepExplosion(World& world, int32_t index, float dt)
{
    WorldObject* explosion = &world.WorldObjects[index];
    explosion->anim_clock += EXPLOSION_FRAME_RATE * dt;
    if (explosion->anim_clock < (float)EXPLOSION_FRAMES)
        return false;
    // Another object may move into this slot, so the explosion pointer must not be used from here
    // on.
    RemoveWorldObject(world, index);
    return true;
}
