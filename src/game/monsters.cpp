/*
 * Steps one monster: it measures the way to the target, picks a direction, tries a move, sets the
 * monster on the ground, turns it and lets it bite. The distance is taken once, before the move,
 * and decides growling, hunting and biting alike. The random choices draw from the world's random
 * state, so changing the order or number of draws changes what follows.
 */
#include "game/monsters.h"

#include "core/random.h"
#include "core/rounded_trig.h"
#include "core/settings.h"
#include "core/vector_math.h"
#include "sound/sound.h"
#include "world/terrain.h"

constexpr float MONSTER_SPEED = 0.3f;
constexpr float SMALL_JITTER = 0.01f;
constexpr float WANDER_JITTER = 0.2f;
constexpr int WANDER_TRIES = 11;
constexpr float WANDER_RELOAD = 50.0f;
constexpr float BITE_REACH = 4.0f;
constexpr float BITE_COOLDOWN = 10.0f;
// Any larger divisor of a draw of 0..32767 acts the same, and it keeps the
// conversion defined whatever dt is.
constexpr double GROWL_DIVISOR_LIMIT = RAND_LIMIT + 1.0;

// One in trunc(200 dt + 1) per frame: at short frames a monster growls
// more often per second.
static void MaybeGrowl(World& world, GameAudio& audio, const WorldObject* monster, float dt)
{
    int r = Rand(world.random);
    // A dt of 0.1 gives 21, so about one call in 21 growls. The added 1 keeps the divisor from
    // being 0 when dt is 0.
    double divisor = (double)dt * 200.0 + 1.0;
    int k = divisor > GROWL_DIVISOR_LIMIT ? (int)GROWL_DIVISOR_LIMIT : (int)divisor;
    if (r % k == 0)
        PlaySoundAt(audio, audio.growls[Rand(world.random) % GROWL_SOUNDS], monster->position);
}

static float Jitter(RandomState& random, float scale, float dt)
{
    // The draw gives -1, 0 or 1, so at scale 0.2 and dt 1 the result is -0.2, 0 or 0.2.
    return (float)(Rand(random) % 3 - 1) * scale * dt;
}

static bool IsWet(const World& world, Vec4 point)
{
    return TerrainHeightAt(world, point.x, point.y) < Settings.waterlevel;
}

// Random small moves from where the monster stands, the last one taken wet or dry.
static Vec4 Wander(World& world, const WorldObject* monster, float dt)
{
    for (int attempt = 1;; attempt++) {
        Vec4 candidate = monster->position;
        candidate.x += Jitter(world.random, WANDER_JITTER, dt);
        candidate.y += Jitter(world.random, WANDER_JITTER, dt);
        if (attempt == WANDER_TRIES || !IsWet(world, candidate))
            return candidate;
    }
}

static Vec4 ChooseMove(World& world, WorldObject* monster, Vec4 direction, float dt)
{
    const Vec4& p = monster->position;
    float step = MONSTER_SPEED * dt;
    Vec4 candidate = {p.x + direction.x * step, p.y + direction.y * step, p.z + direction.z * step, 0.0f};
    candidate.x += Jitter(world.random, SMALL_JITTER, dt);
    candidate.y += Jitter(world.random, SMALL_JITTER, dt);
    // A running timer forces wandering even on dry ground. At dt 1 a load of 50 makes 51 wandering
    // steps: the one that loads it and the 50 that count it down.
    if (!IsWet(world, candidate) && !(monster->wander_timer > 0.0f))
        return candidate;
    // Only a timer run down to exactly 0 reloads; below 0 it stays put.
    if (monster->wander_timer == 0.0f)
        monster->wander_timer = WANDER_RELOAD;
    else if (monster->wander_timer > 0.0f)
        monster->wander_timer -= dt;
    return Wander(world, monster, dt);
}

static void Bite(World& world, GameAudio& audio)
{
    // Takes 0 to 4 points, so a bite may cost nothing and still sound.
    world.player.hp -= Rand(world.random) % 5;
    PlaySoundAt(audio, audio.hit, world.player.position);
}

// A coordinate in (2047, 2048) ends in (-1, 0), which texel lookups truncate to 0.
static void WrapMonster(Vec4* p)
{
    while (p->x < 0.0f)
        p->x += TERRAIN_SIZE;
    while (p->y < 0.0f)
        p->y += TERRAIN_SIZE;
    // Must follow the loops above and stay apart from them: -0.5 goes up to 2047.5 and back down
    // to -0.5, so a joint loop would never end.
    while (p->x > TERRAIN_MASK)
        p->x -= TERRAIN_SIZE;
    while (p->y > TERRAIN_MASK)
        p->y -= TERRAIN_SIZE;
}

void UpdateMonster(World& world, WorldObject* monster, UpdatePass& pass)
{
    const Vec4 target = pass.target;
    const float dt = pass.dt;
    Vec4& p = monster->position;
    Vec4 toTarget = {target.x - p.x, target.y - p.y, target.z - p.z, 0.0f};
    float dist = Length3(toTarget);
    const bool near = dist < (float)Settings.view_dist;
    if (near) {
        pass.near = true;
        MaybeGrowl(world, pass.audio, monster, dt);
    }
    bool hunting = dist < Settings.L_Monster_View_Dist;
    Vec4 direction = hunting ? Normalized3(toTarget) : HeadingVector(monster->heading);
    Vec4 move = ChooseMove(world, monster, direction, dt);
    p.x = move.x;
    p.y = move.y;
    p.w = move.w;
    // The move's own z is dropped, as the monster walks on the ground.
    p.z = TerrainHeightAt(world, p.x, p.y);
    // The arctangent counts from +x but a heading of 0 looks along +y, hence the quarter turn:
    // direction (0, 1) gives heading 0.
    monster->heading = RoundedAtan2(direction.y, direction.x) - HALF_PI;
    if (dist <= BITE_REACH && monster->attack_cooldown <= 0.0f) {
        Bite(world, pass.audio);
        pass.bitten = true;
        monster->attack_cooldown = BITE_COOLDOWN;
    }
    if (monster->attack_cooldown > 0.0f)
        monster->attack_cooldown -= dt;
    WrapMonster(&p);
}
