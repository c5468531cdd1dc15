#include "game/monsters.h"

#include "core/frame_clock.h"
#include "core/game_state.h"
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
constexpr float BITE_FLASH = 4.0f;
// Any larger divisor of a draw of 0..32767 acts the same, and it keeps the
// conversion defined whatever dt is.
constexpr double GROWL_DIVISOR_LIMIT = RAND_LIMIT + 1.0;

// One in trunc(200 dt + 1) per frame: at short frames a monster growls
// more often per second.
static void MaybeGrowl(GameAudio& audio, const WorldObject* monster)
{
    int r = Rand();
    double divisor = (double)dt * 200.0 + 1.0;
    int k = divisor > GROWL_DIVISOR_LIMIT ? (int)GROWL_DIVISOR_LIMIT : (int)divisor;
    if (r % k == 0)
        PlaySoundAt(audio, audio.growls[Rand() % GROWL_SOUNDS], monster->position);
}

static float Jitter(float scale)
{
    return (float)(Rand() % 3 - 1) * scale * dt;
}

static bool IsWet(Vec4 point)
{
    return TerrainHeightAt(point.x, point.y) < Settings.waterlevel;
}

// Random small moves from where the monster stands, the last one taken wet or dry.
static Vec4 Wander(const WorldObject* monster)
{
    for (int attempt = 1;; attempt++) {
        Vec4 candidate = monster->position;
        candidate.x += Jitter(WANDER_JITTER);
        candidate.y += Jitter(WANDER_JITTER);
        if (attempt == WANDER_TRIES || !IsWet(candidate))
            return candidate;
    }
}

static Vec4 ChooseMove(WorldObject* monster, Vec4 direction)
{
    const Vec4& p = monster->position;
    float step = MONSTER_SPEED * dt;
    Vec4 candidate = {p.x + direction.x * step, p.y + direction.y * step, p.z + direction.z * step, 0.0f};
    candidate.x += Jitter(SMALL_JITTER);
    candidate.y += Jitter(SMALL_JITTER);
    if (!IsWet(candidate) && !(monster->wander_timer > 0.0f))
        return candidate;
    // Only a timer run down to exactly 0 reloads; below 0 it stays put.
    if (monster->wander_timer == 0.0f)
        monster->wander_timer = WANDER_RELOAD;
    else if (monster->wander_timer > 0.0f)
        monster->wander_timer -= dt;
    return Wander(monster);
}

static void Bite(GameAudio& audio)
{
    Game.player.hp -= Rand() % 5;
    Game.damage_flash = BITE_FLASH;
    PlaySoundAt(audio, audio.hit, Game.player.position);
}

// A coordinate in (2047, 2048) ends in (-1, 0), which texel lookups truncate to 0.
static void WrapMonster(Vec4* p)
{
    while (p->x < 0.0f)
        p->x += TERRAIN_SIZE;
    while (p->y < 0.0f)
        p->y += TERRAIN_SIZE;
    while (p->x > TERRAIN_MASK)
        p->x -= TERRAIN_SIZE;
    while (p->y > TERRAIN_MASK)
        p->y -= TERRAIN_SIZE;
}

bool UpdateMonster(GameAudio& audio, WorldObject* monster, Vec4 target)
{
    Vec4& p = monster->position;
    Vec4 toTarget = {target.x - p.x, target.y - p.y, target.z - p.z, 0.0f};
    float dist = Length3(toTarget);
    bool near = dist < (float)Settings.view_dist;
    if (near)
        MaybeGrowl(audio, monster);
    bool hunting = dist < Settings.L_Monster_View_Dist;
    Vec4 direction = hunting ? Normalized3(toTarget) : HeadingVector(monster->heading);
    Vec4 move = ChooseMove(monster, direction);
    p.x = move.x;
    p.y = move.y;
    p.w = move.w;
    p.z = TerrainHeightAt(p.x, p.y);
    monster->heading = RoundedAtan2(direction.y, direction.x) - HALF_PI;
    if (dist <= BITE_REACH && monster->attack_cooldown <= 0.0f) {
        Bite(audio);
        monster->attack_cooldown = BITE_COOLDOWN;
    }
    if (monster->attack_cooldown > 0.0f)
        monster->attack_cooldown -= dt;
    WrapMonster(&p);
    return near;
}
