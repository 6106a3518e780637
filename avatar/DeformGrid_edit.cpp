// Editing the grid's zones: the undo snapshot, moves, scales and the bilinear remap of a zone's
// vertices into the quad the user shaped.
#include "avatar/DeformGrid.h"

#include <algorithm>

namespace {

float ClampPosition(float p) {
    return std::min(GRID_MAX_POSITION, std::max(0.0f, p));
}

bool ValidZone(int zone) {
    return zone >= 0 && zone < GRID_ZONES;
}

// Where p lies between low and high, 0 to 1; 0 for an empty extent, so a zone of no width or
// height keeps its vertices on the quad's first side instead of dividing by zero.
float Share(float p, float low, float high) {
    return high > low ? (p - low) / (high - low) : 0.0f;
}

} // namespace

void DeformerGrid::Snapshot() {
    snapshot = vertices;
    quadSnapshot = zoneQuads;
}

void DeformerGrid::Restore() {
    if (!snapshot.empty() && snapshot.size() == vertices.size()) {
        std::copy(snapshot.begin(), snapshot.end(), vertices.begin());
        zoneQuads = quadSnapshot;
    }
    AllZoneBounds();
}

void DeformerGrid::MoveZone(int zone, int du, int dv) {
    if (!ValidZone(zone)) {
        return;
    }
    for (GridVertex& vertex : vertices) {
        if (vertex.zone == zone) {
            vertex.u = ClampPosition(vertex.u + float(du));
            vertex.v = ClampPosition(vertex.v + float(dv));
        }
    }
    for (float(&corner)[2] : zoneQuads[size_t(zone)].corner) {
        corner[0] += float(du);
        corner[1] += float(dv);
    }
}

void DeformerGrid::ScaleZone(int zone, float centreU, float centreV, float factorU,
                             float factorV) {
    if (!ValidZone(zone)) {
        return;
    }
    for (GridVertex& vertex : vertices) {
        if (vertex.zone == zone) {
            vertex.u = ClampPosition((vertex.u - centreU) * factorU + centreU);
            vertex.v = ClampPosition((vertex.v - centreV) * factorV + centreV);
        }
    }
    for (float(&corner)[2] : zoneQuads[size_t(zone)].corner) {
        corner[0] = (corner[0] - centreU) * factorU + centreU;
        corner[1] = (corner[1] - centreV) * factorV + centreV;
    }
}

void DeformerGrid::RemapZone(int zone) {
    if (!ValidZone(zone) || reference.size() != vertices.size()) {
        return;
    }
    const ZoneBox box = BoxOf(reference, zone);
    if (box.high[0] < box.low[0]) {
        return; // the zone has no vertices
    }
    const float(&q)[4][2] = zoneQuads[size_t(zone)].corner;
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (vertices[i].zone != zone) {
            continue;
        }
        const float s = Share(reference[i].u, box.low[0], box.high[0]);
        const float t = Share(reference[i].v, box.low[1], box.high[1]);
        float left[2], right[2];
        for (int k = 0; k < 2; ++k) {
            left[k] = q[0][k] + t * (q[3][k] - q[0][k]);
            right[k] = q[1][k] + t * (q[2][k] - q[1][k]);
        }
        vertices[i].u = left[0] + s * (right[0] - left[0]);
        vertices[i].v = left[1] + s * (right[1] - left[1]);
    }
}
