// Simple UV-mapped solids for the generated models. Every side gets its own corners, so each
// side carries the whole texture (u, v from 0 to 1); the importer welds equal positions.
#pragma once

#include "tools/mkdata/Model3ds.h"

#include <functional>
#include <string>
#include <vector>

// An axis-aligned box between the corners lo and hi (editor axes).
void AddBox(ModelNode& node, const Vector3& lo, const Vector3& hi, const std::string& material);

// The same box with its picture reading the right way round on its two z faces, as labels
// need it.
void AddLabelBox(ModelNode& node, const Vector3& lo, const Vector3& hi,
                 const std::string& material);

// An upright cylinder (along y) with its bottom centre at base; sides >= 3. The side wraps the
// texture once around; the caps are closed fans.
void AddCylinder(ModelNode& node, const Vector3& base, float radius, float height, int sides,
                 const std::string& material);

// A flat quad facing up (+y) at height y over [x0, x1] x [z0, z1], texture repeated repeat times.
void AddFloor(ModelNode& node, float x0, float z0, float x1, float z1, float y, float repeat,
              const std::string& material);

// One ring of a lathe: t runs from 0 at the lathe's start to 1 at its end; scale multiplies
// both radii (0 closes the shape in a point).
struct LatheRing {
    float t;
    float scale;
};

// Where the corner of a lathe lands in its texture, in image coordinates (0, 0 the top left,
// 1, 1 the bottom right). t: along the lathe; around: 0 to 1 round it, 0.5 the front;
// quadAround: the middle of the quad the corner belongs to, for mappings that split the round.
using LatheUv = std::function<void(float t, float around, float quadAround, float& u, float& v)>;

// A closed smooth solid turned round the line from start to end: rings of segments points
// through the profile (first and last scale 0 close it), radius sideways and radius to the
// front (+z, or +y when the line runs along z). Every face is wound to face outward.
void AddLathe(ModelNode& node, const Vector3& start, const Vector3& end, float radiusSide,
              float radiusFront, const std::vector<LatheRing>& profile, int segments,
              const std::string& material, const LatheUv& uv);

// The texture mapping of a lathe onto the rectangle u0..u1, v0..v1 of its texture (image
// coordinates): round the lathe across, from start to end downward.
LatheUv UvRectangle(float u0, float v0, float u1, float v1);
