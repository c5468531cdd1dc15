#pragma once

#include <vector>

#include "canvas.h"
#include "color.h"
#include "vec3.h"

// The figures are built from these, in their own frame: x to the figure's
// right, y the way it faces, z up, in world units, standing on z = 0.
enum ShapeType { ShapeCone, ShapeEllipsoid };

struct Material {
    Rgb color;
    float shine = 0.0f;    // strength of the highlight
    float mottle = 0.0f;   // strength of the blotchy skin pattern
    float glow = 0.0f;     // lit from within: eyes, embers
};

struct Shape {
    ShapeType type;
    Vec3 a, b;           // cone: the two end centres; ellipsoid: a is the centre
    float ra, rb;        // cone: radii at a and at b (equal for a capsule)
    Vec3 axes[3];        // ellipsoid: unit axes
    float radii[3];
    Material material;
};

struct Model {
    std::vector<Shape> shapes;
};

// A sphere, a capsule or a cone with round ends, between the two centres.
void AddCone(Model& model, Vec3 a, Vec3 b, float ra, float rb, const Material& material);
void AddSphere(Model& model, Vec3 centre, float radius, const Material& material);
// An ellipsoid with the radii along x, y, z, turned first by `pitch` about
// x (nose up), then by `yaw` about z (to the left).
void AddBlob(Model& model, Vec3 centre, Vec3 radii, float pitch, float yaw, const Material& material);

// Turns the whole model about an axis through `pivot`.
void RotateModel(Model& model, Vec3 pivot, Vec3 axis, float angle);
void MoveModel(Model& model, Vec3 offset);
float LowestPoint(const Model& model);

// An orthographic view from the horizontal direction `viewAngle` (the
// camera's heading in the figure's frame, as the game measures yaw). The
// picture covers `span` world units across, centred on the figure's axis,
// and span * height / width units up from the ground.
struct View {
    float view_angle;
    float span;
    int width, height;
    int samples;          // per axis, for antialiasing
    float pitch = 0.0f;   // looking down, radians, as the eye sees things on the ground
    float lift = 0.0f;    // units from the picture's bottom up to the figure's foot
};

// The figure on the transparent key; the key stays in the bottom-left pixel.
Canvas RenderModel(const Model& model, const View& view);
