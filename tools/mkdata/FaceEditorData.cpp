// What the scene's "PhotoEdit" section names for the face editor: the face grid "visage.grd"
// and the mask "masque.tga" in "System/visage", and a sample photograph "photo.tga" to import
// in "Photos", the folder the editor imports from (so only photos are offered there).
//
// The grid is a lattice of 12-texel cells over the face of the face texture (BaseBody.h: the
// front of the head spread over the texture), each cell two triangles, with the features of
// the face layout in zones of their own, a free row or column of cells between two zones. Its
// photo positions start equal to its targets, so a photo whose face sits like the layout's
// needs no fitting.
#include "tools/mkdata/MkData.h"
#include "tools/mkdata/MkTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// 16 x 16 cells: their 6 edges each stay within the lines a section holds.
constexpr int LATTICE_U0 = 32, LATTICE_V0 = 48, CELL = 12, COLUMNS = 16, ROWS = 16;

struct Zone {
    const char* name;
    int i0, j0, i1, j1; // cells [i0, i1) x [j0, j1)
};

// Left and right as the texture shows them.
const Zone ZONES[] = {
    {"eye, left", 3, 5, 6, 7},   {"eye, right", 10, 5, 13, 7}, {"brow, left", 3, 3, 6, 4},
    {"brow, right", 10, 3, 13, 4}, {"nose", 7, 6, 9, 10},      {"mouth", 6, 11, 11, 13},
    {"chin", 6, 14, 11, 16},     {"forehead", 3, 0, 13, 2},
};

int Vertex(int i, int j) {
    return j * (COLUMNS + 1) + i;
}

// The grid file: every cell two triangles, each triangle three edges running round it, so the
// first vertex of each edge is one of its corners.
std::string GridText() {
    std::string vertices, edges, faces, zones;
    char line[128];
    for (int j = 0; j <= ROWS; ++j) {
        for (int i = 0; i <= COLUMNS; ++i) {
            const float u = static_cast<float>(LATTICE_U0 + CELL * i);
            const float v = static_cast<float>(LATTICE_V0 + CELL * j);
            std::snprintf(line, sizeof line, "%f,%f,%f,%f\n", u, v, u, v);
            vertices += line;
        }
    }
    int edgeCount = 0, faceCount = 0;
    std::vector<std::vector<int>> cellEdges(static_cast<size_t>(COLUMNS * ROWS));
    for (int j = 0; j < ROWS; ++j) {
        for (int i = 0; i < COLUMNS; ++i) {
            const int a = Vertex(i, j), b = Vertex(i + 1, j), c = Vertex(i + 1, j + 1),
                      d = Vertex(i, j + 1);
            const int triangles[2][3] = {{a, b, c}, {a, c, d}};
            for (const auto& t : triangles) {
                for (int k = 0; k < 3; ++k) {
                    std::snprintf(line, sizeof line, "%d,%d,1\n", t[k], t[(k + 1) % 3]);
                    edges += line;
                    cellEdges[static_cast<size_t>(j * COLUMNS + i)].push_back(edgeCount++);
                }
                std::snprintf(line, sizeof line, "%d,%d,%d,1\n", edgeCount - 3, edgeCount - 2,
                              edgeCount - 1);
                faces += line;
                ++faceCount;
            }
        }
    }
    int number = 1;
    for (const Zone& zone : ZONES) {
        std::string list;
        int count = 0;
        for (int j = zone.j0; j < zone.j1; ++j) {
            for (int i = zone.i0; i < zone.i1; ++i) {
                for (int edge : cellEdges[static_cast<size_t>(j * COLUMNS + i)]) {
                    list += (count++ ? "," : "") + std::to_string(edge);
                }
            }
        }
        std::snprintf(line, sizeof line, ";%s\nZone,%d,%d,1\n", zone.name, number++, count);
        zones += line + list + "\n";
    }
    std::snprintf(line, sizeof line, "[Infos]\nnbVertices,%d\nnbEdges,%d\nnbFaces,%d\n",
                  (COLUMNS + 1) * (ROWS + 1), edgeCount, faceCount);
    return std::string("[TYPE]\nDeformer\n[VERSION]\n1.0\n[CREATOR]\nOrvi-GridMaker\n") + line +
           "[Vertices]\n" + vertices + "[Edges]\n" + edges + "[Faces]\n" + faces + "[Zones]\n" +
           zones;
}

uint32_t Rgb(int r, int g, int b) {
    return 0xFF000000u | uint32_t(std::clamp(r, 0, 255)) << 16 |
           uint32_t(std::clamp(g, 0, 255)) << 8 | uint32_t(std::clamp(b, 0, 255));
}

float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy;
}

// The mask: opaque over the face, fading out over 12 texels toward the hair and the ears.
uint32_t MaskTexel(int x, int y) {
    const float e = std::sqrt(Ellipse(static_cast<float>(x), static_cast<float>(y), 128, 150, 96, 104));
    const float fade = std::clamp((1.0f - e) * 104.0f / 12.0f, 0.0f, 1.0f);
    const int m = static_cast<int>(fade * 255.0f);
    return Rgb(m, m, m);
}

// The sample photograph, 320 x 320: a face against a soft wall, its features a little off the
// layout's places so that fitting the zones shows.
uint32_t PhotoTexel(int px, int py) {
    const float x = static_cast<float>(px) / 1.25f, y = static_cast<float>(py) / 1.25f;
    const float dx = std::fabs(x - 128.0f);
    const uint32_t wall = Rgb(150 + py / 8, 170 + py / 10, 190);
    const float face = Ellipse(x, y, 128, 150, 84, 108);
    const bool hair = Ellipse(x, y, 128, 120, 104, 112) < 1.0f && (y < 70 + dx * dx / 300 || face > 1.0f);
    if (hair) {
        return Rgb(196, 160, 90 + (px % 5) * 4);
    }
    if (face > 1.0f) {
        return y > 240 ? Rgb(200, 150, 120) : wall; // the neck below the face
    }
    if (y >= 84 && y < 91 && dx > 24 && dx < 58) {
        return Rgb(150, 120, 70);
    }
    const float eye = Ellipse(dx, y, 41, 114, 14, 6);
    if (eye < 1.0f) {
        const float iris = Ellipse(dx, y, 41, 114, 5, 5);
        return iris < 0.35f ? Rgb(15, 15, 20) : iris < 1.0f ? Rgb(60, 110, 170) : Rgb(240, 240, 236);
    }
    if (y >= 154 && y < 160 && dx >= 4 && dx < 11) {
        return Rgb(160, 96, 80);
    }
    if (Ellipse(dx, y, 0, 188, 22, 6.5f) < 1.0f) {
        return Rgb(196, 90, 96);
    }
    const int shade = static_cast<int>(18.0f * face);
    return Rgb(236 - shade, 190 - shade, 160 - shade);
}

bool WriteFaceEditorData(const MkDataFolder& data) {
    if (!data.MakeFolder("Photos") || !data.MakeFolder("System/visage") ||
        !data.WriteText("System/visage/visage.grd", GridText())) {
        return false;
    }
    return SaveTexture(data.Path("System/visage/masque.tga"), 256, 256, MaskTexel) &&
           SaveTexture(data.Path("Photos/photo.tga"), 320, 320, PhotoTexel);
}

} // namespace

MKDATA_GENERATOR(WriteFaceEditorData);
