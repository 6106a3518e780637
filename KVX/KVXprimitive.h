// Primitive assembly shared by the drivers: vertex outcodes, rejection, culling by the sign
// of the first three vertices, and edge clipping with linearly interpolated attributes.
#pragma once

#include "KVX/KVXclip.h"
#include "KVX/KVXrenderState.h"

#include <cstdint>

constexpr int KVX_PRIMITIVE_VERTICES = 4; // a quad, the largest primitive
constexpr int KVX_CLIP_VERTICES = 8; // a quad cut by the four clip edges
constexpr int KVX_CLIP_ATTRIBUTES = 9; // colour (4), fog, u and v of both units

enum KVXoutcodeBit : uint32_t {
    KVX_OUT_TOP = 1u << 0,
    KVX_OUT_BOTTOM = 1u << 1,
    KVX_OUT_LEFT = 1u << 2,
    KVX_OUT_RIGHT = 1u << 3,
    KVX_OUT_DEPTH_4 = 1u << 4, // Direct3D: z > 1; Glide: w < 0
    KVX_OUT_DEPTH_5 = 1u << 5, // Direct3D: z < 0; Glide: w > 1
};
constexpr uint32_t KVX_OUT_DEPTH = KVX_OUT_DEPTH_4 | KVX_OUT_DEPTH_5;
constexpr uint32_t KVX_OUT_X = KVX_OUT_LEFT | KVX_OUT_RIGHT;
constexpr uint32_t KVX_OUT_Y = KVX_OUT_TOP | KVX_OUT_BOTTOM;

// Which value a back-end tests against the depth range 0..1.
enum KVXdepthRange { KVX_DEPTHRANGE_Z, KVX_DEPTHRANGE_W };

// The vertices needed by a KVX_PRIM_ type, or 0 for another type.
int KVXverticesNeeded(int type);

// One vertex as given: position, the current colour (a, r, g, b as floats), texture
// coordinates of both units and fog byte at the time of KVXvertex.
struct KVXprimVertex {
    float x, y, z, w;
    float color[4];
    float uv[KVX_TEXTURE_UNITS][2];
    int fog;
    uint32_t outcode;
};

uint32_t KVXoutcode(float x, float y, float z, float w, const KVXclipRect& clip,
                    KVXdepthRange range);

// True when every vertex lies outside one clip edge, or any vertex outside the depth range.
bool KVXrejected(const KVXprimVertex* vertices, int count);

// e = (x1 - x0)(y2 - y0) - (x2 - x0)(y1 - y0) over the first three vertices.
float KVXcullSign(const KVXprimVertex* vertices);
// KVX_CULL_NEGATIVE drops e < 0, KVX_CULL_POSITIVE drops e > 0; e = 0 is never culled.
bool KVXculled(const KVXprimVertex* vertices, int cullMode);

// A vertex in the clipper. The back-end chooses what the attributes carry (premultiplied by w
// for perspective-correct results, or as they are); the clipper interpolates them linearly.
struct KVXclipVertex {
    float x, y, z, w;
    float attr[KVX_CLIP_ATTRIBUTES];
    uint32_t outcode;
};

// Where the clipper cuts: Direct3D cuts right and bottom one pixel further out (offset 1),
// Glide on the edges themselves (offset 0). Outcodes always use the clip rectangle itself.
struct KVXclipEdges {
    float top, right, left, bottom; // the cutting lines
    float outRight, outBottom; // the outcode bounds for right and bottom
    float outTop, outLeft;
};
KVXclipEdges KVXmakeClipEdges(const KVXclipRect& clip, float farOffset);

// Sutherland-Hodgman over top, right, left, bottom, each edge only when an outcode has its
// bit. poly holds count vertices and receives the result; work is scratch. Both hold
// KVX_CLIP_VERTICES. Returns the vertex count, 0 when fewer than 3 remain or a polygon that is
// not convex would outgrow the buffers.
int KVXclipPolygon(KVXclipVertex* poly, int count, KVXclipVertex* work, const KVXclipEdges& edges);
// Keeps the inside part of a line of two vertices; returns 2, or 0 when nothing is left.
int KVXclipLine(KVXclipVertex* line, const KVXclipEdges& edges);
