#include "game/detonate.h"

#include <cmath>
#include <vector>

#include "core/random.h"
#include "core/vector_math.h"
#include "game/falling.h"
#include "game/object_kinds.h"
#include "sound/sound.h"
#include "world/lights.h"
#include "world/terrain.h"

constexpr int CRATER_RADIUS = 4;
constexpr int CRATER_RADIUS_SQ = CRATER_RADIUS * CRATER_RADIUS;
constexpr int NORMALS_RADIUS = 5;  // one texel beyond the crater's slopes
constexpr float LIGHT_RADIUS_SQ = 225.0f;
constexpr float LIGHT_INTENSITY = 5.0f;
constexpr float LIGHT_LIFE = 1.0f;
constexpr float BLAST_RADIUS = 4.0f;
constexpr uint8_t KILL_BLOOD_RED = 235;
constexpr float KILL_THROW = 0.1f;
constexpr float BLAST_LIFT = 0.01f;
constexpr int TAUNT_CHANCE = 10;

static uint8_t CraterShade(RandomState& random, int base)
{
    return (uint8_t)(base + Rand(random) % 22);
}

// The bowl reaches 1.5 below the bomb at its centre; the ground is only lowered.
static void DigCraterTexel(World& world, Vec4 bomb, int i, int j)
{
    double depth = 0.75 * std::sqrt((double)(CRATER_RADIUS_SQ - i * i - j * j));
    float floor = (float)((double)bomb.z - depth + 1.5);
    if (floor < 0.0f)
        floor = 0.0f;
    const int tx = (int)(bomb.x + (float)i), ty = (int)(bomb.y + (float)j);
    Texel& texel = world.TerrainMap[TexelIndex(tx, ty)];
    float height = (float)texel.height * 0.25f;
    if (height >= floor)
        height = floor;
    texel.height = (uint8_t)(int)(height * 4.0f);
    RefreshHeightQuads(world, tx, ty);
    int base = 64 + Rand(world.random) % 32;
    texel.red = CraterShade(world.random, base);
    texel.green = CraterShade(world.random, base);
    texel.blue = CraterShade(world.random, base);
}

static void DigCrater(World& world, Vec4 bomb)
{
    for (int i = -CRATER_RADIUS; i <= CRATER_RADIUS; i++)
        for (int j = -CRATER_RADIUS; j <= CRATER_RADIUS; j++)
            if (i * i + j * j <= CRATER_RADIUS_SQ)
                DigCraterTexel(world, bomb, i, j);
}

static void RecomputeCraterNormals(World& world, Vec4 bomb)
{
    for (int a = -NORMALS_RADIUS; a <= NORMALS_RADIUS; a++)
        for (int c = -NORMALS_RADIUS; c <= NORMALS_RADIUS; c++)
            ComputeTexelNormal(world, (int)(bomb.x + (float)a) & TERRAIN_MASK, (int)(bomb.y + (float)c) & TERRAIN_MASK);
}

// A monster is lifted gently and dies; an old corpse is thrown ten times harder.
bool BlastHitsBody(World& world, GameAudio& audio, int32_t index, Vec4 bomb, float dist)
{
    WorldObject* body = &world.WorldObjects[index];
    for (int a = 0; a <= 1; a++)
        for (int c = 0; c <= 1; c++)
            PaintBlood(world, body->position.x + (float)a, body->position.y + (float)c, KILL_BLOOD_RED);
    Vec4 away = {body->position.x - bomb.x, body->position.y - bomb.y, body->position.z - bomb.z, 0.0f};
    float length = dist + NORMALIZE_EPSILON;
    Vec4 e = {away.x / length, away.y / length, away.z / length, 0.0f};
    body->velocity = {e.x, e.y, 1.0f, 0.0f};
    body->position.z += BLAST_LIFT;
    if (body->kind != KindMonster)
        return true;
    world.player.frags += 1;
    body->velocity = {KILL_THROW * e.x, KILL_THROW * e.y, KILL_THROW, 0.0f};
    SetObjectKind(world, index, KindCorpse);
    if (Rand(world.random) % TAUNT_CHANCE == 0)
        PlaySoundAt(audio, audio.taunts[Rand(world.random) % TAUNT_SOUNDS], world.player.position);
    return true;
}

static void LoosenLeaves(World& world, int32_t treeId)
{
    for (int32_t m = 0; m < world.ObjectCount; m++) {
        WorldObject* leaves = &world.WorldObjects[m];
        if (leaves->kind == KindLeaves && leaves->parent_tree == treeId) {
            SetObjectKind(world, m, KindLooseLeaves);
            leaves->velocity = {0.0f, 0.0f, 0.0f, 0.0f};
        }
    }
}

// The tree's removal moves the last object into its slot.
bool BlastFellsTree(World& world, GameAudio&, int32_t index, Vec4, float)
{
    const int32_t treeId = world.WorldObjects[index].tree_id;
    RemoveWorldObject(world, index);
    LoosenLeaves(world, treeId);
    return false;
}

// Whether the ground under p may have sunk, on the wrapping map: the
// crater's texels lie within a texel of its radius from the bomb, and p
// stands on texels up to two beyond it. This reaches beyond the blast too.
constexpr float CRATER_REACH = CRATER_RADIUS + 3.0f;

static bool OverCrater(Vec4 p, Vec4 bomb)
{
    return std::fabs(std::remainder(p.x - bomb.x, (float)TERRAIN_SIZE)) <= CRATER_REACH &&
           std::fabs(std::remainder(p.y - bomb.y, (float)TERRAIN_SIZE)) <= CRATER_REACH;
}

// What lay still where the crater sank the ground or the blast struck is
// stepped again, and falls if it now hangs in the air.
static void WakeOverCrater(World& world, int32_t index, Vec4 bomb)
{
    const WorldObject& o = world.WorldObjects[index];
    if (KindSteps(o.kind) && OverCrater(o.position, bomb))
        SetObjectStepping(world, index, true);
}

// False when the slot now holds another object, to be looked at too.
static bool BlastObject(World& world, GameAudio& audio, int32_t k, Vec4 bomb)
{
    const WorldObject* o = &world.WorldObjects[k];
    Vec4 away = {o->position.x - bomb.x, o->position.y - bomb.y, o->position.z - bomb.z, 0.0f};
    float dist = Length3(away);
    const auto reaction = IsObjectKind(o->kind) ? KIND_RULES[o->kind].blast : nullptr;
    if (dist > BLAST_RADIUS || reaction == nullptr || reaction(world, audio, k, bomb, dist)) {
        WakeOverCrater(world, k, bomb);
        return true;
    }
    return false;
}

// The player is never hurt. Only the objects that may be over the crater or
// within the blast are looked at, in slot order as a walk over every slot
// would go; the rest would be left as they are.
static void Blast(World& world, GameAudio& audio, Vec4 bomb)
{
    static_assert(CRATER_REACH >= BLAST_RADIUS);
    std::vector<uint64_t> nearBlast(SLOT_WORDS);
    SelectObjectsAround(world, bomb, CRATER_REACH, nearBlast.data());
    // The count is read anew each time: a reaction may remove objects.
    for (int32_t k = NextSlotIn(world, nearBlast.data(), 0); k < world.ObjectCount;)
        if (BlastObject(world, audio, k, bomb))
            k = NextSlotIn(world, nearBlast.data(), k + 1);
}

void Detonate(World& world, GameAudio& audio, WorldObject* bomb)
{
    Vec4 at = bomb->position;
    DigCrater(world, at);
    RecomputeCraterNormals(world, at);
    AddLight(world.lights, at, LIGHT_RADIUS_SQ, LIGHT_INTENSITY, LIGHT_LIFE);
    PlaySoundAt(audio, audio.boom, at);
    // Both kinds step, so the slot's place in the index stays.
    bomb->kind = KindExplosion;
    bomb->anim_clock = 0.0f;
    Blast(world, audio, at);
}
