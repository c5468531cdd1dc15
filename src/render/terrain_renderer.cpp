#include "render/terrain_renderer.h"

#include <algorithm>

#include "core/settings.h"
#include "core/vector_math.h"
#include "platform/thread_pool.h"
#include "render/sprite.h"
#include "world/terrain.h"

constexpr float FIRST_SAMPLE = 1.0f;
constexpr float SAMPLE_STEP = 0.25f;
// Samples this close to view_dist project the water surface, so that the
// far edge of the land meets the horizon.
constexpr float WATER_HORIZON = 1.26f;
// The blend of the first rows starts from a point this far behind the eye.
constexpr float START_BEHIND = 6.0f;

struct ColumnRay {
    const World* world;  // whose terrain the ray samples
    int32_t column;
    Vec4 eye;
    Vec4 start;        // the previous position before the first sample
    Vec4 step;         // the unit ray direction
    float row_scale;    // H x L, L the length of the ray through the plane
    float last_s;       // view_dist - 1
    float water_from_s;  // view_dist - 1.26
};

struct Tint {
    float blue, green, red;
};

static Vec4 Cross3(Vec4 a, Vec4 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// Colour as floats, for the blend with the previous sample.
static Tint TintOf(const World& world, const BilinearTaps& t)
{
    const TerrainColor color = ColorAtTaps(world, t);
    return {(float)color.blue, (float)color.green, (float)color.red};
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

// One step along a column's ray: where it is, the ground height there and
// the row it projects to.
struct Sample {
    BilinearTaps taps;
    float s, px, py, h, yproj;
};

// Samples are projected a batch at a time, ahead of the fill, so that their
// texel loads and divisions overlap instead of waiting on each fill.
constexpr int32_t BATCH = 32;

// Projects up to BATCH samples from distance s on; returns how many.
static int32_t ProjectBatch(const ColumnRay& ray, float s, Sample* batch)
{
    const float waterlevel = Settings.waterlevel;
    int32_t n = 0;
    for (; n < BATCH && s <= ray.last_s; n++, s += SAMPLE_STEP) {
        Sample& sample = batch[n];
        sample.s = s;
        sample.px = ray.eye.x + s * ray.step.x;
        sample.py = ray.eye.y + s * ray.step.y;
        const float pz = ray.eye.z + s * ray.step.z;
        sample.taps = BilinearAt(sample.px, sample.py);
        sample.h = HeightAtTaps(*ray.world, sample.taps);
        const float surface = s > ray.water_from_s ? waterlevel : sample.h;
        sample.yproj = (surface - pz) * ray.row_scale / (s * ProjectionScale);
    }
    return n;
}

// What the fill of a column carries from one sample to the next.
struct March {
    size_t bottom_row;  // pixel index of the column's bottom row
    Tint previous;
    BilinearTaps previous_taps;
    bool previous_known;  // else previous is still to be looked up from its taps
    Vec4 q;
    float ylast;
    int32_t ymax;
};

// Fills the rows the sample uncovers, plus the start row; returns true once
// the column is complete. Colour and normal are looked up only when a pixel
// is drawn: most far samples uncover no row at all.
static bool FillRows(const World& world, March& m, const Sample& sample, Frame& frame)
{
    const int32_t W = frame.width;
    const int32_t top = frame.height - 1;
    Pixel* scene = frame.ScenePixels.data();
    float* depthBuffer = frame.DepthBuffer.data();
    const int32_t ytop = std::min((int32_t)sample.yproj, top);
    const float span = sample.yproj - m.ylast;
    bool shaded = false;
    Tint current;
    Vec4 normal;
    size_t p = m.bottom_row - (size_t)m.ymax * W;
    for (int32_t y = m.ymax; y <= ytop; y++, p -= W) {
        if (!(depthBuffer[p] > sample.s))
            continue;
        if (!shaded) {
            current = TintOf(world, sample.taps);
            normal = NormalAtTaps(world, sample.taps);
            if (!m.previous_known)
                m.previous = TintOf(world, m.previous_taps);
            shaded = true;
        }
        const float a = ((float)y - m.ylast) / span;
        const float b = 1.0f - a;
        scene[p].blue = BlendByte(current.blue, m.previous.blue, a, b);
        scene[p].green = BlendByte(current.green, m.previous.green, a, b);
        scene[p].red = BlendByte(current.red, m.previous.red, a, b);
        frame.NormalBuffer[p] = normal;
        Vec4& position = frame.PositionBuffer[p];
        position.x = sample.px * a + m.q.x * b;
        position.y = sample.py * a + m.q.y * b;
        position.z = sample.h * a + m.q.z * b;
        depthBuffer[p] = sample.s;
    }
    // The top row now holds this sample or something nearer, and every
    // later sample is farther: the rest of the march changes nothing.
    if (ytop == top)
        return true;
    m.ymax = std::max(m.ymax, ytop);
    if (shaded)
        m.previous = current;
    m.previous_known = shaded;
    m.previous_taps = sample.taps;
    m.q = {sample.px, sample.py, sample.h, 0.0f};
    m.ylast = sample.yproj;
    return false;
}

static void MarchColumn(const ColumnRay& ray, Frame& frame)
{
    March m{};
    m.bottom_row = (size_t)(frame.height - 1) * frame.width + ray.column;
    m.previous_known = true;  // black
    m.q = ray.start;
    m.ylast = -1.0f;
    Sample batch[BATCH];
    float s = FIRST_SAMPLE;
    for (int32_t n; (n = ProjectBatch(ray, s, batch)) > 0; s = batch[n - 1].s + SAMPLE_STEP)
        for (int32_t k = 0; k < n; k++)
            if (FillRows(*ray.world, m, batch[k], frame))
                return;
}

// What every column's ray is made from.
struct TerrainView {
    ColumnRay common;  // all but the column's own fields
    Vec4 corner;       // bottom-left corner of the projection plane
    Vec4 right;
};

static void MarchColumns(const TerrainView& view, int32_t first, int32_t end, Frame& frame)
{
    const Vec4 eye = view.common.eye;
    const Vec4 corner = view.corner, right = view.right;
    const float lastColumn = (float)(frame.width - 1);
    ColumnRay ray = view.common;
    for (int32_t i = first; i < end; i++) {
        // A one-column screen looks straight ahead instead of dividing by zero.
        const float t = frame.width > 1 ? (float)i / lastColumn : 0.5f;
        const float across = 2.0f * PLANE_HALF_WIDTH * t;
        const Vec4 d = {(corner.x + across * right.x) - eye.x, (corner.y + across * right.y) - eye.y,
                        (corner.z + across * right.z) - eye.z, 0.0f};
        ray.column = i;
        ray.step = Normalized3(d);
        ray.row_scale = (float)frame.height * Length3(d);
        MarchColumn(ray, frame);
    }
}

// Columns of this many go to one thread at a time; each column writes only
// its own pixels.
constexpr int32_t COLUMNS_PER_PART = 4;

void RenderTerrain(const World& world, Vec4 eye, Vec4 direction, Frame& frame)
{
    const float lastS = (float)(Settings.view_dist - 1);
    if (lastS < 1.0f)
        return;
    const Vec4 f = Normalized3(direction);
    const Vec4 up = Normalized3({0.0f, 0.0f, 1.0f, 0.0f});
    const Vec4 r = Cross3(f, up);
    TerrainView view;
    view.right = Normalized3(r);
    const Vec4 screenUp = Normalized3(Cross3(r, f));
    const Vec4 right = view.right;
    view.corner = {eye.x + ProjectionScale * f.x - PLANE_HALF_WIDTH * right.x - PLANE_HALF_HEIGHT * screenUp.x,
                   eye.y + ProjectionScale * f.y - PLANE_HALF_WIDTH * right.y - PLANE_HALF_HEIGHT * screenUp.y,
                   eye.z + ProjectionScale * f.z - PLANE_HALF_WIDTH * right.z - PLANE_HALF_HEIGHT * screenUp.z,
                   0.0f};
    ColumnRay& ray = view.common;
    ray.world = &world;
    ray.eye = eye;
    ray.start = {eye.x - START_BEHIND * direction.x, eye.y - START_BEHIND * direction.y,
                 eye.z - START_BEHIND * direction.z, 0.0f};
    ray.last_s = lastS;
    ray.water_from_s = (float)Settings.view_dist - WATER_HORIZON;
    ParallelFor(frame.width, COLUMNS_PER_PART,
                [&view, &frame](int32_t first, int32_t end) { MarchColumns(view, first, end, frame); });
}
