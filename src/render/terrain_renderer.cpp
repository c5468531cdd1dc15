#include "render/terrain_renderer.h"

#include <algorithm>

#include "core/settings.h"
#include "core/vector_math.h"
#include "platform/thread_pool.h"
#include "render/sprite.h"
#include "world/terrain.h"

constexpr float FIRST_SAMPLE = 1.0f;
// Samples this close to view_dist project the water surface, so that the
// far edge of the land meets the horizon.
constexpr float WATER_HORIZON = 1.26f;
// The blend of the first rows starts from a point this far behind the eye.
constexpr float START_BEHIND = 6.0f;

struct Tint {
    float blue, green, red;
};

static Vec4 Cross3(Vec4 a, Vec4 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// Colour as floats, for the blend with the previous sample.
static Tint TintAt(const World& world, const BilinearTaps& t)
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

// One projected sample of a column.
struct Sample {
    float px, py, h, yproj;
};

static Sample SampleOf(const ProjectedBatch& batch, int32_t k, int32_t c)
{
    return {batch.px[k][c], batch.py[k][c], batch.h[k][c], batch.yproj[k][c]};
}

// What the fill of a column carries from one sample to the next.
struct ColumnFill {
    size_t bottom_row;  // pixel index of the column's bottom row
    // Every row below has been offered to a sample and holds it, or
    // something nearer: later samples are all farther.
    int32_t next_row;
    Sample previous;      // the last sample of the previous batch
    int32_t tinted;       // the number of the last sample whose colour is known
    Tint tint;            // its colour
    bool done;
};

// What the rows newly reached show of the sample, number `number`.
struct Shading {
    Tint current, previous;
    Vec4 normal;
};

static Shading ShadingOf(const World& world, const ColumnFill& c, const Sample& at, const Sample& previous,
                         int32_t number)
{
    const BilinearTaps taps = BilinearAt(at.px, at.py);
    Shading shading;
    shading.current = TintAt(world, taps);
    shading.normal = NormalAtTaps(world, taps);
    shading.previous = c.tinted == number - 1 ? c.tint : TintAt(world, BilinearAt(previous.px, previous.py));
    return shading;
}

// Offers rows next_row to ytop to the sample at distance s. Colour and
// normal are looked up only when a pixel is drawn.
static void FillRows(const World& world, ColumnFill& c, const Sample& at, const Sample& previous, float s,
                     int32_t number, int32_t ytop, Frame& frame)
{
    const int32_t W = frame.width;
    float* depthBuffer = frame.DepthBuffer.data();
    const float span = at.yproj - previous.yproj;
    bool shaded = false;
    Shading shading;
    size_t p = c.bottom_row - (size_t)c.next_row * W;
    for (int32_t y = c.next_row; y <= ytop; y++, p -= W) {
        if (!(depthBuffer[p] > s))
            continue;
        if (!shaded) {
            shading = ShadingOf(world, c, at, previous, number);
            shaded = true;
        }
        const float a = ((float)y - previous.yproj) / span;
        const float b = 1.0f - a;
        Pixel& pixel = frame.ScenePixels[p];
        pixel.blue = BlendByte(shading.current.blue, shading.previous.blue, a, b);
        pixel.green = BlendByte(shading.current.green, shading.previous.green, a, b);
        pixel.red = BlendByte(shading.current.red, shading.previous.red, a, b);
        frame.NormalBuffer[p] = shading.normal;
        Vec4& position = frame.PositionBuffer[p];
        position.x = at.px * a + previous.px * b;
        position.y = at.py * a + previous.py * b;
        position.z = at.h * a + previous.h * b;
        depthBuffer[p] = s;
    }
    if (shaded) {
        c.tint = shading.current;
        c.tinted = number;
    }
    c.next_row = ytop + 1;
    // The top row now holds this sample or something nearer.
    c.done = ytop == frame.height - 1;
}

// Most samples reach no new row: they cost a load and a compare.
static void FillColumn(const World& world, ColumnFill& c, const ProjectedBatch& batch, int32_t column, float s,
                       int32_t first, int32_t count, Frame& frame)
{
    const int32_t top = frame.height - 1;
    for (int32_t k = 0; k < count; k++, s += SAMPLE_STEP) {
        const int32_t ytop = std::min((int32_t)batch.yproj[k][column], top);
        if (ytop < c.next_row)
            continue;
        const Sample previous = k > 0 ? SampleOf(batch, k - 1, column) : c.previous;
        FillRows(world, c, SampleOf(batch, k, column), previous, s, first + k, ytop, frame);
        if (c.done)
            return;
    }
    c.previous = SampleOf(batch, count - 1, column);
}

// What every column's ray is made from.
struct TerrainView {
    const World* world;
    MarchKernel kernel;
    Vec4 eye;
    Vec4 start;   // the previous position before the first sample
    Vec4 corner;  // bottom-left corner of the projection plane
    Vec4 right;
    float last_s;        // view_dist - 1
    float water_from_s;  // view_dist - 1.26
};

// Rays of columns first to first + count - 1; the last repeats into the
// unused lanes.
static GroupRays RaysOf(const TerrainView& view, int32_t first, int32_t count, const Frame& frame)
{
    GroupRays rays;
    rays.height_quads = view.world->height_quads.get();
    rays.eye = view.eye;
    rays.water_from_s = view.water_from_s;
    rays.waterlevel = Settings.waterlevel;
    const Vec4 eye = view.eye, corner = view.corner, right = view.right;
    const float lastColumn = (float)(frame.width - 1);
    for (int32_t c = 0; c < GROUP_COLUMNS; c++) {
        const int32_t i = first + std::min(c, count - 1);
        // A one-column screen looks straight ahead instead of dividing by zero.
        const float t = frame.width > 1 ? (float)i / lastColumn : 0.5f;
        const float across = 2.0f * PLANE_HALF_WIDTH * t;
        const Vec4 d = {(corner.x + across * right.x) - eye.x, (corner.y + across * right.y) - eye.y,
                        (corner.z + across * right.z) - eye.z, 0.0f};
        const Vec4 step = Normalized3(d);
        rays.step_x[c] = step.x;
        rays.step_y[c] = step.y;
        rays.step_z[c] = step.z;
        rays.row_scale[c] = (float)frame.height * Length3(d);
    }
    return rays;
}

static void MarchGroup(const TerrainView& view, int32_t first, int32_t count, Frame& frame)
{
    const GroupRays rays = RaysOf(view, first, count, frame);
    ColumnFill fills[GROUP_COLUMNS];
    for (int32_t c = 0; c < count; c++)
        fills[c] = ColumnFill{(size_t)(frame.height - 1) * frame.width + (size_t)(first + c), 0,
                              Sample{view.start.x, view.start.y, view.start.z, -1.0f}, -1, Tint{0.0f, 0.0f, 0.0f},
                              false};
    ProjectedBatch batch;
    int32_t live = count;
    float s = FIRST_SAMPLE;
    for (int32_t number = 0; live > 0 && s <= view.last_s; number += BATCH) {
        int32_t n = 0;
        float end = s;
        for (; n < BATCH && end <= view.last_s; n++)
            end += SAMPLE_STEP;
        ProjectBatch(view.kernel, rays, s, n, batch);
        for (int32_t c = 0; c < count; c++)
            if (!fills[c].done) {
                FillColumn(*view.world, fills[c], batch, c, s, number, n, frame);
                live -= fills[c].done;
            }
        s = end;
    }
}

static void MarchColumns(const TerrainView& view, int32_t first, int32_t end, Frame& frame)
{
    for (int32_t i = first; i < end; i += GROUP_COLUMNS)
        MarchGroup(view, i, std::min(GROUP_COLUMNS, end - i), frame);
}

// Columns of this many go to one thread at a time; each column writes only
// its own pixels.
constexpr int32_t COLUMNS_PER_PART = GROUP_COLUMNS;

void RenderTerrain(const World& world, Vec4 eye, Vec4 direction, Frame& frame)
{
    RenderTerrainWith(BestMarchKernel(), world, eye, direction, frame);
}

void RenderTerrainWith(MarchKernel kernel, const World& world, Vec4 eye, Vec4 direction, Frame& frame)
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
    view.world = &world;
    view.kernel = kernel;
    view.eye = eye;
    view.start = {eye.x - START_BEHIND * direction.x, eye.y - START_BEHIND * direction.y,
                  eye.z - START_BEHIND * direction.z, 0.0f};
    view.last_s = lastS;
    view.water_from_s = (float)Settings.view_dist - WATER_HORIZON;
    ParallelFor(frame.width, COLUMNS_PER_PART,
                [&view, &frame](int32_t first, int32_t end) { MarchColumns(view, first, end, frame); });
}
