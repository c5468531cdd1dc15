/*
 * Checks how a picture is scaled, clipped, keyed and depth-tested on its way into the frame's
 * buffers. The small tests mostly draw pictures whose colours name their own place, then read the
 * colours back to learn which source pixel landed where. Two random tests draw long lists of
 * sprites into separate screens, through the blitter and through the plain reference, and compare
 * the buffers byte for byte. One of them also clips the sprites first and blits them band by band,
 * which must give the same screen as drawing them whole.
 */
#include "render/sprite.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "render/scene_fixture.h"
#include "render/sprite_reference.h"

namespace {

// The components of each vector differ, so a swapped one shows. LOOK has a nonzero w because the
// stored normal must be LOOK negated with w set to 0.
constexpr Vec4 POSITION = {10.5f, 20.25f, 3.0f, 7.0f};
constexpr Vec4 LOOK = {0.6f, -0.8f, 0.0f, 5.0f};

// Picture columns (or rows) shown by the 15 visible columns (or rows) of a
// 10-pixel picture drawn 20 wide, 5 of them off the screen.
constexpr int32_t OVERHANG_PICKED[15] = {2, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8};

// A 10 x 10 picture whose pixels name their place, keyed only at its
// stored first pixel.
TestImage PlacePicture(int32_t width = 10, int32_t height = 10)
{
    // PlaceColour has red 200 and the key has red 3, so no other pixel can match the key by
    // chance.
    return TestImage(width, height, [height](int32_t column, int32_t top) {
        return column == 0 && top == height - 1 ? KEY_COLOUR : PlaceColour(column, top);
    });
}

// The picture column and row (from the top) that a drawn screen pixel shows.
struct Shown {
    int32_t column, top;
    bool operator==(const Shown&) const = default;
};
// Undoes PlaceColour: blue holds the column, green the row. An undrawn pixel reads as {9, 8}, the
// background's blue and green.
Shown ShownAt(const TestScreen& screen, int32_t column, int32_t row)
{
    const Pixel& p = screen.scene[screen.At(column, row)];
    return {p.blue, p.green};
}

struct ScaleCase {
    int32_t size;
    std::vector<int32_t> picked;  // picture columns (and rows) for screen 0, 1, ...
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << "size " << c.size; }

class SpriteScaling : public testing::TestWithParam<ScaleCase> {};

// The sprite lies wholly on the screen, so entry k of the list is k * 10 / size rounded down: at
// size 7, position 3 shows 30 / 7 = 4. One list serves both directions because picture and sprite
// are square.
TEST_P(SpriteScaling, PicksSourcePixelsByIntegerDivision)
{
    const ScaleCase& c = GetParam();
    TestScreen screen(40, 30);
    TestImage picture = PlacePicture();
    DrawSprite(&picture.image, 0, 0, c.size, c.size, 5.0f, POSITION, LOOK, screen.frame);
    for (int32_t row = 0; row < c.size; row++)
        for (int32_t column = 0; column < c.size; column++) {
            const Shown want = {c.picked[column], c.picked[row]};
            // {0, 9} is the key pixel at the picture's bottom left. Size 20 picks it four times
            // and size 10 once; sizes 5 and 7 pass over row 9.
            if (want == Shown{0, 9})
                EXPECT_TRUE(screen.Untouched(screen.At(column, row)));
            else
                EXPECT_EQ(ShownAt(screen, column, row), want) << column << "," << row;
        }
    EXPECT_TRUE(screen.Untouched(screen.At(c.size, 0)));
    EXPECT_TRUE(screen.Untouched(screen.At(0, c.size)));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SpriteScaling,
    testing::Values(ScaleCase{20, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9}},
                    ScaleCase{5, {0, 2, 4, 6, 8}},
                    ScaleCase{10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                    ScaleCase{7, {0, 1, 2, 4, 5, 7, 8}}));

TEST(Sprite, LeftOverhangMapsTheVisiblePartOfThePicture)
{
    TestScreen screen(40, 30);
    TestImage picture = PlacePicture();
    DrawSprite(&picture.image, -5, 3, 20, 20, 5.0f, POSITION, LOOK, screen.frame);
    // sx = 10 * 5 / 20 = 2 and sw = 10 * 15 / 20 = 7, spread over 15 columns.
    for (int32_t column = 0; column < 15; column++)
        EXPECT_EQ(ShownAt(screen, column, 3).column, OVERHANG_PICKED[column]) << column;
    EXPECT_EQ(ShownAt(screen, 0, 3).top, 0);
    // -5 + 20 = 15 is the first column past the sprite.
    EXPECT_TRUE(screen.Untouched(screen.At(15, 3)));
}

TEST(Sprite, TopOverhangStartsLowerInThePicture)
{
    TestScreen screen(40, 30);
    TestImage picture = PlacePicture();
    DrawSprite(&picture.image, 4, -5, 20, 20, 5.0f, POSITION, LOOK, screen.frame);
    // The picked rows end at 8, so picture column 0 can be read all the way down: its keyed pixel
    // is in row 9.
    for (int32_t row = 0; row < 15; row++)
        EXPECT_EQ(ShownAt(screen, 4, row).top, OVERHANG_PICKED[row]) << row;
    EXPECT_TRUE(screen.Untouched(screen.At(4, 15)));
}

TEST(Sprite, RightAndBottomEdgesCutTheSprite)
{
    TestScreen screen(12, 8);
    TestImage picture = PlacePicture();
    DrawSprite(&picture.image, 7, 4, 10, 10, 5.0f, POSITION, LOOK, screen.frame);
    // Five columns and four rows remain, showing the picture's first five
    // columns and four rows.
    EXPECT_EQ(ShownAt(screen, 7, 4), (Shown{0, 0}));
    EXPECT_EQ(ShownAt(screen, 11, 7), (Shown{4, 3}));
    EXPECT_TRUE(screen.Untouched(screen.At(6, 4)));
    EXPECT_TRUE(screen.Untouched(screen.At(7, 3)));
}

struct Rect {
    int32_t x, y, w, h;
};
void PrintTo(const Rect& r, std::ostream* os) { *os << r.x << "," << r.y << " " << r.w << "x" << r.h; }

class SpriteOffScreen : public testing::TestWithParam<Rect> {};

TEST_P(SpriteOffScreen, DrawsNothing)
{
    const Rect r = GetParam();
    TestScreen screen(16, 12);
    TestImage picture = PlacePicture();
    DrawSprite(&picture.image, r.x, r.y, r.w, r.h, 5.0f, POSITION, LOOK, screen.frame);
    for (size_t p = 0; p < screen.scene.size(); p++)
        ASSERT_TRUE(screen.Untouched(p)) << p;
}

// Four rectangles that stop exactly at an edge (-10 + 10 = 0, or x = 16 on a 16-wide screen), then
// zero and negative sizes inside the screen, then one far away.
INSTANTIATE_TEST_SUITE_P(Rects, SpriteOffScreen,
                         testing::Values(Rect{-10, 0, 10, 10}, Rect{16, 0, 10, 10}, Rect{0, -10, 10, 10},
                                         Rect{0, 12, 10, 10}, Rect{3, 3, 0, 10}, Rect{3, 3, 10, 0},
                                         Rect{3, 3, -4, 5}, Rect{-3000, -3000, 100, 100}));

// The four columns hold a depth equal to the sprite's, the next float nearer, the next float
// farther, and NaN. The first and third are overwritten, the other two are kept.
TEST(Sprite, EqualDepthIsOverwrittenNearerDepthKeepsEverything)
{
    TestScreen screen(4, 1);
    // A picture's first pixel is its key, so the drawn pixel is the second.
    TestImage two = TestImage(2, 1, [](int32_t column, int32_t) {
        return column == 0 ? KEY_COLOUR : Rgb{50, 60, 70};
    });
    const float depth = 5.0f;
    screen.depth = {depth, std::nextafter(depth, 0.0f), std::nextafter(depth, 10.0f),
                    std::numeric_limits<float>::quiet_NaN()};
    const std::vector<float> before = screen.depth;
    // Starting at column - 1 puts the coloured second pixel on the column. The keyed first one
    // falls on the left neighbour, or off the screen for column 0, and changes nothing.
    for (int32_t column = 0; column < 4; column++)
        DrawSprite(&two.image, column - 1, 0, 2, 1, depth, POSITION, LOOK, screen.frame);

    EXPECT_EQ(screen.scene[0].red, 70);
    EXPECT_EQ(screen.depth[0], depth);
    EXPECT_EQ(screen.scene[1].red, TestScreen::BACKGROUND.red);
    EXPECT_EQ(screen.depth[1], before[1]);
    EXPECT_EQ(screen.position[1].x, TestScreen::UNSET.x);
    EXPECT_EQ(screen.normal[1].x, TestScreen::UNSET.x);
    EXPECT_EQ(screen.scene[2].red, 70);
    EXPECT_EQ(screen.depth[2], depth);
    EXPECT_EQ(screen.scene[3].red, TestScreen::BACKGROUND.red);
    EXPECT_TRUE(std::isnan(screen.depth[3]));
}

TEST(Sprite, KeyColourAnywhereLeavesAllBuffersAlone)
{
    TestScreen screen(8, 8);
    TestImage picture = TestImage(4, 4, [](int32_t column, int32_t top) {
        const bool keyed = (column == 0 && top == 3) || (column == 2 && top == 1) || (column == 3 && top == 0);
        return keyed ? KEY_COLOUR : PlaceColour(column, top);
    });
    DrawSprite(&picture.image, 2, 2, 4, 4, 5.0f, POSITION, LOOK, screen.frame);
    // These are picture pixels (0, 3), (2, 1) and (3, 0), each moved by the sprite's offset of 2.
    EXPECT_TRUE(screen.Untouched(screen.At(2, 5)));
    EXPECT_TRUE(screen.Untouched(screen.At(4, 3)));
    EXPECT_TRUE(screen.Untouched(screen.At(5, 2)));
    EXPECT_EQ(ShownAt(screen, 3, 3), (Shown{1, 1}));
    // A colour that differs from the key in one byte only is drawn.
    TestImage near = TestImage(2, 1, [](int32_t column, int32_t) {
        return column == 0 ? KEY_COLOUR : Rgb{KEY_COLOUR.blue, KEY_COLOUR.green, 4};
    });
    DrawSprite(&near.image, 0, 0, 2, 1, 5.0f, POSITION, LOOK, screen.frame);
    EXPECT_TRUE(screen.Untouched(screen.At(0, 0)));
    EXPECT_EQ(screen.scene[screen.At(1, 0)].red, 4);
}

// A 3 x 5 picture drawn 6 x 6 picks columns 0 0 1 1 2 2 and rows 0 0 1 2 3 4, so the key pixel at
// column 0 of row 4 leaves two holes.
TEST(Sprite, EveryDrawnPixelGetsTheSpriteSurfaceAndKeepsItsSpareByte)
{
    TestScreen screen(8, 8);
    TestImage picture = PlacePicture(3, 5);  // 9-byte rows padded to 12
    DrawSprite(&picture.image, 1, 1, 6, 6, 4.5f, POSITION, LOOK, screen.frame);
    int drawn = 0;
    for (size_t p = 0; p < screen.scene.size(); p++) {
        // Checked before the skip, so that undrawn pixels are covered too.
        EXPECT_EQ(screen.scene[p].spare, TestScreen::BACKGROUND.spare);
        if (screen.Untouched(p))
            continue;
        drawn++;
        EXPECT_EQ(screen.depth[p], 4.5f);
        EXPECT_EQ(screen.position[p].x, POSITION.x);
        EXPECT_EQ(screen.position[p].y, POSITION.y);
        EXPECT_EQ(screen.position[p].z, POSITION.z);
        EXPECT_EQ(screen.position[p].w, POSITION.w);
        EXPECT_EQ(screen.normal[p].x, -LOOK.x);
        EXPECT_EQ(screen.normal[p].y, -LOOK.y);
        EXPECT_EQ(screen.normal[p].z, -LOOK.z);
        EXPECT_EQ(screen.normal[p].w, 0.0f);
    }
    EXPECT_EQ(drawn, 36 - 2);  // the key pixel is picked twice
    EXPECT_EQ(ShownAt(screen, 6, 6), (Shown{2, 4}));
}

// Source columns 4 to 6 and rows 6 and 7 are doubled into a 6 x 4 rectangle at (1, 2). Its last
// column shows 4 + 5 * 3 / 6 = 6.
TEST(Blit, DrawsTheGivenSourceRectangleIntoTheDestination)
{
    TestScreen screen(10, 10);
    TestImage picture = PlacePicture();
    BlitSprite(&picture.image, 4, 6, 3, 2, 1, 2, 6, 4, 5.0f, POSITION, LOOK, screen.frame);
    EXPECT_EQ(ShownAt(screen, 1, 2), (Shown{4, 6}));
    EXPECT_EQ(ShownAt(screen, 2, 3), (Shown{4, 6}));
    EXPECT_EQ(ShownAt(screen, 3, 4), (Shown{5, 7}));
    EXPECT_EQ(ShownAt(screen, 6, 5), (Shown{6, 7}));
    EXPECT_TRUE(screen.Untouched(screen.At(7, 5)));
    EXPECT_TRUE(screen.Untouched(screen.At(6, 6)));
    EXPECT_TRUE(screen.Untouched(screen.At(0, 2)));
}

// Compares bytes, not values, so a NaN depth equals the same NaN and the spare bytes count. Both
// screens must have the same size, since the pixel count is taken from a.
bool SameScreens(const TestScreen& a, const TestScreen& b)
{
    const size_t n = a.depth.size();
    return std::memcmp(a.scene.data(), b.scene.data(), n * sizeof(Pixel)) == 0 &&
           std::memcmp(a.depth.data(), b.depth.data(), n * sizeof(float)) == 0 &&
           std::memcmp(a.position.data(), b.position.data(), n * sizeof(Vec4)) == 0 &&
           std::memcmp(a.normal.data(), b.normal.data(), n * sizeof(Vec4)) == 0;
}

// Hundreds of overlapping sprites of every size and overhang, some at equal
// depths, drawn whole by DrawSprite and by the reference, and once more in
// bands of the screen drawn apart in an odd order.
TEST(Sprite, ManySpritesMatchTheReferenceAndBandsDrawnApartMatchTheWhole)
{
    std::mt19937 random(31337);
    std::vector<TestImage> pictures;
    for (int32_t k = 0; k < 6; k++)
        pictures.push_back(PlacePicture(1 + (int32_t)(random() % 40), 1 + (int32_t)(random() % 40)));
    struct Drawn {
        int32_t picture, x, y, w, h;
        float depth;
    };
    std::vector<Drawn> sprites;
    for (int32_t k = 0; k < 400; k++) {
        // Sizes start at -10, so empty and negative rectangles are in the list too.
        const int32_t w = (int32_t)(random() % 300) - 10, h = (int32_t)(random() % 200) - 10;
        // With 20 possible depths for 400 sprites, ties are certain; the later sprite wins a tie,
        // so drawing order shows in the result.
        sprites.push_back({(int32_t)(random() % pictures.size()), (int32_t)(random() % 400) - 150,
                           (int32_t)(random() % 250) - 100, w, h, (float)(random() % 20)});
    }
    const Vec4 position = {1.0f, 2.0f, 3.0f, 4.0f};
    TestScreen whole(97, 61), reference(97, 61), banded(97, 61);
    std::vector<SpriteBlit> blits;
    std::vector<float> depths;
    for (const Drawn& d : sprites)
        DrawSprite(&pictures[(size_t)d.picture].image, d.x, d.y, d.w, d.h, d.depth, position, LOOK, whole.frame);
    for (const Drawn& d : sprites)
        ReferenceDrawSprite(&pictures[(size_t)d.picture].image, d.x, d.y, d.w, d.h, d.depth, position, LOOK, reference.frame);
    // Clips once against the whole screen. blits and depths grow together so that one index serves
    // both; a sprite that ClipSprite turns down enters neither.
    for (const Drawn& d : sprites) {
        SpriteBlit blit;
        if (ClipSprite(&pictures[(size_t)d.picture].image, d.x, d.y, d.w, d.h, &blit, banded.frame)) {
            blits.push_back(blit);
            depths.push_back(d.depth);
        }
    }
    // Together the bands cover rows 0 to 60 once, the second number being one past the last row.
    // The bands may come in any order, but within a band the sprites must keep their list order,
    // which settles depth ties.
    const int32_t bands[][2] = {{40, 61}, {0, 1}, {13, 40}, {1, 13}};
    for (const auto& band : bands)
        for (size_t k = 0; k < blits.size(); k++)
            BlitSpriteRows(blits[k], depths[k], position, LOOK, band[0], band[1], banded.frame);

    EXPECT_TRUE(SameScreens(whole, reference));
    EXPECT_TRUE(SameScreens(whole, banded));
    // Matching screens prove little if hardly anything was drawn, so enough sprites must survive
    // clipping and more than half the pixels must change.
    EXPECT_GT(blits.size(), 100u);
    size_t drawn = 0;
    for (size_t p = 0; p < whole.depth.size(); p++)
        drawn += !whole.Untouched(p);
    EXPECT_GT(drawn, whole.depth.size() / 2);
}

// Depths a drawn sprite meets on the screen: its own, the floats on either
// side of it, NaN and the infinities, in random order.
float EdgeDepth(std::mt19937& random, float spriteDepth)
{
    // The neighbouring floats catch a comparison that is off by the smallest step. The sprite
    // draws over its own depth, the farther float and positive infinity; the nearer float, NaN and
    // negative infinity keep their pixel.
    const float choices[] = {spriteDepth,
                             std::nextafter(spriteDepth, 0.0f),
                             std::nextafter(spriteDepth, 100.0f),
                             std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};
    return choices[random() % std::size(choices)];
}

// Keyed margins of random widths on either side of each row, every fifth
// row keyed whole; inside, keyed pixels and colours one byte off the key.
TestImage MarginedPicture(std::mt19937& random, int32_t width, int32_t height)
{
    // The first entry is the key itself; the others change blue, green or red by one.
    const Rgb nearKey[] = {KEY_COLOUR, {0, 2, 3}, {1, 3, 3}, {1, 2, 4}};
    std::vector<int32_t> from(height), to(height);
    for (int32_t top = 0; top < height; top++) {
        // Colours lie where from <= column < to. Equal bounds leave the row empty, and a to of 0
        // keys the whole row, as no column is below 0.
        from[top] = (int32_t)(random() % (uint32_t)width);
        to[top] = top % 5 == 0 ? 0 : from[top] + (int32_t)(random() % (uint32_t)(width - from[top] + 1));
    }
    // Capturing by reference works because TestImage calls the function during construction and
    // does not keep it.
    return TestImage(width, height, [&](int32_t column, int32_t top) {
        const bool storedFirst = column == 0 && top == height - 1;
        if (storedFirst || column < from[top] || column >= to[top])
            return KEY_COLOUR;
        // Half of the inner pixels come from nearKey and a quarter of those are the key, so about
        // one in eight interrupts the colours.
        return random() % 2 ? nearKey[random() % std::size(nearKey)] : PlaceColour(column, top);
    });
}

struct KernelCase {
    int32_t width, height;
    uint32_t seed;
    bool spans;  // whether the pictures know their opaque spans
};
void PrintTo(const KernelCase& c, std::ostream* os)
{
    *os << c.width << "x" << c.height << " seed " << c.seed << (c.spans ? " with spans" : "");
}

class SpriteKernel : public testing::TestWithParam<KernelCase> {};

// Sprites wider than the screen's stretch that one pass takes, over
// depths at and just around their own; pictures whose widths fill their
// rows, so that their last pixel ends the picture's bytes.
TEST_P(SpriteKernel, MatchesTheReferenceOverEdgeDepths)
{
    const KernelCase& c = GetParam();
    std::mt19937 random(c.seed);
    std::vector<TestImage> pictures;
    // Widths 4, 8, 40 and 24 give rows of 12, 24, 120 and 72 bytes, which need no padding; 13 and
    // 3 do need it.
    for (const int32_t width : {4, 8, 13, 40, 3, 24})
        pictures.push_back(MarginedPicture(random, width, 1 + (int32_t)(random() % 30)));
    if (c.spans)
        for (TestImage& picture : pictures)
            picture.FindSpans();
    // 5 stands twice to make ties more frequent. Screen and sprites draw on the same values, so
    // the edge depths really are met.
    const float depths[] = {2.0f, 5.0f, 5.0f, 9.5f};
    TestScreen drawn(c.width, c.height), reference(c.width, c.height);
    for (size_t p = 0; p < drawn.depth.size(); p++)
        drawn.depth[p] = reference.depth[p] = EdgeDepth(random, depths[random() % std::size(depths)]);
    for (int32_t k = 0; k < 120; k++) {
        const TestImage& picture = pictures[random() % pictures.size()];
        const int32_t w = 1 + (int32_t)(random() % (uint32_t)(2 * c.width)), h = 1 + (int32_t)(random() % 60);
        // x runs from -w, just off the left side, to the last column, so sprites overhang either
        // side or both.
        const int32_t x = (int32_t)(random() % (uint32_t)(c.width + w)) - w, y = (int32_t)(random() % 80) - 20;
        const float depth = depths[random() % std::size(depths)];
        DrawSprite(&picture.image, x, y, w, h, depth, POSITION, LOOK, drawn.frame);
        ReferenceDrawSprite(&picture.image, x, y, w, h, depth, POSITION, LOOK, reference.frame);
    }
    EXPECT_TRUE(SameScreens(drawn, reference));
    size_t changed = 0;
    // Position tells what was drawn. The depths were randomised beforehand, so Untouched would
    // count pixels that no sprite reached.
    for (size_t p = 0; p < drawn.depth.size(); p++)
        changed += std::memcmp(&drawn.position[p], &TestScreen::UNSET, sizeof(Vec4)) != 0;
    EXPECT_GT(changed, drawn.depth.size() / 4);
}

// Each size and seed runs without and with spans. Finding the spans takes nothing from the random
// sequence, so both runs draw the same pictures and sprites over the same depths.
INSTANTIATE_TEST_SUITE_P(Screens, SpriteKernel,
                         testing::Values(KernelCase{300, 40, 7, false}, KernelCase{517, 23, 8, false},
                                         KernelCase{9, 50, 9, false}, KernelCase{300, 40, 7, true},
                                         KernelCase{517, 23, 8, true}, KernelCase{9, 50, 9, true}));

}  // namespace
