/*
 * Builds models out of round-ended cones and ellipsoids and draws them by casting parallel rays.
 * The Add functions append shapes, which can then be turned or moved as a whole before RenderModel
 * takes the model. For each sample, Trace skips shapes whose bounding sphere the ray misses, keeps
 * the nearest hit of the rest and has it shaded. Samples are averaged into pixels, and the outline
 * is darkened once the whole picture is there.
 */
#include "raycaster.h"

#include <algorithm>
#include <cmath>

#include "noise.h"

void AddCone(Model& model, Vec3 a, Vec3 b, float ra, float rb, const Material& material)
{
    Shape s{};
    s.type = ShapeCone;
    s.a = a;
    s.b = b;
    s.ra = ra;
    s.rb = rb;
    s.material = material;
    model.shapes.push_back(s);
}

void AddSphere(Model& model, Vec3 centre, float radius, const Material& material)
{
    AddBlob(model, centre, {radius, radius, radius}, 0.0f, 0.0f, material);
}

// The radii must not be zero, since HitEllipsoid divides by them.
void AddBlob(Model& model, Vec3 centre, Vec3 radii, float pitch, float yaw, const Material& material)
{
    Shape s{};
    s.type = ShapeEllipsoid;
    s.a = centre;
    const Vec3 X = {1, 0, 0}, Z = {0, 0, 1};
    s.axes[0] = Rotate(X, Z, yaw);
    // Pitch about X comes before yaw about Z, so the blob tilts about its own side axis whichever
    // way it faces. The X axis is unmoved by pitch and needs only the yaw.
    s.axes[1] = Rotate(Rotate({0, 1, 0}, X, pitch), Z, yaw);
    s.axes[2] = Rotate(Rotate(Z, X, pitch), Z, yaw);
    s.radii[0] = radii.x;
    s.radii[1] = radii.y;
    s.radii[2] = radii.z;
    s.material = material;
    model.shapes.push_back(s);
}

void RotateModel(Model& model, Vec3 pivot, Vec3 axis, float angle)
{
    for (Shape& s : model.shapes) {
        s.a = pivot + Rotate(s.a - pivot, axis, angle);
        s.b = pivot + Rotate(s.b - pivot, axis, angle);
        // Axes are directions, so they turn without the pivot; cones do not use them.
        for (Vec3& v : s.axes)
            v = Rotate(v, axis, angle);
    }
}

void MoveModel(Model& model, Vec3 offset)
{
    for (Shape& s : model.shapes) {
        s.a = s.a + offset;
        s.b = s.b + offset;
    }
}

static float ShapeBottom(const Shape& s)
{
    if (s.type == ShapeCone)
        return std::min(s.a.z - s.ra, s.b.z - s.rb);
    // With upright axes and radii 1, 1, 2 the sum is 4, so the bottom lies 2 below the centre.
    float reach = 0.0f;  // half the ellipsoid's height: the length of (r_i * axis_i.z)
    for (int i = 0; i < 3; i++)
        reach += s.radii[i] * s.radii[i] * s.axes[i].z * s.axes[i].z;
    return s.a.z - std::sqrt(reach);
}

float LowestPoint(const Model& model)
{
    // An empty model returns this start value.
    float low = 1e9f;
    for (const Shape& s : model.shapes)
        low = std::min(low, ShapeBottom(s));
    return low;
}

struct Hit {
    float t;
    Vec3 normal;
};

// Cone with round ends, after Inigo Quilez's closed form.
static bool HitCone(const Shape& s, Vec3 ro, Vec3 rd, Hit& hit)
{
    // The formulas take rd to be of unit length; t is then the distance along the ray.
    const Vec3 ba = s.b - s.a, oa = ro - s.a, ob = ro - s.b;
    const float rr = s.ra - s.rb;
    const float m0 = Dot(ba, ba), m1 = Dot(ba, oa), m2 = Dot(ba, rd), m3 = Dot(rd, oa);
    const float m5 = Dot(oa, oa), m6 = Dot(ob, rd), m7 = Dot(ob, ob);
    // If one end sphere swallows the other, d2 is not positive, the range test on y below cannot
    // pass, and only the end spheres can be hit.
    const float d2 = m0 - rr * rr;
    const float k2 = d2 - m2 * m2;
    const float k1 = d2 * m3 - m1 * m2 + m2 * rr * s.ra;
    const float k0 = d2 * m5 - m1 * m1 + m1 * rr * s.ra * 2.0f - m0 * s.ra * s.ra;
    const float h = k1 * k1 - k0 * k2;
    if (h < 0.0f)
        return false;
    // k2 near zero means the ray runs parallel to the slanted side, where the division would blow
    // up; the round ends are still tried.
    if (std::fabs(k2) > 1e-9f) {
        const float t = (-std::sqrt(h) - k1) / k2;
        const float y = m1 - s.ra * rr + t * m2;
        // y tells where the hit lies along the side. With equal radii it is the hit's projection
        // on a-b, from 0 at a to the squared length at b; outside that range the ends take over.
        if (y > 0.0f && y < d2) {
            hit = {t, Normalize((oa + rd * t) * d2 - ba * y)};
            return true;
        }
    }
    const float h1 = m3 * m3 - m5 + s.ra * s.ra, h2 = m6 * m6 - m7 + s.rb * s.rb;
    // Stands for no hit until an end sphere supplies a nearer one.
    hit.t = 1e30f;
    if (h1 > 0.0f) {
        const float t = -m3 - std::sqrt(h1);
        hit = {t, (oa + rd * t) * (1.0f / s.ra)};
    }
    if (h2 > 0.0f) {
        const float t = -m6 - std::sqrt(h2);
        if (t < hit.t)
            hit = {t, (ob + rd * t) * (1.0f / s.rb)};
    }
    return hit.t < 1e29f;
}

static bool HitEllipsoid(const Shape& s, Vec3 ro, Vec3 rd, Hit& hit)
{
    const Vec3 o = ro - s.a;
    // Ray and origin are scaled into a space where the ellipsoid is a unit sphere. ld is
    // deliberately not normalised: t then remains a world distance that can be compared with hits
    // on other shapes.
    const Vec3 lo = {Dot(o, s.axes[0]) / s.radii[0], Dot(o, s.axes[1]) / s.radii[1], Dot(o, s.axes[2]) / s.radii[2]};
    const Vec3 ld = {Dot(rd, s.axes[0]) / s.radii[0], Dot(rd, s.axes[1]) / s.radii[1], Dot(rd, s.axes[2]) / s.radii[2]};
    const float a = Dot(ld, ld), b = Dot(lo, ld), c = Dot(lo, lo) - 1.0f;
    const float h = b * b - a * c;
    if (h < 0.0f)
        return false;
    const float t = (-b - std::sqrt(h)) / a;
    const Vec3 p = lo + ld * t;
    // Dividing by the radii a second time gives the true normal of the stretched surface, not the
    // direction from the centre.
    hit = {t, Normalize(s.axes[0] * (p.x / s.radii[0]) + s.axes[1] * (p.y / s.radii[1]) +
                        s.axes[2] * (p.z / s.radii[2]))};
    return true;
}

struct Bound {
    Vec3 centre;
    float radius;
};

static Bound BoundOf(const Shape& s)
{
    // Half the length plus the larger radius covers both ends: length 4 with radii 1 and 0.5 gives
    // 3.
    if (s.type == ShapeCone)
        return {(s.a + s.b) * 0.5f, Length(s.b - s.a) * 0.5f + std::max(s.ra, s.rb)};
    return {s.a, std::max({s.radii[0], s.radii[1], s.radii[2]})};
}

// Blends hashed values at the eight surrounding lattice corners, with a smoothed weight that hides
// the cell borders. The result stays within 0 .. 1.
static float ValueNoise3(Vec3 p)
{
    const float fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const int x = (int)fx, y = (int)fy, z = (int)fz;
    const float u = p.x - fx, v = p.y - fy, w = p.z - fz;
    auto corner = [&](int dx, int dy, int dz) {
        return Hash3((uint32_t)(x + dx), (uint32_t)(y + dy), (uint32_t)(z + dz) * 7919u) * (1.0f / 4294967296.0f);
    };
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t * t * (3.0f - 2.0f * t); };
    return lerp(lerp(lerp(corner(0, 0, 0), corner(1, 0, 0), u), lerp(corner(0, 1, 0), corner(1, 1, 0), u), v),
                lerp(lerp(corner(0, 0, 1), corner(1, 0, 1), u), lerp(corner(0, 1, 1), corner(1, 1, 1), u), v), w);
}

struct Camera {
    Vec3 forward, right, up, light, half;
};

static Camera CameraFor(float viewAngle, float pitch)
{
    Camera c;
    // Angle 0 looks along +Y with +X to the right; a positive pitch tilts the view downwards.
    const Vec3 level = {-std::sin(viewAngle), std::cos(viewAngle), 0.0f};
    c.forward = level * std::cos(pitch) + Vec3{0, 0, -std::sin(pitch)};
    c.right = {std::cos(viewAngle), std::sin(viewAngle), 0.0f};
    c.up = Cross(c.right, c.forward);
    // Light from above, over the viewer's left shoulder, in every view alike.
    c.light = Normalize(c.forward * -0.55f + c.right * -0.45f + c.up * 0.75f);
    // One half vector serves the whole picture because all rays share a direction.
    c.half = Normalize(c.light - c.forward);
    return c;
}

static Rgb Shade(const Shape& s, Vec3 point, Vec3 n, const Camera& cam)
{
    const Material& m = s.material;
    Rgb base = m.color;
    if (m.mottle > 0.0f) {
        // Measured from the shape's own point a, so the blotches travel with the shape when
        // MoveModel shifts it.
        const Vec3 q = (point - s.a) * 7.0f;
        const float blotch = ValueNoise3(q) * 0.6f + ValueNoise3(q * 2.7f) * 0.4f;
        base = base * (1.0f - m.mottle * SmoothStep(0.4f, 0.8f, blotch));
    }
    // Light wraps a little past the edge: a surface at right angles to it still gets 0.25 / 1.25 =
    // 0.2.
    const float diffuse = Clamp01((Dot(n, cam.light) + 0.25f) / 1.25f);
    const float facing = Clamp01(-Dot(n, cam.forward));
    const float rim = std::pow(1.0f - facing, 3.0f);
    const float highlight = m.shine * std::pow(Clamp01(Dot(n, cam.half)), 28.0f);
    // Darkens towards z = 0, so models are expected to stand at that height; from 0.7 upwards the
    // factor is 1.
    const float ground = 0.72f + 0.28f * SmoothStep(0.0f, 0.7f, point.z);
    Rgb c = base * ((0.3f + 0.8f * diffuse) * ground) + base * (0.35f * rim) + Rgb{highlight, highlight, highlight * 0.95f};
    if (m.glow > 0.0f)
        c = Mix(c, base * (1.0f + 0.4f * facing), m.glow);
    return c;
}

// bounds must hold one entry per shape, in the same order as model.shapes.
static bool Trace(const Model& model, const std::vector<Bound>& bounds, Vec3 ro, const Camera& cam, Rgb& color)
{
    const Vec3 rd = cam.forward;
    float nearest = 1e30f;
    Hit best{};
    const Shape* bestShape = nullptr;
    for (size_t i = 0; i < model.shapes.size(); i++) {
        const Vec3 oc = ro - bounds[i].centre;
        const float b = Dot(oc, rd), c = Dot(oc, oc) - bounds[i].radius * bounds[i].radius;
        // The ray's line passes outside the bounding sphere, so the costlier exact test can be
        // skipped.
        if (b * b - c < 0.0f)
            continue;
        const Shape& s = model.shapes[i];
        Hit hit{};
        const bool found = s.type == ShapeCone ? HitCone(s, ro, rd, hit) : HitEllipsoid(s, ro, rd, hit);
        if (found && hit.t > 0.0f && hit.t < nearest) {
            nearest = hit.t;
            best = hit;
            bestShape = &s;
        }
    }
    if (!bestShape)
        return false;
    color = Shade(*bestShape, ro + rd * nearest, Normalize(best.normal), cam);
    return true;
}

// A dark edge keeps the figure readable against any ground when it is small.
static void DarkenOutline(Canvas& canvas)
{
    const Canvas source = canvas;
    auto clear = [&](int x, int y) {
        // Beyond the picture counts as clear, so a figure cut off by the border gets a dark edge
        // there too. Diagonal neighbours are not looked at.
        return x < 0 || y < 0 || x >= canvas.width || y >= canvas.height ||
               source.pixels[(size_t)y * canvas.width + x] == TRANSPARENT_KEY;
    };
    for (int y = 0; y < canvas.height; y++)
        for (int x = 0; x < canvas.width; x++) {
            if (clear(x, y) || !(clear(x - 1, y) || clear(x + 1, y) || clear(x, y - 1) || clear(x, y + 1)))
                continue;
            Pixel24& p = At(canvas, x, y);
            p = {(uint8_t)(p.blue * 0.55f), (uint8_t)(p.green * 0.55f), (uint8_t)(p.red * 0.55f)};
            // A darkened pixel equal to the key would become a hole in the figure; changing green
            // avoids that as long as the key's own green is not 1.
            if (p == TRANSPARENT_KEY)
                p.green = 1;
        }
}

Canvas RenderModel(const Model& model, const View& view)
{
    Canvas canvas = MakeCanvas(view.width, view.height, TRANSPARENT_KEY);
    const Camera cam = CameraFor(view.view_angle, view.pitch);
    std::vector<Bound> bounds;
    for (const Shape& s : model.shapes)
        bounds.push_back(BoundOf(s));
    // Also used vertically, so pixels are square and span fixes the scale by width alone: 9 units
    // over 160 pixels is 0.05625 each.
    const float pixel = view.span / view.width;
    const int n = std::max(1, view.samples);
    for (int y = 0; y < view.height; y++)
        for (int x = 0; x < view.width; x++) {
            Rgb sum = {0, 0, 0};
            int hits = 0;
            for (int sy = 0; sy < n; sy++)
                for (int sx = 0; sx < n; sx++) {
                    const float lateral = (x + (sx + 0.5f) / n) * pixel - view.span * 0.5f;
                    // Rows count down from the top while height counts up, so the bottom edge lies
                    // at -lift.
                    const float height = (view.height - y - (sy + 0.5f) / n) * pixel - view.lift;
                    // Starting 50 units back puts the model in front of the ray; Trace drops hits
                    // at or behind the start.
                    const Vec3 ro = cam.right * lateral + cam.up * height - cam.forward * 50.0f;
                    Rgb c;
                    if (Trace(model, bounds, ro, cam, c)) {
                        sum = sum + c;
                        hits++;
                    }
                }
            // At least half the samples must hit: 5 of 9 when n is 3. Averaging over hits alone
            // keeps the background out of the edge colour, and the test also rules out dividing by
            // zero.
            if (2 * hits >= n * n)
                PutFigurePixel(canvas, x, y, sum * (1.0f / hits));
        }
    DarkenOutline(canvas);
    // Comes last so that the bottom left pixel holds the key even where the figure covers it.
    At(canvas, 0, view.height - 1) = TRANSPARENT_KEY;
    return canvas;
}
