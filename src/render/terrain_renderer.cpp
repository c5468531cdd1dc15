#include "render/terrain_renderer.h"

#include <algorithm>

#include "app/settings.h"
#include "console/frame_buffers.h"
#include "game/vector_math.h"
#include "render/sprite.h"
#include "world/terrain.h"

constexpr float FIRST_SAMPLE = 1.0f;
constexpr float SAMPLE_STEP = 0.25f;
constexpr float PLANE_HALF_WIDTH = 2.0f;
constexpr float PLANE_HALF_HEIGHT = 1.5f;
// Samples this close to view_dist project the water surface, so that the
// far edge of the land meets the horizon.
constexpr float WATER_HORIZON = 1.26f;
// The blend of the first rows starts from a point this far behind the eye.
constexpr float START_BEHIND = 6.0f;

struct ColumnRay {
    int32_t column;
    Vec4 eye;
    Vec4 start;        // the previous position before the first sample
    Vec4 step;         // the unit ray direction
    float rowScale;    // H x L, L the length of the ray through the plane
    float lastS;       // view_dist - 1
    float waterFromS;  // view_dist - 1.26
};

struct Tint {
    float blue, green, red;
};

static Vec4 Cross3(Vec4 a, Vec4 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// Height, colour and normal from one set of taps, in the samplers' own
// arithmetic, so the results equal theirs bit for bit.
static float HeightOf(const BilinearTaps& t)
{
    const Texel* map = TerrainMap;
    return (t.w00 * (float)map[t.i00].height + t.w01 * (float)map[t.i01].height +
            t.w11 * (float)map[t.i11].height + t.w10 * (float)map[t.i10].height) *
           0.25f;
}

static Tint TintOf(const BilinearTaps& t)
{
    const Texel a = TerrainMap[t.i00], b = TerrainMap[t.i01], c = TerrainMap[t.i11], d = TerrainMap[t.i10];
    return {(float)BlendColorChannel(t, a.blue, b.blue, c.blue, d.blue),
            (float)BlendColorChannel(t, a.green, b.green, c.green, d.green),
            (float)BlendColorChannel(t, a.red, b.red, c.red, d.red)};
}

static Vec4 NormalOf(const BilinearTaps& t)
{
    const Vec4 a = NormalMap[t.i00], b = NormalMap[t.i01], c = NormalMap[t.i11], d = NormalMap[t.i10];
    const float nx = t.w00 * a.x + t.w01 * b.x + t.w11 * c.x + t.w10 * d.x;
    const float ny = t.w00 * a.y + t.w01 * b.y + t.w11 * c.y + t.w10 * d.y;
    const float nz = t.w00 * a.z + t.w01 * b.z + t.w11 * c.z + t.w10 * d.z;
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz) + NORMALIZE_EPSILON;
    return {nx / length, ny / length, nz / length, 0.0f};
}

// Rows just below the previous sample's projection blend past it; the
// result saturates instead of wrapping round the byte.
static uint8_t BlendByte(float current, float previous, float a, float b)
{
    const float v = current * a + previous * b;
    if (!(v > 0.0f))
        return 0;
    return v < 255.0f ? (uint8_t)(int32_t)v : (uint8_t)255;
}

// Colour and normal are looked up only for a sample that draws a pixel:
// most far samples uncover no row at all.
static void MarchColumn(const ColumnRay& ray)
{
    const int32_t W = frameWidth;
    const int32_t top = frameHeight - 1;
    const float waterlevel = Settings.waterlevel;
    const size_t bottomRow = (size_t)top * W + ray.column;
    Tint previous = {0.0f, 0.0f, 0.0f};
    BilinearTaps previousTaps{};
    bool previousKnown = true;
    Vec4 q = ray.start;
    float ylast = -1.0f;
    int32_t ymax = 0;
    for (float s = FIRST_SAMPLE; s <= ray.lastS; s += SAMPLE_STEP) {
        const float px = ray.eye.x + s * ray.step.x;
        const float py = ray.eye.y + s * ray.step.y;
        const float pz = ray.eye.z + s * ray.step.z;
        const BilinearTaps taps = BilinearAt(px, py);
        const float h = HeightOf(taps);
        const float surface = s > ray.waterFromS ? waterlevel : h;
        const float yproj = (surface - pz) * ray.rowScale / (s * ProjectionScale);
        const int32_t ytop = std::min((int32_t)yproj, top);
        const float span = yproj - ylast;
        bool shaded = false;
        Tint current;
        Vec4 normal;
        size_t p = bottomRow - (size_t)ymax * W;
        for (int32_t y = ymax; y <= ytop; y++, p -= W) {
            if (!(DepthBuffer[p] > s))
                continue;
            if (!shaded) {
                current = TintOf(taps);
                normal = NormalOf(taps);
                if (!previousKnown)
                    previous = TintOf(previousTaps);
                previousKnown = shaded = true;
            }
            const float a = ((float)y - ylast) / span;
            const float b = 1.0f - a;
            ScenePixels[p].blue = BlendByte(current.blue, previous.blue, a, b);
            ScenePixels[p].green = BlendByte(current.green, previous.green, a, b);
            ScenePixels[p].red = BlendByte(current.red, previous.red, a, b);
            NormalBuffer[p] = normal;
            Vec4& position = PositionBuffer[p];
            position.x = px * a + q.x * b;
            position.y = py * a + q.y * b;
            position.z = h * a + q.z * b;
            DepthBuffer[p] = s;
        }
        // The top row now holds this sample or something nearer, and every
        // later sample is farther: the rest of the march changes nothing.
        if (ytop == top)
            return;
        ymax = std::max(ymax, ytop);
        if (shaded)
            previous = current;
        previousKnown = shaded;
        previousTaps = taps;
        q = {px, py, h, 0.0f};
        ylast = yproj;
    }
}

void RenderTerrain(Vec4 eye, Vec4 direction)
{
    const float lastS = (float)(Settings.view_dist - 1);
    if (lastS < 1.0f)
        return;
    const Vec4 f = Normalized3(direction);
    const Vec4 up = Normalized3({0.0f, 0.0f, 1.0f, 0.0f});
    const Vec4 r = Cross3(f, up);
    const Vec4 right = Normalized3(r);
    const Vec4 screenUp = Normalized3(Cross3(r, f));
    const Vec4 corner = {eye.x + ProjectionScale * f.x - PLANE_HALF_WIDTH * right.x - PLANE_HALF_HEIGHT * screenUp.x,
                         eye.y + ProjectionScale * f.y - PLANE_HALF_WIDTH * right.y - PLANE_HALF_HEIGHT * screenUp.y,
                         eye.z + ProjectionScale * f.z - PLANE_HALF_WIDTH * right.z - PLANE_HALF_HEIGHT * screenUp.z,
                         0.0f};
    ColumnRay ray;
    ray.eye = eye;
    ray.start = {eye.x - START_BEHIND * direction.x, eye.y - START_BEHIND * direction.y,
                 eye.z - START_BEHIND * direction.z, 0.0f};
    ray.lastS = lastS;
    ray.waterFromS = (float)Settings.view_dist - WATER_HORIZON;
    const float lastColumn = (float)(frameWidth - 1);
    for (int32_t i = 0; i < frameWidth; i++) {
        // A one-column screen looks straight ahead instead of dividing by zero.
        const float t = frameWidth > 1 ? (float)i / lastColumn : 0.5f;
        const float across = 2.0f * PLANE_HALF_WIDTH * t;
        const Vec4 d = {(corner.x + across * right.x) - eye.x, (corner.y + across * right.y) - eye.y,
                        (corner.z + across * right.z) - eye.z, 0.0f};
        ray.column = i;
        ray.step = Normalized3(d);
        ray.rowScale = (float)frameHeight * Length3(d);
        MarchColumn(ray);
    }
}
