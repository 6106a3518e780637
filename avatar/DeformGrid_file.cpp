// Grid files: the "Deformer" section files holding the grid's vertices, edges, faces and zones.
#include "avatar/DeformGrid.h"

#include "core/ErrorLog.h"
#include "core/SectionFile.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// The tables as indices, checked before the grid is touched.
struct GridTables {
    std::vector<GridVertex> vertices;
    std::vector<std::array<int, 3>> edges; // vertex a, vertex b, flag
    std::vector<std::array<int, 4>> faces; // edges 1 to 3, flag
    struct Zone {
        int number = 0;
        uint8_t flag = 1;
        std::vector<int> edges;
    };
    // Entries stay in file order and a number may occur twice; Read lets the later one replace the
    // earlier.
    std::vector<Zone> zones;
};

// An index or count field: a whole decimal number, blanks around it allowed. Text that is no
// number ("abc", "", "3x") would otherwise read as 0 and name the first vertex or edge.
bool ParseWhole(const std::string& field, int& value) {
    // Narrows the field to the text between its outer blanks, takes one sign, then builds up the
    // digits. For " -12 " at starts at 1 and end is 3; the sign moves at to 2, and the digits give
    // 1, then 12, so value becomes -12. On failure value is left alone.
    size_t at = field.find_first_not_of(" \t");
    const size_t end = field.find_last_not_of(" \t");
    if (at == std::string::npos) {
        return false;
    }
    const bool negative = field[at] == '-';
    if (field[at] == '-' || field[at] == '+') {
        ++at;
    }
    // A lone sign has moved at past end; without this test it would pass as 0.
    if (at > end) {
        return false;
    }
    long long magnitude = 0;
    for (; at <= end; ++at) {
        if (field[at] < '0' || field[at] > '9') {
            return false;
        }
        magnitude = magnitude * 10 + (field[at] - '0');
        // Testing after each digit keeps the next multiplication far from overflowing a long long.
        // 2147483647 passes and 2147483648 is refused, with a minus sign too, because the sign is
        // applied afterwards.
        if (magnitude > INT_MAX) {
            return false;
        }
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

bool ReadWhole(QRN_File& file, int& value) {
    std::string field;
    file.ReadField(field);
    return ParseWhole(field, value);
}

bool InRange(int index, size_t count) {
    // The -1 of a missing row fails on its sign, and an empty table accepts no index.
    return index >= 0 && size_t(index) < count;
}

// Counts beyond the lines a section can hold could never be filled; they are refused rather
// than allocated.
bool ReadCount(QRN_File& file, int& count) {
    return ReadWhole(file, count) && count >= 0 && count <= QRN_MAX_LINES;
}

bool ReadInfos(QRN_File& file, int counts[3]) {
    // A key the section leaves out keeps its 0 and so means an empty table.
    counts[0] = counts[1] = counts[2] = 0;
    if (!file.SelectSection("Infos")) {
        return false;
    }
    const char* const keys[3] = {"nbVertices", "nbEdges", "nbFaces"};
    std::string key;
    for (; !file.EndOfSection; file.NextLine()) {
        file.ReadString(key);
        for (int k = 0; k < 3; ++k) {
            if (key == keys[k] && !ReadCount(file, counts[k])) {
                return false;
            }
        }
    }
    return true;
}

void ReadVertices(QRN_File& file, std::vector<GridVertex>& vertices) {
    if (!file.SelectSection("Vertices")) {
        return;
    }
    // Lines past the announced count are ignored; vertices without a line keep the zeros
    // GridVertex starts with.
    for (size_t i = 0; i < vertices.size() && !file.EndOfSection; ++i, file.NextLine()) {
        GridVertex& vertex = vertices[i];
        vertex.u = file.ReadFloat();
        vertex.v = file.ReadFloat();
        vertex.targetU = file.ReadFloat();
        vertex.targetV = file.ReadFloat();
    }
}

// RemapZone computes with the loaded positions, so a NaN or infinity let in here could carry on
// into the vertices it writes.
bool FinitePositions(const std::vector<GridVertex>& vertices) {
    for (const GridVertex& vertex : vertices) {
        if (!std::isfinite(vertex.u) || !std::isfinite(vertex.v) ||
            !std::isfinite(vertex.targetU) || !std::isfinite(vertex.targetV)) {
            return false;
        }
    }
    return true;
}

// Rows missing from the section keep -1, which the check refuses. The last field of a row is
// its flag, read as a number; every other field is an index and must be one. False for an
// index field that is no number.
template <size_t N>
bool ReadIndexRows(QRN_File& file, const char* section, std::vector<std::array<int, N>>& rows) {
    // The fill comes before the section is looked for: a file that announces edges but has no
    // "Edges" section yields rows of -1, which IndicesValid refuses, while an announced count of 0
    // passes.
    for (std::array<int, N>& row : rows) {
        row.fill(-1);
    }
    if (!file.SelectSection(section)) {
        return true;
    }
    for (size_t i = 0; i < rows.size() && !file.EndOfSection; ++i, file.NextLine()) {
        // With N = 3 this reads fields 0 and 1 as vertex indices and leaves field 2 for the flag;
        // with N = 4 three edge indices come first.
        for (size_t k = 0; k + 1 < N; ++k) {
            if (!ReadWhole(file, rows[i][k])) {
                return false;
            }
        }
        rows[i][N - 1] = file.ReadInt();
    }
    return true;
}

bool ReadZones(QRN_File& file, std::vector<GridTables::Zone>& zones) {
    if (!file.SelectSection("Zones")) {
        return true;
    }
    std::string word;
    // A zone takes two lines: "Zone" with its number, edge count and flag, then the indices of its
    // edges. Lines starting with another word are skipped.
    for (; !file.EndOfSection; file.NextLine()) {
        file.ReadString(word);
        if (word != "Zone") {
            continue;
        }
        GridTables::Zone zone;
        if (!ReadWhole(file, zone.number)) {
            return false;
        }
        // The field still has to be consumed so that the next read gets the flag.
        file.ReadInt(); // the edge count: the next line says it
        zone.flag = file.ReadInt() != 0 ? 1 : 0;
        // The number later indexes the fixed zone arrays and IndicesValid does not look at it, so
        // its range is enforced here.
        if (zone.number < 0 || zone.number >= GRID_ZONES) {
            return false;
        }
        if (file.NextLine()) {
            std::string field;
            while (!file.EndOfLine) {
                file.ReadString(field);
                int edge = 0;
                if (field.empty()) {
                    continue;
                }
                if (!ParseWhole(field, edge)) {
                    return false;
                }
                zone.edges.push_back(edge);
            }
        }
        zones.push_back(zone);
        // The edge line may have been the section's last; the loop must not step on from there.
        if (file.EndOfSection) {
            break;
        }
    }
    return true;
}

// Read turns these indices into addresses without testing them again, so each one has to pass
// here. Flags need no check, since Read reduces them to 0 or 1.
bool IndicesValid(const GridTables& tables) {
    for (const std::array<int, 3>& edge : tables.edges) {
        if (!InRange(edge[0], tables.vertices.size()) ||
            !InRange(edge[1], tables.vertices.size())) {
            return false;
        }
    }
    for (const std::array<int, 4>& face : tables.faces) {
        for (int k = 0; k < 3; ++k) {
            if (!InRange(face[size_t(k)], tables.edges.size())) {
                return false;
            }
        }
    }
    for (const GridTables::Zone& zone : tables.zones) {
        for (int edge : zone.edges) {
            if (!InRange(edge, tables.edges.size())) {
                return false;
            }
        }
    }
    return true;
}

// Indices by identity: the record's own place in its table, so that a grid with coinciding
// vertices or edges reads back exactly as it was; -1 for a pointer outside the table.
template <typename Record>
int IndexOf(const std::vector<Record>& table, const Record* record) {
    // The third record of a table gives 2. If a -1 from here reaches a file, Read refuses that
    // file, since InRange rejects negative indices.
    if (table.empty() || record < table.data() || record >= table.data() + table.size()) {
        return -1;
    }
    return int(record - table.data());
}

} // namespace

// Works in two stages: the file is parsed and checked in local tables, and the members are
// replaced only when everything holds. A new check that can fail belongs above the call of Clear,
// or a refused file would cost the current grid.
bool DeformerGrid::Read(const std::string& path) {
    ErrorLog log;
    QRN_File file(&log);
    if (!file.Open(path)) {
        return false;
    }
    int counts[3];
    if (!ReadInfos(file, counts)) {
        return false;
    }
    GridTables tables;
    tables.vertices.resize(size_t(counts[0]));
    tables.edges.resize(size_t(counts[1]));
    tables.faces.resize(size_t(counts[2]));
    ReadVertices(file, tables.vertices);
    if (!ReadIndexRows(file, "Edges", tables.edges) ||
        !ReadIndexRows(file, "Faces", tables.faces) || !FinitePositions(tables.vertices) ||
        !ReadZones(file, tables.zones) || !IndicesValid(tables)) {
        return false;
    }

    Clear();
    // Edges hold addresses of vertices, and faces addresses of edges, so each table gets its final
    // size before any address in it is taken. Growing one afterwards could move its storage and
    // leave those pointers dangling.
    vertices = std::move(tables.vertices);
    edges.resize(tables.edges.size());
    for (size_t i = 0; i < edges.size(); ++i) {
        edges[i].a = &vertices[size_t(tables.edges[i][0])];
        edges[i].b = &vertices[size_t(tables.edges[i][1])];
        edges[i].flag = tables.edges[i][2] != 0 ? 1 : 0;
    }
    faces.resize(tables.faces.size());
    for (size_t i = 0; i < faces.size(); ++i) {
        for (size_t k = 0; k < 3; ++k) {
            faces[i].edges[k] = &edges[size_t(tables.faces[i][k])];
        }
        faces[i].flag = tables.faces[i][3] != 0 ? 1 : 0;
    }
    for (int zone = 0; zone < GRID_ZONES; ++zone) {
        zoneEdges[size_t(zone)].Free();
        zoneFaces[size_t(zone)].Free();
    }
    // The edges must have their vertices by now, since AddUnique compares a and b. Two edges with
    // the same a and b enter zone 0 once, though both stay in the table.
    for (GridEdge& edge : edges) {
        zoneEdges[0].AddUnique(&edge);
    }
    CollectZoneTriangles(0);
    for (const GridTables::Zone& zone : tables.zones) {
        PointerSet<GridEdge>& set = zoneEdges[size_t(zone.number)];
        set.Free();
        set.flag = zone.flag;
        for (int edge : zone.edges) {
            set.AddUnique(&edges[size_t(edge)]);
        }
        zoneFaces[size_t(zone.number)].Free();
        CollectZoneTriangles(zone.number);
    }
    // Has to come after the tables and zone sets are filled, because the zone words, boxes and
    // quads are derived from them.
    DeriveZones();
    return true;
}

bool DeformerGrid::Write(const std::string& path) const {
    ErrorLog log;
    QRN_File file(&log);
    file.SetMode(QRN_WRITE);
    file.SetHeader(path, GRID_FILE_TYPE, GRID_FILE_VERSION, GRID_FILE_CREATOR);

    file.AddSection("Infos");
    const char* const keys[3] = {"nbVertices", "nbEdges", "nbFaces"};
    const size_t counts[3] = {vertices.size(), edges.size(), faces.size()};
    for (int k = 0; k < 3; ++k) {
        file.NextLine();
        file.WriteString(keys[k]);
        file.WriteInt(int(counts[k]));
    }
    file.AddSection("Vertices");
    for (const GridVertex& vertex : vertices) {
        file.NextLine();
        file.WriteFloat(vertex.u);
        file.WriteFloat(vertex.v);
        file.WriteFloat(vertex.targetU);
        file.WriteFloat(vertex.targetV);
    }
    file.AddSection("Edges");
    for (const GridEdge& edge : edges) {
        file.NextLine();
        file.WriteInt(IndexOf(vertices, edge.a));
        file.WriteInt(IndexOf(vertices, edge.b));
        file.WriteInt(edge.flag ? 1 : 0);
    }
    file.AddSection("Faces");
    for (const GridFace& face : faces) {
        file.NextLine();
        for (const GridEdge* edge : face.edges) {
            file.WriteInt(IndexOf(edges, edge));
        }
        file.WriteInt(face.flag ? 1 : 0);
    }
    bool anyZone = false;
    // Starts at 1 because reading rebuilds zone 0 from the edge table. The section is added at the
    // first zone that has an edge, so a grid without features has no "Zones" section, which
    // ReadZones accepts.
    for (int zone = 1; zone < GRID_ZONES; ++zone) {
        const PointerSet<GridEdge>& set = zoneEdges[size_t(zone)];
        if (set.Count() == 0) {
            continue;
        }
        if (!anyZone) {
            file.AddSection("Zones");
            anyZone = true;
        }
        file.NextLine();
        file.WriteString("Zone");
        file.WriteInt(zone);
        file.WriteInt(int(set.Count()));
        file.WriteInt(set.flag ? 1 : 0);
        file.NextLine();
        for (const GridEdge* edge : set.members) {
            file.WriteInt(IndexOf(edges, edge));
        }
    }
    return file.Save(path.c_str());
}
