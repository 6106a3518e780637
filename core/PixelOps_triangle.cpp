// Flat and texture-mapped triangle fills for the face editor, scan line by scan line between
// the long edge (top to bottom) and the two short edges.
#include "core/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// NOTE: coordinates are cut to whole pixels by floor, which is the truncation of the original
// rules for every vertex inside the image and stays one rule for vertices left of or above it.
// Far-off or non-finite values (a damaged grid file) saturate well inside int, so that the
// differences taken from them cannot overflow either; everything beyond is off the image anyway.
int Whole(float value) {
    constexpr float LIMIT = 16777216.0f;
    if (std::isnan(value)) {
        return 0;
    }
    return int(std::clamp(std::floor(value), -LIMIT, LIMIT));
}

// Change of value per scan line along an edge; 0 for an edge within one line, which is used
// for no line at all.
float PerLine(float from, float to, float fromY, float toY) {
    const int lines = Whole(toY) - Whole(fromY);
    return lines == 0 ? 0.0f : (to - from) / float(lines);
}

struct EdgeWalk {
    float x, u, v; // position (half a pixel in) and texture coordinates
    float dx, du, dv; // their change per line
};

EdgeWalk Edge(const TriangleVertex& a, const TriangleVertex& b) {
    return {a.x + 0.5f,
            a.u,
            a.v,
            PerLine(float(Whole(a.x)), float(Whole(b.x)), a.y, b.y),
            PerLine(a.u, b.u, a.y, b.y),
            PerLine(a.v, b.v, a.y, b.y)};
}

void Advance(EdgeWalk& e) {
    e.x += e.dx;
    e.u += e.du;
    e.v += e.dv;
}

// Calls span(y, from, to, left, right) for every covered row inside rowCount rows, with
// from..to the covered columns clipped to the row and left, right the edge walks at the two
// ends of the unclipped span (left at the smaller column).
template <typename Span>
void Rasterise(int rowLength, int rowCount, const TriangleVertex vertices[3], Span span) {
    TriangleVertex v[3] = {vertices[0], vertices[1], vertices[2]};
    SortTriangleByY(v);
    const int top = Whole(v[0].y), middle = Whole(v[1].y), bottom = Whole(v[2].y);
    if (top == bottom || rowLength <= 0 || rowCount <= 0) {
        return;
    }
    EdgeWalk longEdge = Edge(v[0], v[2]);
    EdgeWalk shortEdge = Edge(v[0], v[1]);
    for (int y = top; y < bottom; ++y) {
        if (y == middle) {
            // The second short edge starts at the middle vertex.
            shortEdge = Edge(v[1], v[2]);
        }
        if (y >= 0 && y < rowCount) {
            // Both orientations: the middle vertex may lie on either side of the long edge.
            const EdgeWalk* left = &shortEdge;
            const EdgeWalk* right = &longEdge;
            if (Whole(left->x) > Whole(right->x)) {
                std::swap(left, right);
            }
            const int from = std::max(Whole(left->x), 0);
            const int to = std::min(Whole(right->x), rowLength - 1);
            if (from <= to) {
                span(y, from, to, *left, *right);
            }
        }
        Advance(longEdge);
        Advance(shortEdge);
    }
}

} // namespace

void SortTriangleByY(TriangleVertex v[3]) {
    if (v[1].y < v[0].y) {
        std::swap(v[0], v[1]);
    }
    if (v[2].y < v[1].y) {
        std::swap(v[1], v[2]);
    }
    if (v[1].y < v[0].y) {
        std::swap(v[0], v[1]);
    }
}

void FillFlatTriangle(uint8_t* plane, int rowLength, int rowCount, uint8_t value,
                      const TriangleVertex vertices[3]) {
    Rasterise(rowLength, rowCount, vertices,
              [&](int y, int from, int to, const EdgeWalk&, const EdgeWalk&) {
                  uint8_t* row = plane + size_t(y) * size_t(rowLength);
                  std::fill(row + from, row + to + 1, value);
              });
}

void FillMappedTriangle(uint8_t* const destination[4], int rowLength, int rowCount,
                        const uint8_t* const source[4], int sourceRows,
                        const TriangleVertex vertices[3]) {
    if (sourceRows <= 0) {
        return;
    }
    Rasterise(rowLength, rowCount, vertices,
              [&](int y, int from, int to, const EdgeWalk& left, const EdgeWalk& right) {
                  const int first = Whole(left.x);
                  const int columns = Whole(right.x) - first;
                  const float du = columns == 0 ? 0.0f : (right.u - left.u) / float(columns);
                  const float dv = columns == 0 ? 0.0f : (right.v - left.v) / float(columns);
                  for (int x = from; x <= to; ++x) {
                      const float steps = float(x - first);
                      const int su =
                          std::clamp(Whole(left.u + du * steps), 0, TRIANGLE_SOURCE_WIDTH - 1);
                      const int sv = std::clamp(Whole(left.v + dv * steps), 0, sourceRows - 1);
                      const size_t at = size_t(sv) * TRIANGLE_SOURCE_WIDTH + size_t(su);
                      const size_t target = size_t(y) * size_t(rowLength) + size_t(x);
                      for (int p = 0; p < 4; ++p) {
                          destination[p][target] = source[p][at];
                      }
                  }
              });
}
