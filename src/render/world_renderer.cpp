#include "render/world_renderer.h"

#include <cassert>
#include <cmath>
#include <vector>

#include "console/frame_buffers.h"
#include "core/constants.h"
#include "core/frame_clock.h"
#include "core/game_state.h"
#include "core/settings.h"
#include "platform/thread_pool.h"
#include "core/vector_math.h"
#include "render/sprite.h"
#include "world/assets.h"
#include "world/world_objects.h"

constexpr float WALK_ANIMATION_SPEED = 0.18f;
constexpr double NEAREST_DEPTH = 0.1;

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

static void AdvanceWalk(WorldObject& monster)
{
    monster.anim_clock = monster.anim_clock + dt * WALK_ANIMATION_SPEED;
}

static const Image* MonsterPicture(const WorldObject& monster, float yaw)
{
    return AnimationFrame(monster.monster_set, ViewedDirection(yaw, monster.heading), monster.anim_clock);
}

static const Image* BombPicture(const WorldObject&, float)
{
    return BombImage;
}

static const Image* CorpsePicture(const WorldObject& corpse, float)
{
    const int32_t frames = Settings.MonsterFrameCounts[corpse.monster_set][DEATH_ANIMATION];
    return frames >= 1 ? MonsterFrames[corpse.monster_set][DEATH_ANIMATION][frames - 1] : BodyImage;
}

static const Image* TreePicture(const WorldObject& tree, float)
{
    return TreeImages[tree.variant];
}

static const Image* LeavesPicture(const WorldObject& leaves, float)
{
    return LeavesImages[leaves.variant];
}

static const Image* ExplosionPicture(const WorldObject& explosion, float)
{
    return ExplosionFrames[(int32_t)explosion.anim_clock];
}

static const Image* MushroomPicture(const WorldObject&, float)
{
    return MushroomImage;
}

static const Image* ThujaPicture(const WorldObject&, float)
{
    return ThujaImage;
}

// How each kind is drawn, in the order of ObjectKind: its size, times the
// base size of a thing 3 units tall, and its picture as the camera sees it.
struct KindLook {
    float size;
    const Image* (*picture)(const WorldObject& object, float yaw);
};

static const KindLook KIND_LOOKS[OBJECT_KINDS] = {
    {1.0f, MonsterPicture},    // KindMonster
    {0.5f, BombPicture},       // KindBomb
    {1.0f, CorpsePicture},     // KindCorpse
    {3.0f, TreePicture},       // KindTree
    {3.0f, LeavesPicture},     // KindLeaves
    {2.0f, ExplosionPicture},  // KindExplosion
    {3.0f, LeavesPicture},     // KindLooseLeaves
    {0.3f, MushroomPicture},   // KindMushroom
    {3.0f, ThujaPicture},      // KindThuja
};

// The frame's camera, as every object's transform and projection use it.
struct ObjectCamera {
    float yaw, s, c;
    Vec4 eye;
    float farthest, W, H, halfW, halfH;
};

struct Square {
    int32_t left, top, size;
};

// The sprite stands on the projected point of the object's position.
static Square Project(const ObjectCamera& camera, const WorldObject& object, float k)
{
    const Vec4 view = object.view;
    const float r = 1.0f / view.y;
    const float base = camera.H * ProjectionScale * r;
    const float xo = camera.W * view.x * ProjectionScale * r * SCREEN_WIDTHS_PER_UNIT;
    const float yo = view.z * camera.H * ProjectionScale * r * SCREEN_HEIGHTS_PER_UNIT;
    const float size = base * k;
    return {(int32_t)(camera.halfW - size * 0.5f + xo), (int32_t)(camera.halfH - size - yo), (int32_t)size};
}

// Objects of this many are transformed by one thread at a time. A part
// writes only its own objects and its own stretch of ShownObjects: the
// indices, in order, of those whose sprite reaches the screen.
constexpr int32_t OBJECTS_PER_PART = 4096;
constexpr int32_t MAX_PARTS = (OBJECT_CAPACITY + OBJECTS_PER_PART - 1) / OBJECTS_PER_PART;
static int32_t ShownObjects[OBJECT_CAPACITY];
static int32_t ShownCount[MAX_PARTS];

// Every object gets its view; monsters in the depth range walk on, seen
// or not.
static void TransformObjects(const ObjectCamera& camera, int32_t first, int32_t end)
{
    int32_t shown = 0;
    for (int32_t i = first; i < end; i++) {
        WorldObject& object = WorldObjects[i];
        const float dx = object.position.x - camera.eye.x;
        const float dy = object.position.y - camera.eye.y;
        const float dz = object.position.z - camera.eye.z;
        const float lateral = camera.c * dx - camera.s * dy;
        const float depth = camera.c * dy + camera.s * dx;
        object.view = {lateral, depth, dz, 0.0f};
        if (!((double)depth > NEAREST_DEPTH && depth < camera.farthest) || !IsObjectKind(object.kind))
            continue;
        const float k = KIND_LOOKS[object.kind].size;
        if (object.kind == KindMonster)
            AdvanceWalk(object);
        const Square square = Project(camera, object, k);
        if (SpriteShows(square.left, square.top, square.size, square.size))
            ShownObjects[first + shown++] = i;
    }
    ShownCount[first / OBJECTS_PER_PART] = shown;
}

struct ShownSprite {
    SpriteBlit blit;
    float depth;
    Vec4 position;
};

// The frame's sprites in array order; its room is kept from frame to frame.
static std::vector<ShownSprite> sprites;

static void ListSprites(const ObjectCamera& camera)
{
    sprites.clear();
    for (int32_t part = 0; part * OBJECTS_PER_PART < ObjectCount; part++) {
        const int32_t* shown = ShownObjects + part * OBJECTS_PER_PART;
        for (int32_t n = 0; n < ShownCount[part]; n++) {
            const WorldObject& object = WorldObjects[shown[n]];
            const KindLook& look = KIND_LOOKS[object.kind];
            const Image* picture = look.picture(object, camera.yaw);
            if (!picture)
                continue;
            const Square square = Project(camera, object, look.size);
            ShownSprite sprite;
            if (ClipSprite(picture, square.left, square.top, square.size, square.size, &sprite.blit)) {
                sprite.depth = object.view.y;
                sprite.position = object.position;
                sprites.push_back(sprite);
            }
        }
    }
}

// Rows of this many are drawn by one thread at a time, every sprite in
// array order, so each pixel sees the same sequence of writes.
constexpr int32_t ROWS_PER_PART = 8;

void RenderWorldObjects()
{
    ObjectCamera camera;
    camera.yaw = Game.player.yaw;
    camera.s = std::sin(-camera.yaw);
    camera.c = std::cos(-camera.yaw);
    camera.eye = Game.player.position;
    camera.farthest = (float)Settings.view_dist;
    camera.W = (float)frameWidth;
    camera.H = (float)frameHeight;
    camera.halfW = (float)(frameWidth / 2);
    camera.halfH = (float)(frameHeight / 2);
    ParallelFor(ObjectCount, OBJECTS_PER_PART,
                [&camera](int32_t first, int32_t end) { TransformObjects(camera, first, end); });
    ListSprites(camera);
    const Vec4 forward = HeadingVector(camera.yaw);
    ParallelFor(frameHeight, ROWS_PER_PART, [&forward](int32_t first, int32_t end) {
        for (const ShownSprite& sprite : sprites)
            BlitSpriteRows(sprite.blit, sprite.depth, sprite.position, forward, first, end);
    });
}
