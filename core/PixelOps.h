// Triangle rasterisers of the pixel operations, used by the face editor on single planes and
// on sets of four planes (the other pixel operations are members of PlanarImage).
#pragma once

#include <cstdint>

// Triangle rasterisers for the face editor. A vertex is x, y and texture coordinates u, v.
struct TriangleVertex {
    float x, y, u, v;
};

constexpr int TRIANGLE_SOURCE_WIDTH = 256; // row length of the mapped fill's source planes

// Orders the three vertices by ascending y.
void SortTriangleByY(TriangleVertex v[3]);

// Writes value into the covered bytes of a plane of rowLength x rowCount bytes. Rows run from
// trunc(top y) to before trunc(bottom y); each covers the columns between the two edges
// inclusive. Nothing outside the plane is written.
void FillFlatTriangle(uint8_t* plane, int rowLength, int rowCount, uint8_t value,
                      const TriangleVertex vertices[3]);

// The same coverage over four destination planes; each covered pixel takes, in every plane,
// the source byte at trunc(v) * 256 + trunc(u) with u, v interpolated from the vertices and
// clamped to the source (256 wide, sourceRows high).
void FillMappedTriangle(uint8_t* const destination[4], int rowLength, int rowCount,
                        const uint8_t* const source[4], int sourceRows,
                        const TriangleVertex vertices[3]);
