/*
 * Checks the object renderer in two ways: small scenes with hand-computed results, and large
 * worlds compared byte for byte with the plain reference. Each drawing goes through the same calls
 * in order: point the world at an object array, index it, view it into an ObjectPass, then render
 * from that pass. The small scenes read the outcome back from the screen's depth and colour
 * buffers and from the objects' view and clock. The large ones run both renderers on equal copies
 * of objects and buffers. Settings is global, so each fixture sets the values it depends on before
 * a test starts.
 */
#include "render/world_renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/frame_clock.h"
#include "core/random.h"
#include "core/settings.h"
#include "platform/thread_pool.h"
#include "render/picture_fixture.h"
#include "render/terrain_fixture.h"
#include "render/world_reference.h"
#include "world/population.h"
#include "world/terrain.h"
#include "world/world.h"
#include "world/world_objects.h"

namespace {

constexpr float PI_F = 3.1415927f;
// At the origin, so that an object's depth is exactly the offset given.
constexpr Vec4 EYE = {0.0f, 0.0f, 20.0f, 0.0f};

// The drawn square of one depth: its corners, or nothing.
struct Square {
    // The value -1 marks a side not found yet, so a default Square means nothing was drawn and
    // tests compare against Square{}.
    int32_t left = -1, top = -1, right = -1, bottom = -1;
    bool operator==(const Square&) const = default;
};
// GoogleTest finds this through argument-dependent lookup and prints the corners in a failure
// message instead of raw bytes.
void PrintTo(const Square& s, std::ostream* os)
{
    *os << s.left << "," << s.top << " .. " << s.right << "," << s.bottom;
}

// Recognises an object by exact equality with its depth, so the caller must pass the very float
// the renderer computed. Two objects at one depth merge into one box, and holes inside the box go
// unnoticed.
Square DrawnAt(const TestScreen& screen, float depth)
{
    Square s;
    for (int32_t row = 0; row < screen.height; row++)
        for (int32_t column = 0; column < screen.width; column++)
            if (screen.depth[screen.At(column, row)] == depth) {
                if (s.left < 0 || column < s.left)
                    s.left = column;
                // Rows are scanned downwards, so the first match is the top and the latest match
                // is the bottom. Columns need the comparisons, as a later row may reach further to
                // either side.
                if (s.top < 0)
                    s.top = row;
                s.right = std::max(s.right, column);
                s.bottom = row;
            }
    return s;
}

class WorldRendering : public testing::Test {
protected:
    TestScreen screen{160, 70};
    TestCatalogue catalogue;
    std::vector<WorldObject> objects;
    World world;
    ObjectPass pass;
    float dt = 0.0f;

    void SetUp() override
    {
        // Restores the global values that single tests change, such as a frame count of 0 or 3, so
        // no test depends on which one ran before it.
        Settings.view_dist = 100;
        for (auto& set : Settings.MonsterFrameCounts)
            for (int32_t& count : set)
                count = 8;
        world.player.position = EYE;
        world.player.yaw = 0.0f;
        // Add returns references into this vector, and tests keep using them after further calls.
        // Up to 16 objects no reallocation happens; a test that adds more must not hold on to
        // earlier references.
        objects.reserve(16);
    }

    // Looking along +y with yaw 0: lateral is dx, depth dy, height dz.
    WorldObject& Add(ObjectKind kind, float lateral, float depth, float dz)
    {
        WorldObject object{};
        object.kind = kind;
        // The fourth component of 0.25 is a recognisable value: a later test looks for it in the
        // position buffer to see that the whole vector was copied.
        object.position = {EYE.x + lateral, EYE.y + depth, EYE.z + dz, 0.25f};
        // Nines stand for a view not yet written. StillObjectsOutOfSightKeepTheirView depends on
        // finding them unchanged.
        object.view = {9.0f, 9.0f, 9.0f, 9.0f};
        objects.push_back(object);
        return objects.back();
    }
    void Render() { Render(screen); }
    void Render(TestScreen& target)
    {
        // Set anew on each call because tests clear and refill the vector between renderings.
        // Indexing must follow, since it has to see the current objects before they are viewed.
        world.WorldObjects = objects.data();
        world.ObjectCount = (int32_t)objects.size();
        IndexWorldObjects(world);
        ViewWorldObjects(world, pass, dt, target.frame);
        RenderWorldObjects(world, catalogue.assets, pass, target.frame);
    }
    // The middle column, but five rows above the middle row: an object with dz 0 has its lower
    // edge at row 35 and extends upwards from there.
    int32_t CodeAtCentre() const { return CodeOf(screen.scene[screen.At(80, 30)]); }
};

TEST_F(WorldRendering, TreeAndMushroomAtDepthThirtyOnAWideScreen)
{
    // 3 x 70 x 3 / 30 = 21 pixels square; xo = 0.75 x 160 x 4 / 30 = 16,
    // yo = 70 x -3.5 / 30, so the bottom edge lands on row 35 + 8.17.
    Add(KindTree, 4.0f, 30.0f, -3.5f).variant = 1;
    Render();
    // The left edge is 80 - 10.5 + 16 = 85.5, cut to 85, and 21 columns end at 105. The top is 35
    // - 21 + 8.17 = 22.17, cut to 22, and 21 rows end at 42.
    EXPECT_EQ(DrawnAt(screen, 30.0f), (Square{85, 22, 105, 42}));
    EXPECT_EQ(CodeOf(screen.scene[screen.At(95, 30)]), CodeTree1);

    // A separate screen, because both objects have depth 30 and the tree's pixels would otherwise
    // count as the mushroom's.
    TestScreen second(160, 70);
    objects.clear();
    Add(KindMushroom, 4.0f, 30.0f, -3.5f);
    Render(second);
    // trunc(7 x 0.3) = 2, the same bottom-centre point.
    EXPECT_EQ(DrawnAt(second, 30.0f), (Square{94, 41, 95, 42}));
}

struct DepthCase {
    float depth;
    bool drawn;
};
void PrintTo(const DepthCase& c, std::ostream* os) { *os << "depth " << c.depth; }

class WorldDepthRange : public WorldRendering, public testing::WithParamInterface<DepthCase> {};

TEST_P(WorldDepthRange, OnlyObjectsBetweenATenthAndTheViewDistanceAreDrawn)
{
    const DepthCase c = GetParam();
    Add(KindMonster, 0.0f, c.depth, -1.0f).anim_clock = 2.5f;
    dt = 1.0f;
    Render();
    // The view is expected for the rejected depths as well: a monster is transformed wherever it
    // stands, and only drawing and animation depend on the range.
    EXPECT_EQ(objects[0].view.x, 0.0f);
    EXPECT_EQ(objects[0].view.y, c.depth);
    EXPECT_EQ(objects[0].view.z, -1.0f);
    EXPECT_EQ(DrawnAt(screen, c.depth) != Square{}, c.drawn);
    // The clock shows whether the picture was chosen at all: one step of 0.18 for a monster in
    // range, none for one outside it.
    EXPECT_EQ(objects[0].anim_clock, c.drawn ? 2.5f + 0.18f : 2.5f);
}

// 0.1f is a little more than a tenth, so the double comparison lets it in.
INSTANTIATE_TEST_SUITE_P(Depths, WorldDepthRange,
                         testing::Values(DepthCase{-0.5f, false}, DepthCase{-50.0f, false}, DepthCase{0.0f, false},
                                         DepthCase{std::nextafter(0.1f, 0.0f), false}, DepthCase{0.1f, true},
                                         DepthCase{2.0f, true}, DepthCase{std::nextafter(100.0f, 0.0f), true},
                                         DepthCase{100.0f, false}, DepthCase{150.0f, false}));

TEST_F(WorldRendering, ViewTurnsWithTheYaw)
{
    // Looking along -x, +y is to the right.
    world.player.yaw = PI_F / 2.0f;
    WorldObject& object = Add(KindThuja, 0.0f, 0.0f, 1.5f);
    object.position.x = EYE.x - 10.0f;
    object.position.y = EYE.y + 2.0f;
    Render();
    // With a quarter turn the lateral offset is dy, here 2, and the depth is -dx, here 10. The
    // tolerance allows for a float quarter turn not being exact.
    EXPECT_NEAR(objects[0].view.x, 2.0f, 1e-5f);
    EXPECT_NEAR(objects[0].view.y, 10.0f, 1e-5f);
    EXPECT_EQ(objects[0].view.z, 1.5f);
    // Searches with the stored depth rather than 10, since DrawnAt needs the exact float and the
    // turned view may differ from 10 in its last bits.
    EXPECT_NE(DrawnAt(screen, objects[0].view.y), Square{});
}

struct DirectionCase {
    float yaw, heading;
    int32_t direction;
};
void PrintTo(const DirectionCase& c, std::ostream* os) { *os << "yaw " << c.yaw << " heading " << c.heading; }

class MonsterDirection : public WorldRendering, public testing::WithParamInterface<DirectionCase> {};

TEST_P(MonsterDirection, PicksTheAnimationTheCameraSees)
{
    const DirectionCase c = GetParam();
    // Checks the direction function by itself first, so a failure here can be told apart from one
    // in choosing or drawing the picture.
    EXPECT_EQ(ViewedDirection(c.yaw, c.heading), c.direction);
    world.player.yaw = c.yaw;
    // Straight ahead of the eye, whatever the yaw.
    WorldObject& monster = Add(KindMonster, 0.0f, 0.0f, 0.0f);
    // The forward direction at a given yaw is (-sin, cos), so five units along it put the monster
    // in the middle column for each case.
    monster.position.x = EYE.x - std::sin(c.yaw) * 5.0f;
    monster.position.y = EYE.y + std::cos(c.yaw) * 5.0f;
    monster.heading = c.heading;
    monster.monster_set = 3;
    monster.anim_clock = 2.0f;
    Render();
    // At depth 5 the sprite is 42 rows high and ends at row 34, so row 25 lies well inside it.
    // With dt 0 the clock stays at 2, which selects frame 2.
    EXPECT_EQ(CodeOf(screen.scene[screen.At(80, 25)]), MonsterCode(3, c.direction, 2));
}

// For heading 7 at yaw 0 the reference computes -10.14, adds one turn to get -3.86, and scales and
// rounds that to -4, whose low three bits are 4. A single added turn is thus enough even when the
// result stays negative.
INSTANTIATE_TEST_SUITE_P(
    Turns, MonsterDirection,
    testing::Values(DirectionCase{1.0f + PI_F, 1.0f, 0},       // faces the camera
                    DirectionCase{1.0f, 1.0f, 4},              // shows its back
                    DirectionCase{0.0f, 0.0f, 4},              // the wrap from -pi
                    DirectionCase{2.0f + PI_F / 2.0f, 2.0f, 6},  // a quarter turn
                    DirectionCase{2.0f - PI_F / 2.0f, 2.0f, 2},
                    DirectionCase{0.0f, 7.0f, 4},       // a negative turn keeps its low bits
                    DirectionCase{1.0f + PI_F - 0.1f, 1.0f, 0}));  // just short of a full turn rounds up

TEST_F(WorldRendering, MonsterAnimatesOnlyInViewAndResumesWhereItStopped)
{
    // Three frames make the clock run past the end in a single step: 2.9 + 0.18 = 3.08, frame 3,
    // which wraps to 0.
    Settings.MonsterFrameCounts[2][4] = 3;
    WorldObject& monster = Add(KindMonster, 0.0f, 6.0f, -1.0f);
    monster.monster_set = 2;
    monster.heading = 0.0f;  // its back to the camera: animation 4
    monster.anim_clock = 2.9f;
    dt = 1.0f;
    Render();
    EXPECT_FLOAT_EQ(objects[0].anim_clock, 3.08f);
    EXPECT_EQ(CodeAtCentre(), MonsterCode(2, 4, 0));  // frame 3 mod 3

    world.player.yaw = PI_F;  // the monster is behind the eye now
    // Two renderings out of view must leave the clock at 3.08, while the negative depth below
    // shows that the monster was still transformed.
    Render();
    Render();
    EXPECT_FLOAT_EQ(objects[0].anim_clock, 3.08f);
    EXPECT_LT(objects[0].view.y, 0.0f);

    world.player.yaw = 0.0f;
    Render();
    // Goes on by one step from the stored 3.08, with nothing added for the two frames spent out of
    // view.
    EXPECT_FLOAT_EQ(objects[0].anim_clock, 3.26f);
}

TEST_F(WorldRendering, KindsDrawTheirOwnPictures)
{
    Settings.MonsterFrameCounts[5][8] = 6;
    // Zero is allowed for the death animation, index 8: the corpse then shows the body image
    // instead of a frame.
    Settings.MonsterFrameCounts[6][8] = 0;
    struct Case {
        ObjectKind kind;
        int32_t set, variant;
        float clock;
        int32_t code;
    };
    const Case cases[] = {
        {KindBomb, 0, 0, 0.0f, CodeBomb},
        {KindCorpse, 5, 0, 0.0f, MonsterCode(5, 8, 5)},  // the last death frame
        {KindCorpse, 6, 0, 0.0f, CodeBody},             // a set without death frames
        {KindTree, 0, 0, 0.0f, CodeTree0},
        {KindLeaves, 0, 1, 0.0f, CodeLeaves1},
        {KindLooseLeaves, 0, 0, 0.0f, CodeLeaves0},
        {KindExplosion, 0, 0, 7.9f, CodeExplosion0 + 7},
        {KindMushroom, 0, 0, 0.0f, CodeMushroom},
        {KindThuja, 0, 0, 0.0f, CodeThuja},
    };
    for (const Case& c : cases) {
        // A new screen for each case, as all of them use depth 8 and pixels left by a larger
        // picture could hide a smaller one that was not drawn.
        TestScreen fresh(160, 70);
        objects.clear();
        WorldObject& object = Add(c.kind, 0.0f, 8.0f, 0.0f);
        object.monster_set = c.set;
        object.variant = c.variant;
        object.anim_clock = c.clock;
        Render(fresh);
        // The sample point must lie in the smallest sprite as well: the mushroom is 26.25 x 0.3 =
        // 7.9 high, cut to 7 rows, from 27 to 33.
        EXPECT_EQ(CodeOf(fresh.scene[fresh.At(80, 30)]), c.code) << c.kind;
        EXPECT_EQ(objects[0].anim_clock, c.clock);
    }
}

TEST_F(WorldRendering, SizeFollowsTheKind)
{
    // Base size 3 x 70 / 10 = 21 at depth 10.
    const std::pair<ObjectKind, int32_t> sizes[] = {{KindMonster, 21}, {KindBomb, 10}, {KindCorpse, 21},
                                                    {KindTree, 63},    {KindExplosion, 42}, {KindMushroom, 6}};
    // The factor is applied before the cut to whole pixels: the bomb's 10.5 becomes 10 and the
    // mushroom's 6.3 becomes 6.
    for (const auto& [kind, size] : sizes) {
        TestScreen fresh(160, 70);
        objects.clear();
        // High above the eye, so that the square lies on the screen whole.
        Add(kind, 0.0f, 10.0f, -5.0f);
        Render(fresh);
        // A dz of -5 at depth 10 moves the lower edge 35 rows down, to the bottom border at 70.
        // Even the tree's 63 rows then fit, so counting one column gives the full height.
        int32_t rows = 0;
        for (int32_t row = 0; row < 70; row++)
            rows += fresh.depth[fresh.At(80, row)] == 10.0f;
        EXPECT_EQ(rows, size) << kind;
    }
}

TEST_F(WorldRendering, OtherKindsAreTransformedButNotDrawn)
{
    Add((ObjectKind)9, 0.0f, 5.0f, 0.0f);
    Add((ObjectKind)-1, 1.0f, 6.0f, 0.0f);
    Render();
    EXPECT_EQ(objects[0].view.y, 5.0f);
    EXPECT_EQ(objects[1].view.x, 1.0f);
    // ASSERT stops at the first touched pixel; EXPECT could report up to 11200 failures for one
    // wrongly drawn object.
    for (size_t p = 0; p < screen.depth.size(); p++)
        ASSERT_TRUE(screen.Untouched(p));
}

// Still objects far out of sight are not transformed; what moves is, wherever it is.
TEST_F(WorldRendering, StillObjectsOutOfSightKeepTheirView)
{
    Add(KindTree, 0.0f, -300.0f, 0.0f);
    Add(KindMonster, 0.0f, -300.0f, 0.0f);
    Add(KindLeaves, 400.0f, 50.0f, 0.0f);
    Add(KindLooseLeaves, 400.0f, 50.0f, 0.0f);
    Add(KindMushroom, 2.0f, 50.0f, 0.0f);
    // Amid the map, where no place off it is taken for one on its edge.
    world.player.position.x += 1000.0f;
    world.player.position.y += 1000.0f;
    // Eye and objects move by the same amount, so the offsets, and with them the expected views,
    // stay as they were given to Add.
    for (WorldObject& object : objects) {
        object.position.x += 1000.0f;
        object.position.y += 1000.0f;
    }
    Render();
    const Vec4 untouched = {9.0f, 9.0f, 9.0f, 9.0f};
    // The tree lies 300 units behind the eye and the leaves far to the side, so their nines must
    // survive. The monster and the loose leaves stand at equally remote places and must be
    // transformed all the same.
    EXPECT_EQ(std::memcmp(&objects[0].view, &untouched, sizeof(Vec4)), 0);
    EXPECT_EQ(objects[1].view.y, -300.0f);
    EXPECT_EQ(std::memcmp(&objects[2].view, &untouched, sizeof(Vec4)), 0);
    EXPECT_EQ(objects[3].view.x, 400.0f);
    // A still object within sight is the counterpart: without it, a renderer that skipped all
    // still objects would pass.
    EXPECT_EQ(objects[4].view.y, 50.0f);
}

TEST_F(WorldRendering, LaterObjectCoversAnEarlierOneAtTheSameDepth)
{
    Add(KindTree, 0.0f, 12.0f, -2.0f).variant = 0;
    // Half a unit moves the second tree 5 columns, against a width of 52, so both cover the
    // sampled pixel. A tie in depth must therefore go to the higher slot, which a threaded pass
    // has to preserve.
    Add(KindTree, 0.5f, 12.0f, -2.0f).variant = 1;
    Render();
    EXPECT_EQ(CodeAtCentre(), CodeTree1);
}

TEST_F(WorldRendering, EveryPixelOfAnObjectCarriesItsPositionAndFacesTheCamera)
{
    world.player.yaw = 0.7f;
    WorldObject& tree = Add(KindTree, 0.0f, 0.0f, -2.0f);
    tree.position.x = EYE.x - std::sin(0.7f) * 9.0f;
    tree.position.y = EYE.y + std::cos(0.7f) * 9.0f;
    Render();
    int drawn = 0;
    for (size_t p = 0; p < screen.depth.size(); p++) {
        if (screen.Untouched(p))
            continue;
        drawn++;
        EXPECT_EQ(screen.position[p].x, objects[0].position.x);
        EXPECT_EQ(screen.position[p].w, 0.25f);
        // The normal is the reversed forward direction, (sin, -cos) at this yaw. The reference
        // adds a small term to the length before dividing, so these components are compared with a
        // tolerance.
        EXPECT_NEAR(screen.normal[p].x, std::sin(0.7f), 1e-6f);
        EXPECT_NEAR(screen.normal[p].y, -std::cos(0.7f), 1e-6f);
        EXPECT_EQ(screen.normal[p].z, 0.0f);
    }
    // Guards against an empty result, with which the loop above would pass without checking a
    // single pixel.
    EXPECT_GT(drawn, 100);
}

#ifndef NDEBUG
struct BandCase {
    const char* name;
    std::vector<int64_t> row_work;
    int32_t bands;
};

// The sprites' rows fall into consecutive bands, none empty, at most as
// many as asked, each holding no more than its share of the work and one row.
TEST(SpriteBands, CoverEveryRowOnceInSharesOfTheWork)
{
    std::vector<int64_t> crowdedHorizon(130, 5);
    // Ten rows of 4000 among 120 rows of 5 make 40600 in all, a share of about 845 for each of 48
    // bands. One busy row alone exceeds that, so such rows cannot be divided evenly.
    for (int32_t row = 60; row < 70; row++)
        crowdedHorizon[row] = 4000;
    const BandCase cases[] = {
        {"even", std::vector<int64_t>(130, 7), 48},     {"crowded horizon", crowdedHorizon, 48},
        {"one row holds all", {0, 0, 0, 900, 0, 0}, 4}, {"no work", std::vector<int64_t>(25, 0), 48},
        {"fewer rows than bands", {3, 1, 4, 1, 5}, 48}, {"one band", {2, 9, 4}, 1},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> ends;
        CutIntoBands(c.row_work, c.bands, ends);
        ASSERT_FALSE(ends.empty());
        EXPECT_LE((int32_t)ends.size(), c.bands);
        // Each entry is the row after its band's last one, so the final entry must equal the
        // number of rows.
        EXPECT_EQ(ends.back(), (int32_t)c.row_work.size());
        int64_t total = 0, largestRow = 0;
        for (const int64_t work : c.row_work)
            total += work, largestRow = std::max(largestRow, work);
        // Each band starts where the one before it ended. Requiring every end to lie beyond that
        // start rules out empty bands, gaps and overlaps together.
        for (size_t band = 0, first = 0; band < ends.size(); first = (size_t)ends[band++]) {
            ASSERT_GT((size_t)ends[band], first) << "band " << band;
            int64_t work = 0;
            for (size_t row = first; row < (size_t)ends[band]; row++)
                work += c.row_work[row];
            // The extra 1 covers the remainder lost in the division, and largestRow covers a row
            // that cannot be split. For the crowded horizon the limit is 845 + 1 + 4000 = 4846, so
            // two busy rows may not share a band.
            EXPECT_LE(work, total / c.bands + 1 + largestRow) << "band " << band;
        }
    }
}

TEST_F(WorldRendering, DirectionAnimationWithoutFramesIsRefused)
{
    // The renderer's worker threads are running: the child starts afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The monster has heading 0 at yaw 0 and so shows animation 4, the one without frames. A clock
    // taken modulo that count would divide by zero.
    Settings.MonsterFrameCounts[1][4] = 0;
    WorldObject& monster = Add(KindMonster, 0.0f, 5.0f, 0.0f);
    monster.monster_set = 1;
    // The statement runs in a child process, and its error output must contain the given text;
    // dying for another reason does not pass.
    EXPECT_DEATH(Render(), "count > 0");
}
#endif

// Stands for a view the renderer never wrote: a NaN that no transform gives.
const Vec4 POISON = {std::bit_cast<float>(0x7FC0BEEFu), 0.0f, 0.0f, 0.0f};

// Every byte of every object as the reference left it, but for the view of
// still objects whose sprite misses the screen: those the renderer may leave
// as they were. Counts them in skipped.
void ExpectObjectsAsTheReference(const std::vector<WorldObject>& fast, const std::vector<WorldObject>& reference,
                                 const std::vector<int32_t>& reached, int32_t* skipped)
{
    // Turns the list of slots into one flag per object, so the loop below can look up each slot
    // directly.
    std::vector<bool> reaches(fast.size());
    for (const int32_t slot : reached)
        reaches[(size_t)slot] = true;
    for (size_t i = 0; i < fast.size(); i++) {
        WorldObject object = fast[i];
        // Compared as bytes because a NaN is not equal to itself, so a float comparison would
        // never find the marker.
        if (std::memcmp(&object.view, &POISON, sizeof(Vec4)) == 0) {
            // ASSERT returns from this function at the first bad slot. It needs a void function,
            // which is why the count goes out through a pointer.
            ASSERT_FALSE(reaches[i]) << "slot " << i << " reaches the screen but was not transformed";
            ASSERT_FALSE(KindSteps(object.kind)) << "slot " << i << " moves but was not transformed";
            // Borrowing the reference's view lets the comparison below still cover the remaining
            // fields of a skipped object.
            object.view = reference[i].view;
            *skipped += 1;
        }
        ASSERT_EQ(std::memcmp(&object, &reference[i], sizeof(WorldObject)), 0) << "slot " << i;
    }
}

// The renderer draws fast on drawn, the reference draws reference on
// expected; returns the slots the reference's sprites reached the screen from.
std::vector<int32_t> RenderBoth(World& world, const Assets& assets, TestScreen& drawn, std::vector<WorldObject>& fast, TestScreen& expected,
                                std::vector<WorldObject>& reference, float dt)
{
    world.WorldObjects = fast.data();
    world.ObjectCount = (int32_t)fast.size();
    IndexWorldObjects(world);
    // Made anew for each call, so nothing carries over from the camera or screen size before.
    ObjectPass pass;
    ViewWorldObjects(world, pass, dt, drawn.frame);
    RenderWorldObjects(world, assets, pass, drawn.frame);
    // Only the pointer changes and ObjectCount stays, so both vectors must have the same length.
    // The reference then works on its own copy and does not see what the renderer wrote.
    world.WorldObjects = reference.data();
    return ReferenceRenderWorldObjects(world, assets, dt, expected.frame);
}

// The whole world of a game, against the reference, from cameras among
// the objects: every kind near the eye, pictures of many sizes with keyed
// holes, screens partly covered already.
class WorldAgainstReference : public testing::Test {
protected:
    static std::vector<WorldObject> placed;
    static World world;
    // Picture hands out pointers to images inside this container. A deque leaves its elements in
    // place when it grows at the end, whereas a vector could move them.
    std::deque<TestImage> pictures;
    Assets assets = {};
    // The fixed seed makes pictures and cameras repeat from run to run. An added or removed draw
    // shifts all the values that follow.
    std::mt19937 random{977};

    static void SetUpTestSuite()
    {
        // Terrain, settings and seed come first, since PopulateWorld is to work from them; the
        // settings are reset so that values left by other tests do not affect the placing.
        FillRealSizedTerrain(world);
        Settings = SettingsRecord{};
        Settings.waterlevel = 12.0f;
        SeedRand(world.random, 4242);
        PopulateWorld(world);
        // Copied out because RenderBoth points the world at other arrays. Tests take their own
        // copies of placed and leave it unchanged.
        placed.assign(world.WorldObjects, world.WorldObjects + world.ObjectCount);
    }
    static void TearDownTestSuite()
    {
        placed = {};
        world = World{};
    }

    void SetUp() override
    {
        Settings.view_dist = 100;
        for (int32_t set = 0; set < MONSTER_SETS; set++)
            for (int32_t animation = 0; animation < MONSTER_ANIMATIONS; animation++)
                Settings.MonsterFrameCounts[set][animation] = 1 + (int32_t)(random() % 8);
        Settings.MonsterFrameCounts[3][8] = 0;  // corpses of set 3 show the body
        // Fills the slots beyond a set's frame count as well, so the pictures do not depend on the
        // random counts.
        for (auto& set : assets.MonsterFrames)
            for (auto& animation : set)
                for (Image*& frame : animation)
                    frame = Picture();
        assets.BombImage = Picture();
        assets.BodyImage = Picture();
        assets.TreeImages[0] = Picture();
        assets.TreeImages[1] = Picture();
        assets.LeavesImages[0] = Picture();
        assets.LeavesImages[1] = Picture();
        assets.MushroomImage = Picture();
        assets.ThujaImage = Picture();
        for (Image*& frame : assets.ExplosionFrames)
            frame = Picture();
    }
    // The thread count outlives the test, and the camera loop lowers it to 1 at times, so it is
    // put back for whatever runs next.
    void TearDown() override { SetParallelThreads(8); }

    // Colours from the place and the picture, one pixel in seven keyed.
    Image* Picture()
    {
        const int32_t width = 3 + (int32_t)(random() % 30), height = 3 + (int32_t)(random() % 30);
        const uint32_t seed = random();
        pictures.emplace_back(width, height, [seed, height](int32_t column, int32_t top) {
            const uint32_t hash = (seed ^ (uint32_t)column * 2654435761u ^ (uint32_t)top * 40503u) * 2246822519u;
            // One corner is keyed regardless of the hash, so even the smallest picture has a hole
            // through which earlier pixels must remain visible.
            if ((column == 0 && top == height - 1) || hash % 7 == 0)
                return KEY_COLOUR;
            return Rgb{(uint8_t)(hash >> 8), (uint8_t)(hash >> 16), (uint8_t)(hash >> 24)};
        });
        return &pictures.back().image;
    }

    // Objects near the eye take every kind, one of them not drawn at all.
    void MixKindsNear(std::vector<WorldObject>& objects, Vec4 eye)
    {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (WorldObject& object : objects) {
            const float dx = object.position.x - eye.x, dy = object.position.y - eye.y;
            // Changes about half of the objects within 60 units, well inside the view distance of
            // 100. Comparing squares avoids the root.
            if (dx * dx + dy * dy > 60.0f * 60.0f || unit(random) < 0.5f)
                continue;
            object.kind = (ObjectKind)(random() % 10);
            object.monster_set = (int32_t)(random() % 8);
            object.variant = (int32_t)(random() % 2);
            // Staying below 11 keeps the clock's whole part between 0 and 10, because an explosion
            // uses it directly as a frame index without wrapping.
            object.anim_clock = 10.99f * unit(random);
            object.heading = 6.2831855f * unit(random);
        }
    }
};
std::vector<WorldObject> WorldAgainstReference::placed;
World WorldAgainstReference::world;

TEST_F(WorldAgainstReference, GameWorldsLeaveIdenticalBuffersAndObjects)
{
    static const int32_t sizes[][2] = {{240, 130}, {80, 25}, {160, 70}, {33, 17}, {1, 1}};
    static const float frameTimes[] = {0.4f, 0.0f, 1.3f};
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int camerasThatDrew = 0;
    int32_t skipped = 0;
    // Five sizes and three frame times share no factor, so 15 rounds pair each size with each time
    // exactly once.
    for (int index = 0; index < 15; index++) {
        const WorldObject& near = placed[random() % placed.size()];
        world.player.position = {near.position.x + 20.0f * unit(random) - 10.0f,
                           near.position.y + 20.0f * unit(random) - 10.0f, 0.0f, 0.0f};
        world.player.position.z = TerrainHeightAt(world, world.player.position.x, world.player.position.y) + 1.0f + 5.0f * unit(random);
        world.player.yaw = 6.2831855f * unit(random);
        const float dt = frameTimes[index % 3];
        // Rounds 3, 7 and 11 run on one thread and the others on eight: the result must not depend
        // on the number.
        SetParallelThreads(index % 4 == 3 ? 1 : 8);
        std::vector<WorldObject> fast = placed;
        MixKindsNear(fast, world.player.position);
        // Copied after the kinds are mixed, so both renderers start from equal objects.
        std::vector<WorldObject> reference = fast;

        const int32_t width = sizes[index % 5][0], height = sizes[index % 5][1];
        TestScreen drawn(width, height), expected(width, height);
        for (size_t p = 0; p < drawn.depth.size(); p++) {
            // Even rounds start at 102, behind anything the view distance admits. Odd rounds
            // scatter depths from 0 to 102, so part of the sprites' pixels lose against what is
            // already there.
            drawn.depth[p] = index % 2 ? 102.0f * unit(random) : 102.0f;
            const uint32_t bits = random();
            std::memcpy(&drawn.scene[p], &bits, sizeof bits);
        }
        // The reference must start from the same random depths and colours, since pixels no sprite
        // covers are compared too.
        expected.depth = drawn.depth;
        expected.scene = drawn.scene;
        const std::vector<float> before = drawn.depth;

        // Marked only after the copy was taken, and only in the renderer's objects: a marker left
        // afterwards shows which views it skipped. The reference writes each view itself.
        for (WorldObject& object : fast)
            object.view = POISON;
        const std::vector<int32_t> reached = RenderBoth(world, assets, drawn, fast, expected, reference, dt);

        SCOPED_TRACE(testing::Message() << "camera " << index << " at " << world.player.position.x << ","
                                        << world.player.position.y << " yaw " << world.player.yaw << " size " << width << "x"
                                        << height);
        const size_t n = drawn.depth.size();
        EXPECT_EQ(std::memcmp(drawn.scene.data(), expected.scene.data(), n * sizeof(Pixel)), 0);
        EXPECT_EQ(std::memcmp(drawn.depth.data(), expected.depth.data(), n * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(drawn.position.data(), expected.position.data(), n * sizeof(Vec4)), 0);
        EXPECT_EQ(std::memcmp(drawn.normal.data(), expected.normal.data(), n * sizeof(Vec4)), 0);
        ExpectObjectsAsTheReference(fast, reference, reached, &skipped);
        camerasThatDrew += drawn.depth != before;
    }
    // Both limits keep the comparison meaningful: most cameras must draw something, and on average
    // over 70000 views per camera must really be skipped.
    EXPECT_GT(camerasThatDrew, 10);
    EXPECT_GT(skipped, 15 * 70000);
}

// Still objects strewn over the whole reach of the view and beyond it, on
// screens of every shape: a tall narrow one draws trees far to the side,
// and near the map's corner the view reaches past its edges.
TEST_F(WorldAgainstReference, EveryStillObjectThatReachesTheScreenIsTransformed)
{
    struct View {
        int32_t width, height, view_dist;
        Vec4 eye;
    };
    // The view distance of 0 admits no depth at all, as none is both above a tenth and below zero,
    // so nothing may be drawn there.
    const View views[] = {
        {2, 1000, 100, {1024.0f, 1024.0f, 20.0f, 0.0f}}, {1000, 2, 100, {1024.0f, 1024.0f, 20.0f, 0.0f}},
        {240, 130, 100, {1.5f, 2046.0f, 20.0f, 0.0f}},  {80, 25, 7, {700.0f, 300.0f, 20.0f, 0.0f}},
        {3, 400, 900, {1900.0f, 20.0f, 20.0f, 0.0f}},   {33, 17, 0, {1024.0f, 1024.0f, 20.0f, 0.0f}},
    };
    const ObjectKind still[] = {KindTree, KindLeaves, KindMushroom, KindThuja, (ObjectKind)OBJECT_KINDS};
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int32_t reachedInAll = 0, skippedInAll = 0;
    for (const View& v : views)
        for (int turn = 0; turn < 3; turn++) {
            Settings.view_dist = v.view_dist;
            world.player.position = v.eye;
            world.player.yaw = 6.2831855f * unit(random);
            // In camera space, up to half as far again as the widest sprite reaches.
            const float depthReach = 1.5f * (float)v.view_dist + 5.0f;
            // A tree at a given depth touches the screen up to 2/3 of the depth plus 6 x height /
            // width to the side, the second part being half its own width. For 2 x 1000 at
            // distance 100 this gives 1.5 x (155 + 3000) + 5 = 4737.5.
            const float lateralReach = 1.5f * (depthReach + 6.0f * (float)v.height / (float)v.width) + 5.0f;
            const float s = std::sin(world.player.yaw), c = std::cos(world.player.yaw);
            std::vector<WorldObject> fast(20000);
            for (WorldObject& object : fast) {
                // Half close around the edges of sight, half far beyond them.
                const float spread = random() % 2 ? 1.0f : 3.0f;
                const float lateral = spread * lateralReach * (2.0f * unit(random) - 1.0f);
                const float depth = spread * depthReach * (2.0f * unit(random) - 1.0f);
                object.kind = still[random() % std::size(still)];
                object.variant = (int32_t)(random() % 2);
                // Turns camera offsets back into world ones, the reverse of the renderer's
                // transform: right is (c, s) and forward is (-s, c).
                object.position = {v.eye.x + c * lateral - s * depth, v.eye.y + s * lateral + c * depth,
                                   v.eye.z + 40.0f * unit(random) - 20.0f, 0.0f};
                object.view = POISON;
            }
            std::vector<WorldObject> reference = fast;
            TestScreen drawn(v.width, v.height), expected(v.width, v.height);
            const std::vector<int32_t> reached = RenderBoth(world, assets, drawn, fast, expected, reference, 0.0f);

            SCOPED_TRACE(testing::Message() << v.width << "x" << v.height << " view_dist " << v.view_dist << " yaw "
                                            << world.player.yaw);
            const size_t n = drawn.depth.size();
            EXPECT_EQ(std::memcmp(drawn.scene.data(), expected.scene.data(), n * sizeof(Pixel)), 0);
            EXPECT_EQ(std::memcmp(drawn.depth.data(), expected.depth.data(), n * sizeof(float)), 0);
            ExpectObjectsAsTheReference(fast, reference, reached, &skippedInAll);
            reachedInAll += (int32_t)reached.size();
        }
    // Totals over 18 views of 20000 objects each. Without these limits the test could pass with no
    // object in sight or with none skipped.
    EXPECT_GT(reachedInAll, 1000);
    EXPECT_GT(skippedInAll, 100000);
}

}  // namespace
