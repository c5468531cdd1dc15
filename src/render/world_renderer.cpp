#include "render/world_renderer.h"

#include <cassert>
#include <cmath>

#include "app/player.h"
#include "app/settings.h"
#include "console/frame_buffers.h"
#include "game/vector_math.h"
#include "render/sprite.h"
#include "world/assets.h"
#include "world/world_objects.h"

constexpr float WALK_ANIMATION_SPEED = 0.18f;
constexpr float INV_TWO_PI = 0.15915494f;
constexpr double NEAREST_DEPTH = 0.1;
constexpr int32_t DEATH_ANIMATION = 8;

int32_t ViewedDirection(float yaw, float heading)
{
    float a = yaw - heading - PI;
    if (a < 0.0f)
        a += TWO_PI;
    if (a > TWO_PI)
        a -= TWO_PI;
    // The low three bits of two's complement put a negative turn in 0..7.
    return (int32_t)(a * INV_TWO_PI * 8.0f + 0.5f) & 7;
}

const Image* AnimationFrame(int32_t set, int32_t animation, float clock)
{
    const int32_t count = Settings.MonsterFrameCounts[set][animation];
    // The configuration checks give every drawn animation a frame.
    assert(count > 0);
    return MonsterFrames[set][animation][(int32_t)clock % count];
}

struct Look {
    const Image* picture;
    float size;  // times the base size of a thing 3 units tall
};

static Look MonsterLook(WorldObject& monster, float yaw)
{
    monster.anim_clock = monster.anim_clock + dt * WALK_ANIMATION_SPEED;
    const int32_t direction = ViewedDirection(yaw, monster.heading);
    return {AnimationFrame(monster.monster_set, direction, monster.anim_clock), 1.0f};
}

static const Image* CorpsePicture(const WorldObject& corpse)
{
    const int32_t frames = Settings.MonsterFrameCounts[corpse.monster_set][DEATH_ANIMATION];
    return frames >= 1 ? MonsterFrames[corpse.monster_set][DEATH_ANIMATION][frames - 1] : BodyImage;
}

// Null for a kind that is not drawn.
static Look LookOf(WorldObject& object, float yaw)
{
    switch (object.kind) {
    case KindMonster: return MonsterLook(object, yaw);
    case KindBomb: return {BombImage, 0.5f};
    case KindCorpse: return {CorpsePicture(object), 1.0f};
    case KindTree: return {TreeImages[object.variant], 3.0f};
    case KindLeaves:
    case KindLooseLeaves: return {LeavesImages[object.variant], 3.0f};
    case KindExplosion: return {ExplosionFrames[(int32_t)object.anim_clock], 2.0f};
    case KindMushroom: return {MushroomImage, 0.3f};
    case KindThuja: return {ThujaImage, 3.0f};
    }
    return {nullptr, 0.0f};
}

void RenderWorldObjects()
{
    const float yaw = Player.yaw;
    const float s = std::sin(-yaw);
    const float c = std::cos(-yaw);
    const Vec4 eye = Player.position;
    const Vec4 forward = HeadingVector(yaw);
    const float farthest = (float)Settings.view_dist;
    const float W = (float)frameWidth;
    const float H = (float)frameHeight;
    const float halfW = (float)(frameWidth / 2);
    const float halfH = (float)(frameHeight / 2);
    for (int32_t i = 0; i < ObjectCount; i++) {
        WorldObject& object = WorldObjects[i];
        const float dx = object.position.x - eye.x;
        const float dy = object.position.y - eye.y;
        const float dz = object.position.z - eye.z;
        const float lateral = c * dx - s * dy;
        const float depth = c * dy + s * dx;
        object.view = {lateral, depth, dz, 0.0f};
        if (!((double)depth > NEAREST_DEPTH && depth < farthest))
            continue;
        const Look look = LookOf(object, yaw);
        if (!look.picture)
            continue;
        const float r = 1.0f / depth;
        const float base = H * ProjectionScale * r;
        const float xo = W * lateral * ProjectionScale * r * 0.25f;
        const float yo = dz * H * ProjectionScale * r * 0.33333334f;
        const float size = base * look.size;
        const int32_t left = (int32_t)(halfW - size * 0.5f + xo);
        const int32_t top = (int32_t)(halfH - size - yo);
        DrawSprite(look.picture, left, top, (int32_t)size, (int32_t)size, depth, object.position, forward);
    }
}
