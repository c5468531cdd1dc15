#include "render/terrain_renderer.h"

#include <algorithm>
#include <bit>

#include "core/settings.h"
#include "core/vector_math.h"
#include "platform/thread_pool.h"
#include "render/sprite.h"
#include "render/terrain_shading.h"
#include "world/terrain.h"

constexpr float FIRST_SAMPLE = 1.0f;
// Samples this close to view_dist project the water surface, so that the
// far edge of the land meets the horizon.
constexpr float WATER_HORIZON = 1.26f;
// The blend of the first rows starts from a point this far behind the eye.
constexpr float START_BEHIND = 6.0f;

static Vec4 Cross3(Vec4 a, Vec4 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

static Sample SampleOf(const ProjectedBatch& batch, int32_t k, int32_t c)
{
    return {batch.px[k][c], batch.py[k][c], batch.h[k][c], batch.yproj[k][c]};
}

// What the fill of a column carries from one sample to the next.
template <class Shading>
struct ColumnFill {
    Sample previous;              // the last sample of the previous batch
    int32_t tinted;               // the number of the last sample whose colour is known
    typename Shading::Tint tint;  // its colour
    size_t bottom_row;            // pixel index of the column's bottom row
};

// The fill of a group's columns.
template <class Shading>
struct GroupFill {
    ColumnFill<Shading> columns[GROUP_COLUMNS];
    // Every row of column c below next_rows[c] has been offered to a sample
    // and holds it, or something nearer: later samples are all farther.
    int32_t next_rows[GROUP_COLUMNS];
    uint32_t live;  // a bit for each column not yet complete
};

// What the rows newly reached show of the sample, number `number`.
template <class Shading>
struct RowShade {
    typename Shading::Tint current, previous;
    typename Shading::Normal normal;
};

template <class Shading>
static RowShade<Shading> ShadeOf(const World& world, const ColumnFill<Shading>& c, const Sample& at,
                                 const Sample& previous, int32_t number)
{
    const BilinearTaps taps = BilinearAt(at.px, at.py);
    RowShade<Shading> shade;
    shade.current = Shading::TintAt(world, taps);
    shade.normal = Shading::NormalAt(world, taps);
    shade.previous = c.tinted == number - 1 ? c.tint : Shading::TintAt(world, BilinearAt(previous.px, previous.py));
    return shade;
}

// Offers rows nextRow to ytop to the sample at distance s; returns whether
// the column is complete. Colour and normal are looked up only when a
// pixel is drawn.
template <class Shading>
static bool FillRows(const World& world, ColumnFill<Shading>& c, int32_t& nextRow, const Sample& at,
                     const Sample& previous, float s, int32_t number, Frame& frame)
{
    const int32_t W = frame.width;
    const int32_t ytop = std::min((int32_t)at.yproj, frame.height - 1);
    float* depthBuffer = frame.DepthBuffer.data();
    const float span = at.yproj - previous.yproj;
    bool shaded = false;
    RowShade<Shading> shade;
    size_t p = c.bottom_row - (size_t)nextRow * W;
    for (int32_t y = nextRow; y <= ytop; y++, p -= W) {
        if (!(depthBuffer[p] > s))
            continue;
        if (!shaded) {
            shade = ShadeOf(world, c, at, previous, number);
            shaded = true;
        }
        const float a = ((float)y - previous.yproj) / span;
        Shading::Draw(frame, p, shade.current, shade.previous, shade.normal, at, previous, a, 1.0f - a);
        depthBuffer[p] = s;
    }
    if (shaded) {
        c.tint = shade.current;
        c.tinted = number;
    }
    nextRow = ytop + 1;
    // The top row now holds this sample or something nearer.
    return ytop == frame.height - 1;
}

// Most samples reach no new row in any column of the group: they cost one
// test for all.
template <class Shading>
static void FillBatch(const World& world, GroupFill<Shading>& g, const ProjectedBatch& batch, float s, int32_t first,
                      int32_t count, Frame& frame)
{
    for (int32_t k = 0; k < count && g.live; k++, s += SAMPLE_STEP)
        for (uint32_t lanes = Shading::Reaching(batch.yproj[k], g.next_rows) & g.live; lanes; lanes &= lanes - 1) {
            const int32_t c = std::countr_zero(lanes);
            const Sample previous = k > 0 ? SampleOf(batch, k - 1, c) : g.columns[c].previous;
            if (FillRows(world, g.columns[c], g.next_rows[c], SampleOf(batch, k, c), previous, s, first + k, frame))
                g.live &= ~(1u << c);
        }
    for (int32_t c = 0; c < GROUP_COLUMNS; c++)
        g.columns[c].previous = SampleOf(batch, count - 1, c);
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

template <class Shading>
static void MarchGroup(const TerrainView& view, int32_t first, int32_t count, Frame& frame)
{
    const GroupRays rays = RaysOf(view, first, count, frame);
    GroupFill<Shading> fill;
    for (int32_t c = 0; c < GROUP_COLUMNS; c++) {
        fill.columns[c] =
            ColumnFill<Shading>{Sample{view.start.x, view.start.y, view.start.z, -1.0f}, -1, Shading::Black(),
                                (size_t)(frame.height - 1) * frame.width + (size_t)(first + c)};
        fill.next_rows[c] = 0;
    }
    fill.live = (1u << count) - 1;
    ProjectedBatch batch;
    float s = FIRST_SAMPLE;
    for (int32_t number = 0; fill.live && s <= view.last_s; number += BATCH) {
        int32_t n = 0;
        float end = s;
        for (; n < BATCH && end <= view.last_s; n++)
            end += SAMPLE_STEP;
        ProjectBatch(view.kernel, rays, s, n, batch);
        FillBatch(*view.world, fill, batch, s, number, n, frame);
        s = end;
    }
}

static void MarchColumns(const TerrainView& view, int32_t first, int32_t end, Frame& frame)
{
#if defined(TERRAIN_SHADING_SSE2)
    const auto march = view.kernel == MarchKernelScalar ? MarchGroup<ScalarShading> : MarchGroup<Sse2Shading>;
#else
    const auto march = MarchGroup<ScalarShading>;
#endif
    for (int32_t i = first; i < end; i += GROUP_COLUMNS)
        march(view, i, std::min(GROUP_COLUMNS, end - i), frame);
}

// Parts of whole groups, about this many a thread and at least two groups
// each. Each column writes only its own pixels, but neighbouring columns
// share the cache lines of every row: the fewer the boundaries between
// threads the less those lines move between cores, which costs more than
// a finer balance gains.
constexpr int32_t PARTS_PER_THREAD = 3;
constexpr int32_t LEAST_GROUPS_PER_PART = 2;

static int32_t ColumnsPerPart(int32_t width)
{
    const int32_t groups = (width + GROUP_COLUMNS - 1) / GROUP_COLUMNS;
    return std::max(LEAST_GROUPS_PER_PART, groups / (ThreadsForNextRun() * PARTS_PER_THREAD)) * GROUP_COLUMNS;
}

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
    ParallelFor(frame.width, ColumnsPerPart(frame.width),
                [&view, &frame](int32_t first, int32_t end) { MarchColumns(view, first, end, frame); });
}
