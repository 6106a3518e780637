// Zones of the deformation grid: their edge and face sets, boxes and quads.
#include "avatar/DeformGrid.h"

#include <algorithm>

namespace {

// A box that any vertex position widens.
constexpr float kEmptyLow = 257.0f;
constexpr float kEmptyHigh = -2.0f;

// Edges are compared by their vertex pointers in order, so an edge from a to b differs from one
// from b to a.
bool SameFirstTwoWords(const GridEdge& x, const GridEdge& y) {
    return x.a == y.a && x.b == y.b;
}
bool SameFirstTwoWords(const GridFace& x, const GridFace& y) {
    return x.edges[0] == y.edges[0] && x.edges[1] == y.edges[1];
}

bool TouchesZone(const GridEdge& edge, const GridVertex& vertex) {
    return edge.a == &vertex || edge.b == &vertex;
}

} // namespace

ZoneBox DeformerGrid::BoxOf(const std::vector<GridVertex>& table, int zone) {
    ZoneBox box;
    // The first vertex of the zone replaces both limits. A zone without vertices keeps low 257 and
    // high -2, an inverted box.
    box.low[0] = box.low[1] = kEmptyLow;
    box.high[0] = box.high[1] = kEmptyHigh;
    for (const GridVertex& vertex : table) {
        if (vertex.zone != zone) {
            continue;
        }
        const float p[2] = {vertex.u, vertex.v};
        for (int k = 0; k < 2; ++k) {
            box.low[k] = std::min(box.low[k], p[k]);
            box.high[k] = std::max(box.high[k], p[k]);
        }
    }
    return box;
}

// Compares the record's first two words with those of each member, not its address, so an equal
// record stored elsewhere counts as present. The record is dereferenced and must not be null.
template <typename Record> void PointerSet<Record>::AddUnique(Record* record) {
    for (const Record* member : members) {
        if (SameFirstTwoWords(*member, *record)) {
            return;
        }
    }
    members.push_back(record);
}

// The template's body is in this source file, so a set of another record type needs its own
// instantiation here to link elsewhere.
template struct PointerSet<GridEdge>;
template struct PointerSet<GridFace>;

void DeformerGrid::Clear() {
    vertices.clear();
    edges.clear();
    faces.clear();
    snapshot.clear();
    reference.clear();
    // The sets point into the tables just freed; a read that fails after a clear must not
    // leave them to the warp.
    for (int zone = 0; zone < GRID_ZONES; ++zone) {
        zoneEdges[size_t(zone)].Free();
        zoneFaces[size_t(zone)].Free();
    }
}

void DeformerGrid::ZoneBounds(int zone) {
    if (zone >= 0 && zone < GRID_ZONES) {
        zoneBoxes[size_t(zone)] = BoxOf(vertices, zone);
    }
}

void DeformerGrid::AllZoneBounds() {
    for (int zone = 0; zone < GRID_ZONES; ++zone) {
        ZoneBounds(zone);
    }
}

// Adds the faces whose three edges all match edges of the zone, so the zone's edge set must be
// filled first.
void DeformerGrid::CollectZoneTriangles(int zone) {
    if (zone < 0 || zone >= GRID_ZONES) {
        return;
    }
    PointerSet<GridFace>& found = zoneFaces[size_t(zone)];
    for (GridFace& face : faces) {
        bool matched[3] = {false, false, false};
        for (const GridEdge* edge : zoneEdges[size_t(zone)].members) {
            for (int k = 0; k < 3; ++k) {
                if (face.edges[k] && SameFirstTwoWords(*edge, *face.edges[k])) {
                    matched[k] = true;
                    break;
                }
            }
        }
        if (!(matched[0] && matched[1] && matched[2])) {
            continue;
        }
        // All three edge pointers are compared here, unlike in AddUnique, and a repeated call adds
        // no face twice.
        const bool present =
            std::any_of(found.members.begin(), found.members.end(), [&face](const GridFace* f) {
                return std::equal(f->edges, f->edges + 3, face.edges);
            });
        if (!present) {
            // The set keeps the address of an element of faces, so that table must not be
            // reallocated while the set is in use.
            found.members.push_back(&face);
        }
    }
}

void DeformerGrid::QuadsFromBoxes() {
    // Zone 0 holds the vertices no zone edge touches and gets no quad. The corners go round the
    // box, starting at both low values and moving along u first.
    for (int zone = 1; zone < GRID_ZONES; ++zone) {
        const ZoneBox& box = zoneBoxes[size_t(zone)];
        float(&c)[4][2] = zoneQuads[size_t(zone)].corner;
        c[0][0] = box.low[0], c[0][1] = box.low[1];
        c[1][0] = box.high[0], c[1][1] = box.low[1];
        c[2][0] = box.high[0], c[2][1] = box.high[1];
        c[3][0] = box.low[0], c[3][1] = box.high[1];
    }
}

void DeformerGrid::DeriveZones() {
    for (GridVertex& vertex : vertices) {
        vertex.zone = 0;
        // The highest zone wins: a vertex touched by edges of zones 1 and 2 goes to zone 2.
        for (int zone = GRID_ZONES - 1; zone > 0 && vertex.zone == 0; --zone) {
            for (const GridEdge* edge : zoneEdges[size_t(zone)].members) {
                if (TouchesZone(*edge, vertex)) {
                    vertex.zone = zone;
                    break;
                }
            }
        }
    }
    // Copied once the zones are set, so RestoreReference brings back zones as well as positions.
    reference = vertices;
    snapshot.clear();
    AllZoneBounds();
    // The quads are built from the boxes, so the boxes must be current first.
    QuadsFromBoxes();
}

void DeformerGrid::RestoreReference() {
    // When the sizes differ the vertices stay as they are, and only boxes and quads are rebuilt.
    // Copying in place keeps the vertex addresses that the edges hold.
    if (reference.size() == vertices.size()) {
        std::copy(reference.begin(), reference.end(), vertices.begin());
    }
    AllZoneBounds();
    QuadsFromBoxes();
}
