// The deformation grid of the face editor: a triangle mesh in 256 x 256 texel space whose
// vertices know where a feature lies in the photograph (u, v) and where it must land in the
// face texture (target u, v). Up to 15 numbered zones group edges into features the user fits
// over the photo; zone 0 holds every edge. Stored as "Deformer" section files (".grd").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int GRID_ZONES = 16; // zone 0 = all edges, 1 .. 15 numbered features
constexpr float GRID_MAX_POSITION = 255.0f;
constexpr const char* GRID_FILE_TYPE = "Deformer";
constexpr const char* GRID_FILE_VERSION = "1.0";
constexpr const char* GRID_FILE_CREATOR = "Orvi-GridMaker";
constexpr const char* GRID_FILE_EXTENSION = "grd";

struct GridVertex {
    float u = 0.0f, v = 0.0f; // position in the photograph
    float targetU = 0.0f, targetV = 0.0f; // position in the face texture
    int32_t zone = 0;
};

struct GridEdge {
    GridVertex* a = nullptr;
    GridVertex* b = nullptr;
    uint8_t flag = 1;
};

struct GridFace {
    GridEdge* edges[3] = {nullptr, nullptr, nullptr};
    uint8_t flag = 1;
};

// Members are the same when the first two words of their records are: two edges joining the
// same vertex pair are one member.
template <typename Record> struct PointerSet {
    std::vector<Record*> members;
    uint8_t flag = 1;

    void AddUnique(Record* record);
    void Free() { members.clear(); }
    size_t Count() const { return members.size(); }
};

// Corners in the order (low u, low v), (high u, low v), (high u, high v), (low u, high v).
struct ZoneQuad {
    float corner[4][2] = {};
};

// low u, low v, high u, high v.
struct ZoneBox {
    float low[2] = {0.0f, 0.0f};
    float high[2] = {0.0f, 0.0f};
};

class DeformerGrid {
  public:
    DeformerGrid() = default;
    virtual ~DeformerGrid() = default;
    DeformerGrid(const DeformerGrid&) = delete;
    DeformerGrid& operator=(const DeformerGrid&) = delete;

    // Frees the tables and empties the zone sets that point into them.
    void Clear();
    bool Write(const std::string& path) const;
    // False, leaving the grid as it was, when the file cannot be opened, has no "Infos"
    // section or refers to a vertex, edge or zone it does not have.
    bool Read(const std::string& path);

    void ZoneBounds(int zone);
    void AllZoneBounds();
    void CollectZoneTriangles(int zone);
    // The box of the positions of zone's vertices in table; an empty zone gives low (257, 257)
    // and high (-2, -2).
    static ZoneBox BoxOf(const std::vector<GridVertex>& table, int zone);

    // The undo copy of the vertices and quads an edit starts from.
    void Snapshot();
    // Back to the snapshot, when there is one; the boxes are recomputed either way.
    void Restore();
    // The zone's vertices by (du, dv), kept inside 0 .. 255; its quad by the whole amount.
    void MoveZone(int zone, int du, int dv);
    // The zone's vertices and quad scaled about the centre; vertices kept inside 0 .. 255.
    void ScaleZone(int zone, float centreU, float centreV, float factorU, float factorV);
    // The zone's vertices placed in its quad where they lay in the loaded grid's box.
    void RemapZone(int zone);
    // Every vertex back to its loaded position, boxes recomputed and quads set to the boxes.
    void RestoreReference();

    std::array<PointerSet<GridEdge>, GRID_ZONES> zoneEdges;
    std::array<PointerSet<GridFace>, GRID_ZONES> zoneFaces;
    std::array<ZoneQuad, GRID_ZONES> zoneQuads;
    std::array<ZoneBox, GRID_ZONES> zoneBoxes;
    std::vector<GridVertex> vertices;
    std::vector<GridEdge> edges;
    std::vector<GridFace> faces;
    std::vector<GridVertex> snapshot;
    std::vector<GridVertex> reference;
    std::array<ZoneQuad, GRID_ZONES> quadSnapshot;

  private:
    // Zone 0 takes every edge, vertices their zone words, the reference the vertices, quads
    // the boxes: what a read derives from the file's tables.
    void DeriveZones();
    void QuadsFromBoxes();
};
