/*
 * Paints the two title pictures, the game-over picture and the victory picture. Each starts from a
 * Scene of colours and an orb, which PaintScene turns into a landscape by painting from back to
 * front, later layers covering earlier ones. The picture's own details and its title go on top,
 * and Keyed sets the corner pixel last, just before saving. Everything random comes from the seed,
 * so the same seed gives the same pictures.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "data_kinds.h"
#include "figure_parts.h"
#include "lettering.h"
#include "noise.h"

// Menu pictures are stretched over the whole console, one pixel per cell,
// so the lettering is large and the middle, where the menu is written in
// red, stays dark.
constexpr int MENU_WIDTH = 320, MENU_HEIGHT = 200, MENU_HORIZON = 96;

// The scenes below are filled in by position, so a field added or moved here shifts their values.
struct Scene {
    Rgb sky_top, sky_horizon;
    Rgb far_hills, near_hills, ground;
    Rgb mist;
    Rgb orb;        // sun or moon
    float orb_x, orb_y, orb_radius;
    bool stars;
};

static void PaintSky(Canvas& c, const Scene& s, Rng& rng)
{
    for (int y = 0; y < MENU_HEIGHT; y++)
        for (int x = 0; x < MENU_WIDTH; x++) {
            // Runs from 1 in the top row down to 0 at the horizon, and stays 0 below it.
            const float up = Clamp01((MENU_HORIZON - y) / (float)MENU_HORIZON);
            const float d = std::hypot(x - s.orb_x, y - s.orb_y) / s.orb_radius;
            Rgb color = Mix(s.sky_horizon, s.sky_top, std::pow(up, 0.8f));
            // The glow fades with the distance in orb radii: its share is 0.5 at the centre, about
            // 0.35 at the rim and 0.25 two radii out.
            color = Mix(color, s.orb, 0.5f * std::exp(-d * 0.35f));
            if (d < 1.0f)
                color = Mix(s.orb, s.orb * 0.85f, 0.6f * SmoothStep(0.3f, 0.8f, PeriodicNoise(x / 6.0f, y / 6.0f, 64, 9)));
            PutFigurePixel(c, x, y, color);
        }
    if (s.stars)
        for (int i = 0; i < 90; i++) {
            // Multiplying two random numbers favours small ones, so the stars crowd toward the top
            // and thin out near the horizon. These draws also move the generator on, so the trees
            // painted later from it depend on whether the scene has stars.
            const int x = (int)Uniform(rng, 0, MENU_WIDTH), y = (int)(Uniform(rng) * Uniform(rng) * MENU_HORIZON);
            PutFigurePixel(c, x, y, Mix(s.sky_top, {1, 1, 0.9f}, Uniform(rng, 0.4f, 1.0f)));
        }
}

static void PaintHills(Canvas& c, Rgb color, float base, float height, int period, uint32_t seed)
{
    for (int x = 0; x < MENU_WIDTH; x++) {
        // The ridge is a cut through the noise at a fixed height, with `period` noise cells across
        // the picture. Noise from -1 to 1 puts it between `base` and `height` rows above.
        // Everything below the ridge is filled, so farther hills must be painted first.
        const float top = base - height * (0.5f + 0.5f * PeriodicFbm(x * (float)period / MENU_WIDTH, 0.3f, period, 4, 0.5f, seed));
        for (int y = std::max(0, (int)top); y < MENU_HEIGHT; y++)
            PutFigurePixel(c, x, y, color);
    }
}

static void PaintLine(Canvas& c, float x0, float y0, float x1, float y1, float width, Rgb color)
{
    // The line is a row of overlapping discs about half a pixel apart. The added 1 keeps the
    // division below valid for a line of no length.
    const int steps = (int)(std::hypot(x1 - x0, y1 - y0) * 2.0f) + 1;
    for (int i = 0; i <= steps; i++) {
        const float t = (float)i / steps, x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
        const float r = width * 0.5f;
        // The extra 0.3 on the radius keeps thin lines, such as the outermost twigs, from breaking
        // up between pixel centres.
        for (int py = (int)(y - r); py <= (int)(y + r); py++)
            for (int px = (int)(x - r); px <= (int)(x + r); px++)
                if (px >= 0 && py >= 0 && px < c.width && py < c.height && std::hypot(px - x, py - y) <= r + 0.3f)
                    PutFigurePixel(c, px, py, color);
    }
}

// A dead tree against the sky.
static void PaintSnag(Canvas& c, Rng& rng, float x, float y, float angle, float length, float width, int depth, Rgb color)
{
    // Angle 0 points straight up and positive angles lean right; y grows downward, hence the
    // minus.
    const float x1 = x + std::sin(angle) * length, y1 = y - std::cos(angle) * length;
    PaintLine(c, x, y, x1, y1, width, color);
    if (depth == 0)
        return;
    // One branch turns left and one right, each shorter and thinner than its parent. The strokes
    // double with each level: depth 5 draws 1 + 2 + 4 + 8 + 16 + 32 = 63.
    for (int i = 0; i < 2; i++) {
        const float turn = (i == 0 ? -1.0f : 1.0f) * Uniform(rng, 0.3f, 0.8f);
        PaintSnag(c, rng, x1, y1, angle + turn, length * Uniform(rng, 0.55f, 0.75f), width * 0.65f, depth - 1, color);
    }
}

static void PaintMist(Canvas& c, Rgb mist, float top, float strength, uint32_t seed)
{
    for (int y = (int)top; y < MENU_HEIGHT; y++)
        for (int x = 0; x < MENU_WIDTH; x++) {
            // The mist is a soft band, densest 10 rows below `top` and down to about 0.29 of its
            // strength at `top` itself, where it starts. `top` must not be negative, as the rows
            // are not checked against the canvas.
            const float band = std::exp(-std::pow((y - top - 10.0f) / 9.0f, 2.0f));
            // Dividing x by more than y stretches the noise sideways into flat wisps.
            const float wisp = 0.5f + 0.5f * PeriodicFbm(x / 40.0f, y / 12.0f, 64, 4, 0.5f, seed);
            Pixel24& p = At(c, x, y);
            PutFigurePixel(c, x, y, Mix(RgbFromBytes(p.red, p.green, p.blue), mist, strength * band * wisp));
        }
}

static void PaintEyes(Canvas& c, Rng& rng, int pairs, Rgb color)
{
    for (int i = 0; i < pairs; i++) {
        // On the moor at either side of the menu, never behind it.
        const float side = i % 2 ? Uniform(rng, 30.0f, 100.0f) : Uniform(rng, 220.0f, 295.0f);
        // With the spacing and the rim added, the eyes stay within columns 29 to 302 and rows 124
        // to 186, so they need no bounds check here.
        const float y = Uniform(rng, 125.0f, 185.0f), gap = Uniform(rng, 4.0f, 6.0f);
        for (int e = 0; e < 2; e++)
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                    PutFigurePixel(c, (int)(side + e * gap) + dx, (int)y + dy,
                                   color * (dx == 0 && dy == 0 ? 1.0f : 0.45f));
    }
}

// Letters a console cell (4 x 8 pixels here) can show: tall, and narrowed
// when they would not fit across.
static void PaintTitle(Canvas& c, const char* text, int capHeight, int y, const LetterStyle& style)
{
    Coverage letters;
    std::string error;
    if (!SetText(TITLE_FONT, text, capHeight, letters, error)) {
        std::fprintf(stderr, "\nmurkmoor_data: %s\n", error.c_str());
        std::exit(1);
    }
    // Leaves 12 columns free on either side, enough for the outline and shadow that DrawLettering
    // adds around the letters. Shorter titles keep their natural width.
    const int room = MENU_WIDTH - 24;
    if (letters.width > room)
        letters = FitWidth(letters, room);
    DrawLettering(c, letters, (MENU_WIDTH - letters.width) / 2, y, style);
}

static Canvas PaintScene(const Scene& s, uint32_t seed)
{
    Canvas c = MakeCanvas(MENU_WIDTH, MENU_HEIGHT, {0, 0, 0});
    // The number beside the seed differs from the 2 and 3 used for the eyes, so that these do not
    // reuse the landscape's generator setup.
    Rng rng = MakeRng(seed, 1);
    PaintSky(c, s, rng);
    PaintHills(c, s.far_hills, MENU_HORIZON, 26.0f, 4, seed + 1);
    // Painted before the near hills, this mist veils only the sky and the far hills; the second
    // one, at the end, lies over the ground.
    PaintMist(c, s.mist, MENU_HORIZON - 12.0f, 0.5f, seed + 2);
    PaintHills(c, s.near_hills, MENU_HORIZON + 14.0f, 22.0f, 3, seed + 3);
    PaintSnag(c, rng, 34.0f, MENU_HORIZON + 10.0f, -0.1f, 34.0f, 5.0f, 5, s.ground);
    PaintSnag(c, rng, 288.0f, MENU_HORIZON + 14.0f, 0.15f, 28.0f, 4.5f, 5, s.ground);
    PaintHills(c, s.ground, MENU_HORIZON + 36.0f, 14.0f, 5, seed + 4);
    PaintMist(c, s.mist, MENU_HORIZON + 40.0f, 0.35f, seed + 5);
    return c;
}

static Canvas TitlePicture(bool night, uint32_t seed)
{
    // The sun's disc reaches from row 64 to row 112, past the horizon at 96, and the hills painted
    // over it make it look half set. The moon below stands clear of the horizon.
    Scene dusk = {RgbFromBytes(44, 26, 64), RgbFromBytes(226, 112, 58), RgbFromBytes(70, 36, 66),
                  RgbFromBytes(38, 22, 42), RgbFromBytes(14, 10, 16), RgbFromBytes(150, 90, 110),
                  RgbFromBytes(255, 196, 110), 226.0f, 88.0f, 24.0f, false};
    Scene moon = {RgbFromBytes(6, 10, 28), RgbFromBytes(44, 66, 92), RgbFromBytes(24, 34, 52),
                  RgbFromBytes(14, 20, 32), RgbFromBytes(6, 8, 12), RgbFromBytes(90, 110, 130),
                  RgbFromBytes(236, 236, 214), 70.0f, 44.0f, 17.0f, true};
    // Both title pictures get the same seed and so the same hills, but the night's stars use up
    // random numbers first, which gives its trees other branches.
    Canvas c = PaintScene(night ? moon : dusk, seed);
    Rng rng = MakeRng(seed, 2);
    if (night)
        PaintEyes(c, rng, 6, RgbFromBytes(255, 60, 30));
    const LetterStyle gold = {RgbFromBytes(255, 226, 120), RgbFromBytes(214, 96, 24), RgbFromBytes(40, 12, 8), 3};
    const LetterStyle pale = {RgbFromBytes(230, 246, 255), RgbFromBytes(110, 190, 200), RgbFromBytes(6, 16, 30), 3};
    PaintTitle(c, "MURKMOOR", 46, 10, night ? pale : gold);
    return c;
}

static Canvas GameOverPicture(uint32_t seed)
{
    const Scene blood = {RgbFromBytes(20, 0, 4), RgbFromBytes(120, 16, 10), RgbFromBytes(46, 6, 8),
                         RgbFromBytes(24, 4, 6), RgbFromBytes(8, 2, 3), RgbFromBytes(90, 30, 30),
                         RgbFromBytes(200, 40, 30), 160.0f, 80.0f, 30.0f, false};
    Canvas c = PaintScene(blood, seed);
    // A grave in the middle of the moor.
    const Rgb stone = RgbFromBytes(4, 2, 2);
    // An upright and a crossbar make a cross, painted after the scene so that no mist covers it.
    PaintLine(c, 160.0f, 150.0f, 160.0f, 112.0f, 6.0f, stone);
    PaintLine(c, 148.0f, 124.0f, 172.0f, 124.0f, 6.0f, stone);
    Rng rng = MakeRng(seed, 3);
    PaintEyes(c, rng, 8, RgbFromBytes(255, 200, 60));
    PaintTitle(c, "GAME OVER", 42, 26, {RgbFromBytes(255, 90, 60), RgbFromBytes(150, 10, 10), RgbFromBytes(20, 0, 0), 2});
    return c;
}

static Canvas VictoryPicture(uint32_t seed)
{
    const Scene dawn = {RgbFromBytes(70, 116, 180), RgbFromBytes(255, 206, 120), RgbFromBytes(96, 120, 110),
                        RgbFromBytes(52, 90, 56), RgbFromBytes(30, 56, 30), RgbFromBytes(240, 220, 190),
                        RgbFromBytes(255, 244, 200), 160.0f, 92.0f, 26.0f, false};
    Canvas c = PaintScene(dawn, seed);
    for (int ray = 0; ray < 12; ray++) {  // the sun's rays over the hills
        // The rays spread evenly over the upper half circle, from 7.5 to 172.5 degrees in steps of
        // 15. They start at radius 34, leaving a gap around the sun's 26, and end on an ellipse 90
        // wide and 70 high from its centre.
        const float a = PI * (ray + 0.5f) / 12.0f;
        PaintLine(c, 160.0f + 34.0f * std::cos(a), 92.0f - 34.0f * std::sin(a), 160.0f + 90.0f * std::cos(a),
                  92.0f - 70.0f * std::sin(a), 1.5f, RgbFromBytes(255, 236, 170));
    }
    PaintTitle(c, "VICTORY", 44, 22, {RgbFromBytes(255, 246, 170), RgbFromBytes(230, 150, 30), RgbFromBytes(60, 30, 6), 2});
    return c;
}

// The blitter skips every pixel of the bottom-left pixel's colour, even in a
// full-screen picture; the key there, used nowhere else, costs one pixel.
static Canvas Keyed(Canvas c)
{
    At(c, 0, MENU_HEIGHT - 1) = TRANSPARENT_KEY;
    return c;
}

// Must match the number of pictures MakeMenuPictures saves and returns.
int CountMenuPictures(const DataOptions&) { return 4; }

int MakeMenuPictures(const KindContext& context)
{
    const uint32_t seed = context.options->seed + 600;
    MakeFolderOf(context, GAME_OVER_PICTURE);
    SaveBmp(context, NumberedName(TITLE_PICTURE, 1).c_str(), Keyed(TitlePicture(false, seed)));
    CountFile(context);
    SaveBmp(context, NumberedName(TITLE_PICTURE, 2).c_str(), Keyed(TitlePicture(true, seed)));
    CountFile(context);
    SaveBmp(context, GAME_OVER_PICTURE, Keyed(GameOverPicture(seed)));
    CountFile(context);
    SaveBmp(context, VICTORY_PICTURE, Keyed(VictoryPicture(seed)));
    CountFile(context);
    return 4;
}
