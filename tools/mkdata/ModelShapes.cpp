/*
 * Builds solids by appending points, UVs and triangles to a ModelNode, so several shapes can share
 * one node. Boxes and floors go through AddQuad, and the label box reworks what AddBox has just
 * appended; cylinders and lathes compute their own rings. Corner order carries the facing
 * throughout, and point indices are 16-bit, which limits a node to 65536 points.
 */
#include "tools/mkdata/ModelShapes.h"

#include <cmath>
#include <cstddef>

namespace {

// One side as two triangles, corners counter-clockwise seen from outside.
void AddQuad(ModelNode& node, const Vector3 (&corner)[4], const std::string& material,
             float repeat = 1.0f) {
    // Corner 0 takes the texture's bottom left; u grows toward corner 1 and v toward corner 3. A
    // repeat of 4 puts 4.0 at the far edges, so the texture tiles four times each way.
    const uint16_t a = node.AddPoint(corner[0], 0.0f, 0.0f);
    const uint16_t b = node.AddPoint(corner[1], repeat, 0.0f);
    const uint16_t c = node.AddPoint(corner[2], repeat, repeat);
    const uint16_t d = node.AddPoint(corner[3], 0.0f, repeat);
    node.AddFace(a, b, c, material);
    node.AddFace(a, c, d, material);
}

} // namespace

// lo must be below hi on each axis, since swapping one pair turns the faces inside out.
// AddLabelBox relies on the order of the sides: the two z sides come first, as points 0 to 7 and
// triangles 0 to 3 of the 24 points and 12 triangles added.
void AddBox(ModelNode& node, const Vector3& lo, const Vector3& hi, const std::string& material) {
    const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
    const Vector3 sides[6][4] = {
        {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, // +z
        {{x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}}, // -z
        {{x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}}, // +x
        {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}, // -x
        {{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}}, // +y
        {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, // -y
    };
    for (const auto& side : sides) {
        AddQuad(node, side, material);
    }
}

void AddLabelBox(ModelNode& node, const Vector3& lo, const Vector3& hi,
                 const std::string& material) {
    // Remembering where the box starts leaves shapes already in the node untouched.
    const auto first = static_cast<std::ptrdiff_t>(node.faces.size());
    const size_t firstPoint = node.points.size();
    AddBox(node, lo, hi, material);
    // The four rims show the picture's corner texel (a label's frame) rather than the whole
    // label squeezed into a strip, which a view from above or below would show as ghost text.
    for (size_t i = firstPoint + 8; i < node.points.size(); ++i) {
        node.uv[2 * i] = 0.0f;
        node.uv[2 * i + 1] = 0.0f;
    }
    // The two z faces (the box's first four triangles) again at the end, their u running with
    // the view's x: the engine mirrors the file's x, so the box's own mapping reads backwards.
    node.faces.erase(node.faces.begin() + first, node.faces.begin() + first + 4);
    // Only faces were erased, not points, so the rim triangles' indices still hold. The new z
    // sides need points of their own because their u is reversed: 1 at x0 and 0 at x1 on both.
    const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
    const struct {
        Vector3 corner[4];
        float u[4];
    } sides[2] = {
        {{{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, {1.0f, 0.0f, 0.0f, 1.0f}},
        {{{x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}}, {1.0f, 0.0f, 0.0f, 1.0f}},
    };
    const float v[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (const auto& side : sides) {
        uint16_t p[4];
        for (int i = 0; i < 4; ++i) {
            p[i] = node.AddPoint(side.corner[i], side.u[i], v[i]);
        }
        node.AddFace(p[0], p[1], p[2], material);
        node.AddFace(p[0], p[2], p[3], material);
    }
}

// Each segment adds six points and four triangles, so 32 sides make 192 points and 128 triangles.
// Sharing no points between segments lets the last one end at u = 1 while the first starts at u =
// 0.
void AddCylinder(ModelNode& node, const Vector3& base, float radius, float height, int sides,
                 const std::string& material) {
    const float step = 6.28318530718f / static_cast<float>(sides);
    for (int i = 0; i < sides; ++i) {
        const float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1);
        const float u0 = static_cast<float>(i) / static_cast<float>(sides);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vector3 p0(base.x + radius * std::cos(a0), base.y, base.z + radius * std::sin(a0));
        const Vector3 p1(base.x + radius * std::cos(a1), base.y, base.z + radius * std::sin(a1));
        const uint16_t b0 = node.AddPoint(p0, u0, 0.0f);
        const uint16_t b1 = node.AddPoint(p1, u1, 0.0f);
        const uint16_t t1 = node.AddPoint(Vector3(p1.x, base.y + height, p1.z), u1, 1.0f);
        const uint16_t t0 = node.AddPoint(Vector3(p0.x, base.y + height, p0.z), u0, 1.0f);
        // Angles grow from +x toward +z, so b0, t1, b1 is the order that faces outward. For the
        // same reason the bottom fan runs b0 to b1 and the top fan t1 to t0.
        node.AddFace(b0, t1, b1, material);
        node.AddFace(b0, t0, t1, material);
        const uint16_t bottom = node.AddPoint(base, 0.5f, 0.5f);
        node.AddFace(bottom, b0, b1, material);
        const uint16_t top = node.AddPoint(Vector3(base.x, base.y + height, base.z), 0.5f, 0.5f);
        node.AddFace(top, t1, t0, material);
    }
}

void AddFloor(ModelNode& node, float x0, float z0, float x1, float z1, float y, float repeat,
              const std::string& material) {
    // Starting at z1 and going toward z0 makes the quad face up; this needs x0 < x1 and z0 < z1.
    const Vector3 corner[4] = {{x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {x0, y, z0}};
    AddQuad(node, corner, material, repeat);
}

namespace {

Vector3 Cross(const Vector3& a, const Vector3& b) {
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A zero vector comes back unchanged instead of being divided by its length.
Vector3 Unit(const Vector3& v) {
    const float length = std::sqrt(Dot(v, v));
    return length > 0.0f ? v * (1.0f / length) : v;
}

// The part of v across the unit direction d.
Vector3 Across(const Vector3& v, const Vector3& d) {
    return v - d * Dot(v, d);
}

} // namespace

void AddLathe(ModelNode& node, const Vector3& start, const Vector3& end, float radiusSide,
              float radiusFront, const std::vector<LatheRing>& profile, int segments,
              const std::string& material, const LatheUv& uv) {
    const Vector3 axis = Unit(end - start);
    Vector3 front = Across(Vector3(0, 0, 1), axis);
    // The squared length is below 0.25 when the line lies within 30 degrees of z, too close for +z
    // to give a steady front. A line along z itself leaves 0 and takes +y.
    if (Dot(front, front) < 0.25f) {
        front = Across(Vector3(0, 1, 0), axis);
    }
    front = Unit(front);
    // Taking out both the axis and the front part leaves side at right angles to each, so the two
    // radii stay independent.
    const Vector3 side = Unit(Across(Across(Vector3(1, 0, 0), axis), front));
    const int rings = static_cast<int>(profile.size());
    auto point = [&](int ring, int j) {
        // j = 0 starts at the back and half way round is the front: with 8 segments, j = 2 is
        // toward -side, 4 the front and 6 toward +side. The texture seam therefore falls at the
        // back.
        const float angle = 6.28318530718f * (static_cast<float>(j) / segments - 0.5f);
        const Vector3 centre = start + (end - start) * profile[ring].t;
        const float s = profile[ring].scale;
        return centre + side * (radiusSide * s * std::sin(angle)) +
               front * (radiusFront * s * std::cos(angle));
    };
    // Which way round the corners go: chosen once, on the widest ring, so faces face outward.
    int widest = 0;
    // The last ring is left out because the test triangle also needs a point on the ring after the
    // widest. The profile must have at least two rings.
    for (int k = 0; k + 1 < rings; ++k) {
        widest = profile[k].scale > profile[widest].scale ? k : widest;
    }
    widest = widest + 1 < rings ? widest : rings - 2;
    const Vector3 a0 = point(widest, 0), b0 = point(widest, 1), c0 = point(widest + 1, 1);
    const Vector3 centre0 = start + (end - start) * profile[widest].t;
    // Compares the test triangle's normal with the direction out from the centre line. With front
    // +z and side +x, a line running up +y gives a positive product and keeps the order; the same
    // line running down gives a negative one and flips each face.
    const bool flip = Dot(Cross(b0 - a0, c0 - a0), a0 - centre0) < 0.0f;
    for (int k = 0; k + 1 < rings; ++k) {
        for (int j = 0; j < segments; ++j) {
            // All four corners get the same value, so a mapping that splits the round puts a whole
            // quad on one side. With 8 segments, quad 3 has corners at 0.375 and 0.5 but
            // quadAround 0.4375.
            const float quadAround = (static_cast<float>(j) + 0.5f) / segments;
            const int rs[4] = {k, k, k + 1, k + 1};
            const int js[4] = {j, j + 1, j + 1, j};
            uint16_t corner[4];
            for (int c = 0; c < 4; ++c) {
                float u = 0.0f, v = 0.0f;
                uv(profile[rs[c]].t, static_cast<float>(js[c]) / segments, quadAround, u, v);
                // The mapping counts v down from the image's top while the node counts it up from
                // the bottom, so 0.25 is stored as 0.75.
                corner[c] = node.AddPoint(point(rs[c], js[c]), u, 1.0f - v);
            }
            // A ring of scale 0 makes one of the two triangles a point: it is left out.
            if (profile[k].scale > 0.0f) {
                flip ? node.AddFace(corner[0], corner[2], corner[1], material)
                     : node.AddFace(corner[0], corner[1], corner[2], material);
            }
            // Corners 2 and 3 lie on ring k + 1, so this triangle vanishes when that ring closes;
            // the one above depends on ring k in the same way.
            if (profile[k + 1].scale > 0.0f) {
                flip ? node.AddFace(corner[0], corner[3], corner[2], material)
                     : node.AddFace(corner[0], corner[2], corner[3], material);
            }
        }
    }
}

// The bounds are captured by value because the returned function outlives this call. With 0.5, 0,
// 1, 0.5, the front (around 0.5) at t = 0.5 lands at u = 0.75, v = 0.25.
LatheUv UvRectangle(float u0, float v0, float u1, float v1) {
    return [=](float t, float around, float, float& u, float& v) {
        u = u0 + (u1 - u0) * around;
        v = v0 + (v1 - v0) * t;
    };
}
