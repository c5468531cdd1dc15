// Kept only as a check: the fast, threaded object pass must equal this plain one.

#include "render/world_reference.h"

#include <cmath>

#include "core/rounded_trig.h"
#include "core/settings.h"
#include "frame/frame.h"
#include "render/sprite_reference.h"
#include "world/assets.h"
#include "world/world.h"
#include "world/world_objects.h"

namespace {

// Moves the animation clock on before taking the frame from it, so a call changes the monster and
// belongs only where the monster is in view. The frame count of the viewed direction must not be
// zero, because the clock is taken modulo it.
const Image* MonsterPicture(const World& world, const Assets& assets, WorldObject& monster, float dt)
{
    monster.anim_clock = monster.anim_clock + dt * 0.18f;
    float a = world.player.yaw - monster.heading - 3.1415927f;
    if (a < 0.0f)
        a += 6.2831855f;
    if (a > 6.2831855f)
        a -= 6.2831855f;
    // Rounds the turn to the nearest of eight directions. A turn of 3.14 gives 4.5, cut to 4; a
    // turn of 6.2 gives 8.39, cut to 8, which the mask wraps to 0.
    const int32_t direction = (int32_t)(a * 0.15915494f * 8.0f + 0.5f) & 7;
    const int32_t frame = (int32_t)monster.anim_clock % Settings.MonsterFrameCounts[monster.monster_set][direction];
    return assets.MonsterFrames[monster.monster_set][direction][frame];
}

// The picture and size factor of the kind table; no picture for a kind
// that is not drawn.
const Image* PictureOf(const World& world, const Assets& assets, WorldObject& object, float dt, float* k)
{
    // Read whatever the kind is, so monster_set must be a valid index even in objects that are not
    // monsters.
    const int32_t deathFrames = Settings.MonsterFrameCounts[object.monster_set][8];
    switch (object.kind) {
    case KindMonster: *k = 1.0f; return MonsterPicture(world, assets, object, dt);
    case KindBomb: *k = 0.5f; return assets.BombImage;
    // A corpse rests on its last death frame: with six frames, index 5. A set with none falls back
    // to the body image.
    case KindCorpse: *k = 1.0f; return deathFrames >= 1 ? assets.MonsterFrames[object.monster_set][8][deathFrames - 1] : assets.BodyImage;
    case KindTree: *k = 3.0f; return assets.TreeImages[object.variant];
    case KindLeaves: *k = 3.0f; return assets.LeavesImages[object.variant];
    case KindExplosion: *k = 2.0f; return assets.ExplosionFrames[(int32_t)object.anim_clock];
    case KindLooseLeaves: *k = 3.0f; return assets.LeavesImages[object.variant];
    case KindMushroom: *k = 0.3f; return assets.MushroomImage;
    case KindThuja: *k = 3.0f; return assets.ThujaImage;
    }
    return nullptr;
}

}  // namespace

std::vector<int32_t> ReferenceRenderWorldObjects(const World& world, const Assets& assets, float dt, Frame& frame)
{
    std::vector<int32_t> reached;
    const float s = RoundedSin(-world.player.yaw);
    const float c = RoundedCos(-world.player.yaw);
    const Vec4 eye = world.player.position;
    const float fx = -RoundedSin(world.player.yaw), fy = RoundedCos(world.player.yaw);
    const float length = std::sqrt(fx * fx + fy * fy + 0.0f * 0.0f) + 1e-7f;
    const Vec4 forward = {fx / length, fy / length, 0.0f / length, 0.0f};
    const float W = (float)frame.width, H = (float)frame.height;
    for (int32_t i = 0; i < world.ObjectCount; i++) {
        WorldObject& object = world.WorldObjects[i];
        const float dx = object.position.x - eye.x;
        const float dy = object.position.y - eye.y;
        const float dz = object.position.z - eye.z;
        const float lateral = c * dx - s * dy;
        const float depth = c * dy + s * dx;
        // Stored before the range test, so objects out of sight get a view too.
        object.view = {lateral, depth, dz, 0.0f};
        // Comes before PictureOf because that call advances a monster's clock. Written as a
        // negation, the test also skips a depth that is NaN.
        if (!((double)depth > 0.1 && depth < (float)Settings.view_dist))
            continue;
        float k = 0.0f;
        const Image* picture = PictureOf(world, assets, object, dt, &k);
        if (!picture)
            continue;
        const float r = 1.0f / depth;
        const float S = H * 3.0f * r;
        const float xo = W * lateral * 3.0f * r * 0.25f;
        const float yo = dz * H * 3.0f * r * 0.33333334f;
        const float size = S * k;
        const int32_t left = (int32_t)((float)(frame.width / 2) - size * 0.5f + xo);
        // The kind's factor enters through size alone, so a smaller picture keeps its bottom
        // centre: the lower edge stays at half the height minus yo.
        const int32_t top = (int32_t)((float)(frame.height / 2) - size - yo);
        if (ReferenceDrawSprite(picture, left, top, (int32_t)size, (int32_t)size, depth, object.position, forward, frame))
            reached.push_back(i);
    }
    return reached;
}
