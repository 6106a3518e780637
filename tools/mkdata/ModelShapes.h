// Simple UV-mapped solids for the generated models. Every side gets its own corners, so each
// side carries the whole texture (u, v from 0 to 1); the importer welds equal positions.
#pragma once

#include "tools/mkdata/Model3ds.h"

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
