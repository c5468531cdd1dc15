#include "render/world_renderer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

#include "core/constants.h"
#include "core/rounded_trig.h"
#include "core/settings.h"
#include "core/vector_math.h"
#include "platform/thread_pool.h"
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

const Image* AnimationFrame(const Assets& assets, int32_t set, int32_t animation, float clock)
{
    const int32_t count = Settings.MonsterFrameCounts[set][animation];
    // The configuration checks give every drawn animation a frame.
    assert(count > 0);
    return assets.MonsterFrames[set][animation][(int32_t)clock % count];
}

static void AdvanceWalk(WorldObject& monster, float dt)
{
    monster.anim_clock = monster.anim_clock + dt * WALK_ANIMATION_SPEED;
}

static const Image* MonsterPicture(const Assets& assets, const WorldObject& monster, float yaw)
{
    return AnimationFrame(assets, monster.monster_set, ViewedDirection(yaw, monster.heading), monster.anim_clock);
}

static const Image* BombPicture(const Assets& assets, const WorldObject&, float)
{
    return assets.BombImage;
}

static const Image* CorpsePicture(const Assets& assets, const WorldObject& corpse, float)
{
    const int32_t frames = Settings.MonsterFrameCounts[corpse.monster_set][DEATH_ANIMATION];
    return frames >= 1 ? assets.MonsterFrames[corpse.monster_set][DEATH_ANIMATION][frames - 1] : assets.BodyImage;
}

static const Image* TreePicture(const Assets& assets, const WorldObject& tree, float)
{
    return assets.TreeImages[tree.variant];
}

static const Image* LeavesPicture(const Assets& assets, const WorldObject& leaves, float)
{
    return assets.LeavesImages[leaves.variant];
}

static const Image* ExplosionPicture(const Assets& assets, const WorldObject& explosion, float)
{
    return assets.ExplosionFrames[(int32_t)explosion.anim_clock];
}

static const Image* MushroomPicture(const Assets& assets, const WorldObject&, float)
{
    return assets.MushroomImage;
}

static const Image* ThujaPicture(const Assets& assets, const WorldObject&, float)
{
    return assets.ThujaImage;
}

// The renderer's part of a kind: its size, times the base size of a thing
// 3 units tall, and its picture as the camera sees it.
struct KindLook {
    ObjectKind kind;
    float size;
    const Image* (*picture)(const Assets& assets, const WorldObject& object, float yaw);
};

static constexpr KindLook KIND_LOOKS[OBJECT_KINDS] = {
    {KindMonster, 1.0f, MonsterPicture},
    {KindBomb, 0.5f, BombPicture},
    {KindCorpse, 1.0f, CorpsePicture},
    {KindTree, 3.0f, TreePicture},
    {KindLeaves, 3.0f, LeavesPicture},
    {KindExplosion, 2.0f, ExplosionPicture},
    {KindLooseLeaves, 3.0f, LeavesPicture},
    {KindMushroom, 0.3f, MushroomPicture},
    {KindThuja, 3.0f, ThujaPicture},
};
static_assert(HasRowPerKind(KIND_LOOKS));

static constexpr bool EveryKindHasAPicture()
{
    for (const KindLook& look : KIND_LOOKS)
        if (look.picture == nullptr || !(look.size > 0.0f))
            return false;
    return true;
}
static_assert(EveryKindHasAPicture());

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
    return {(int32_t)(camera.half_w - size * 0.5f + xo), (int32_t)(camera.half_h - size - yo), (int32_t)size};
}

// The largest sprite of any kind, for the reach of the view.
static constexpr float LargestSize()
{
    float largest = 0.0f;
    for (const KindLook& look : KIND_LOOKS)
        largest = look.size > largest ? look.size : largest;
    return largest;
}

struct WorldBox {
    float min_x, min_y, max_x, max_y;
};

// Where a sprite that reaches the screen may stand. Project and SpriteShows
// let one in only at a depth between 0 and the view distance, with xo
// within W / 2 + size / 2 and a pixel lost to truncation: a lateral offset
// below depth * slope + offset. The box holds that trapezoid turned into
// the world, with room for the rounding of the single-precision transform
// and projection: a pixel more at the edges, a share and a unit more.
static WorldBox ViewedBox(const ObjectCamera& camera)
{
    constexpr double EDGE_PIXELS = 2.0;
    constexpr double ROUNDING_SHARE = 1.001;
    constexpr double ROUNDING_ROOM = 1.0;
    const double W = camera.W, reach = camera.farthest;
    const double xoPerLateral = ProjectionScale * SCREEN_WIDTHS_PER_UNIT;
    const double slope = (0.5 + EDGE_PIXELS / W) / xoPerLateral * ROUNDING_SHARE;
    const double offset = camera.H * LargestSize() / (2.0 * W * SCREEN_WIDTHS_PER_UNIT) * ROUNDING_SHARE + ROUNDING_ROOM;
    const double corners[4][2] = {{-offset, 0.0}, {offset, 0.0},
                                  {-(slope * reach + offset), reach}, {slope * reach + offset, reach}};
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    for (const auto& [lateral, depth] : corners) {
        // The transform's inverse: it turns by -yaw, this by yaw.
        const double dx = camera.c * lateral + camera.s * depth;
        const double dy = camera.c * depth - camera.s * lateral;
        minX = std::min(minX, dx), maxX = std::max(maxX, dx);
        minY = std::min(minY, dy), maxY = std::max(maxY, dy);
    }
    return {(float)(camera.eye.x + minX - ROUNDING_ROOM), (float)(camera.eye.y + minY - ROUNDING_ROOM),
            (float)(camera.eye.x + maxX + ROUNDING_ROOM), (float)(camera.eye.y + maxY + ROUNDING_ROOM)};
}

// A part writes only its own objects and its own stretch of shown_objects.
static_assert(OBJECTS_PER_PART % SLOTS_PER_WORD == 0);

// The object gets its view; a monster in the depth range walks on, seen or
// not. Returns whether its sprite reaches the screen.
static bool TransformObject(const ObjectCamera& camera, float dt, WorldObject& object, const Frame& frame)
{
    const float dx = object.position.x - camera.eye.x;
    const float dy = object.position.y - camera.eye.y;
    const float dz = object.position.z - camera.eye.z;
    const float lateral = camera.c * dx - camera.s * dy;
    const float depth = camera.c * dy + camera.s * dx;
    object.view = {lateral, depth, dz, 0.0f};
    if (!((double)depth > NEAREST_DEPTH && depth < camera.farthest) || !IsObjectKind(object.kind))
        return false;
    const float k = KIND_LOOKS[object.kind].size;
    if (object.kind == KindMonster)
        AdvanceWalk(object, dt);
    const Square square = Project(camera, object, k);
    return SpriteShows(square.left, square.top, square.size, square.size, frame);
}

static void TransformObjects(World& world, ObjectPass& pass, float dt, int32_t first, int32_t end, const Frame& frame)
{
    int32_t shown = 0;
    for (int32_t word = first / SLOTS_PER_WORD; word * SLOTS_PER_WORD < end; word++)
        for (uint64_t bits = pass.selected_slots[word]; bits != 0; bits &= bits - 1) {
            const int32_t i = word * SLOTS_PER_WORD + std::countr_zero(bits);
            if (TransformObject(pass.camera, dt, world.WorldObjects[i], frame))
                pass.shown_objects[first + shown++] = i;
        }
    pass.shown_count[first / OBJECTS_PER_PART] = shown;
}

static void ListSprites(const World& world, const Assets& assets, ObjectPass& pass, int32_t part, const Frame& frame)
{
    const ObjectCamera& camera = pass.camera;
    std::vector<ShownSprite>& sprites = pass.part_sprites[part];
    sprites.clear();
    const int32_t* shown = pass.shown_objects.data() + part * OBJECTS_PER_PART;
    for (int32_t n = 0; n < pass.shown_count[part]; n++) {
        const WorldObject& object = world.WorldObjects[shown[n]];
        const KindLook& look = KIND_LOOKS[object.kind];
        const Image* picture = look.picture(assets, object, camera.yaw);
        if (!picture)
            continue;
        const Square square = Project(camera, object, look.size);
        ShownSprite sprite;
        if (ClipSprite(picture, square.left, square.top, square.size, square.size, &sprite.blit, frame)) {
            sprite.depth = object.view.y;
            sprite.position = object.position;
            sprites.push_back(sprite);
        }
    }
}

// Each row is drawn by one thread, every sprite in array order, so each
// pixel sees the same sequence of writes. Sprites crowd at the horizon:
// the rows are cut by the pixels the sprites cover there, a row's look at
// every sprite counted as a pixel more. Every band looks at every sprite
// and sets up each one it shows anew, which cost more than a finer balance
// gained: two bands a thread, and one band on one thread.
constexpr int32_t BANDS_PER_THREAD = 2;

void CutIntoBands(const std::vector<int64_t>& rowWork, int32_t bands, std::vector<int32_t>& bandEnds)
{
    const int32_t rows = (int32_t)rowWork.size();
    int64_t total = 0;
    for (const int64_t work : rowWork)
        total += work;
    bandEnds.clear();
    int64_t done = 0;
    for (int32_t row = 0; row < rows; row++) {
        done += rowWork[row];
        const bool shareDone = total > 0 && done * bands >= total * (int64_t)(bandEnds.size() + 1);
        if (shareDone || row == rows - 1)
            bandEnds.push_back(row + 1);
    }
}

static void MeasureRowWork(ObjectPass& pass, int32_t parts, int32_t height)
{
    std::vector<int64_t>& work = pass.row_work;
    work.assign((size_t)height + 1, 0);
    int64_t sprites = 0;
    for (int32_t part = 0; part < parts; part++)
        for (const ShownSprite& sprite : pass.part_sprites[part]) {
            work[sprite.blit.y0] += sprite.blit.dw;
            work[sprite.blit.y0 + sprite.blit.dh] -= sprite.blit.dw;
            sprites++;
        }
    work.pop_back();
    int64_t covered = 0;
    for (int64_t& row : work) {
        covered += row;
        row = covered + sprites;
    }
}

static ObjectCamera FrameCamera(const World& world, const Frame& frame)
{
    ObjectCamera camera;
    camera.yaw = world.player.yaw;
    const SineCosine turn = RoundedSinCos(-camera.yaw);
    camera.s = turn.sin;
    camera.c = turn.cos;
    camera.eye = world.player.position;
    camera.farthest = (float)Settings.view_dist;
    camera.W = (float)frame.width;
    camera.H = (float)frame.height;
    camera.half_w = (float)(frame.width / 2);
    camera.half_h = (float)(frame.height / 2);
    return camera;
}

void ViewWorldObjects(World& world, ObjectPass& pass, float dt, const Frame& frame)
{
    pass.camera = FrameCamera(world, frame);
    const WorldBox box = ViewedBox(pass.camera);
    SelectObjectsNear(world, box.min_x, box.min_y, box.max_x, box.max_y, pass.selected_slots.data());
    ParallelFor(world.ObjectCount, OBJECTS_PER_PART, [&world, &pass, dt, &frame](int32_t first, int32_t end) {
        TransformObjects(world, pass, dt, first, end, frame);
    });
}

void RenderWorldObjects(const World& world, const Assets& assets, ObjectPass& pass, Frame& frame)
{
    const int32_t parts = (world.ObjectCount + OBJECTS_PER_PART - 1) / OBJECTS_PER_PART;
    ParallelFor(parts, 1, [&world, &assets, &pass, &frame](int32_t first, int32_t) {
        ListSprites(world, assets, pass, first, frame);
    });
    MeasureRowWork(pass, parts, frame.height);
    const int32_t threads = ThreadsForNextRun();
    CutIntoBands(pass.row_work, threads > 1 ? BANDS_PER_THREAD * threads : 1, pass.band_ends);
    const Vec4 forward = HeadingVector(pass.camera.yaw);
    ParallelFor((int32_t)pass.band_ends.size(), 1, [&forward, &pass, parts, &frame](int32_t band, int32_t) {
        const int32_t first = band > 0 ? pass.band_ends[band - 1] : 0, end = pass.band_ends[band];
        for (int32_t part = 0; part < parts; part++)
            for (const ShownSprite& sprite : pass.part_sprites[part])
                if (sprite.blit.y0 < end && sprite.blit.y0 + sprite.blit.dh > first)
                    BlitSpriteRows(sprite.blit, sprite.depth, sprite.position, forward, first, end, frame);
    });
}
