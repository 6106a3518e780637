// The axis-aligned box the engine measures meshes and bodies with. Six 32-bit floats in the
// order the exporters and the puppet read them; the order is not the obvious one.
#pragma once

#include "core/Vector3.h"

constexpr float BOUNDING_BOX_EMPTY = 999999.0f; // minima start here, maxima at its negative

struct BoundingBox {
    float minX;
    float maxX;
    float maxY;
    float minY;
    float maxZ;
    float minZ;

    void Empty() {
        minX = minY = minZ = BOUNDING_BOX_EMPTY;
        maxX = maxY = maxZ = -BOUNDING_BOX_EMPTY;
    }

    bool IsEmpty() const { return minX > maxX; }

    // Each axis's minimum and maximum are checked independently: one point may set both.
    void Widen(const Vector3& p) {
        if (p.x < minX) {
            minX = p.x;
        }
        if (p.x > maxX) {
            maxX = p.x;
        }
        if (p.y < minY) {
            minY = p.y;
        }
        if (p.y > maxY) {
            maxY = p.y;
        }
        if (p.z < minZ) {
            minZ = p.z;
        }
        if (p.z > maxZ) {
            maxZ = p.z;
        }
    }

    // All six values minus the point (makes the box relative to it).
    void Subtract(const Vector3& p) {
        minX -= p.x;
        maxX -= p.x;
        minY -= p.y;
        maxY -= p.y;
        minZ -= p.z;
        maxZ -= p.z;
    }
};

static_assert(sizeof(BoundingBox) == 24, "six floats, shared with the exporters");
