// Outcodes, rejection, culling and clipping of primitives.
#include "KVX/KVXprimitive.h"

#include <utility>

// Decides which points, lines, triangles and quads are drawn and trims those that cross the clip
// rectangle. KVXoutcode marks the sides on which a vertex lies outside, and KVXrejected uses the
// marks to drop whole primitives. KVXculled drops by winding. KVXclipPolygon and KVXclipLine cut
// against the edges from KVXmakeClipEdges, in the order top, right, left, bottom. Outcodes must be
// filled in before rejection or clipping, because the clippers skip an edge that no outcode names.
int KVXverticesNeeded(int type) {
    switch (type) {
    case KVX_PRIM_POINT:
        return 1;
    case KVX_PRIM_LINE:
        return 2;
    case KVX_PRIM_TRIANGLE:
        return 3;
    case KVX_PRIM_QUAD:
        return 4;
    default:
        return 0;
    }
}

// Comparisons are strict, so a vertex exactly on an edge or depth limit counts as inside.
uint32_t KVXoutcode(float x, float y, float z, float w, const KVXclipRect& clip,
                    KVXdepthRange range) {
    uint32_t code = 0;
    if (y < clip.top) {
        code |= KVX_OUT_TOP;
    }
    if (y > clip.bottom) {
        code |= KVX_OUT_BOTTOM;
    }
    if (x < clip.left) {
        code |= KVX_OUT_LEFT;
    }
    if (x > clip.right) {
        code |= KVX_OUT_RIGHT;
    }
    if (range == KVX_DEPTHRANGE_Z) {
        code |= (z > 1.0f ? KVX_OUT_DEPTH_4 : 0u) | (z < 0.0f ? KVX_OUT_DEPTH_5 : 0u);
    } else {
        code |= (w < 0.0f ? KVX_OUT_DEPTH_4 : 0u) | (w > 1.0f ? KVX_OUT_DEPTH_5 : 0u);
    }
    return code;
}

// One vertex out of depth drops the whole primitive, as the clippers here cut only in x and y.
// Otherwise all vertices must share an outside edge: LEFT with LEFT|TOP is dropped, LEFT with
// RIGHT is kept because it may cross the rectangle.
bool KVXrejected(const KVXprimVertex* vertices, int count) {
    uint32_t shared = KVX_OUT_X | KVX_OUT_Y;
    for (int i = 0; i < count; ++i) {
        if (vertices[i].outcode & KVX_OUT_DEPTH) {
            return true;
        }
        shared &= vertices[i].outcode;
    }
    return shared != 0;
}

// Twice the signed area of the first three vertices: (0,0), (10,0), (0,10) gives 10 x 10 - 0 x 0 =
// 100. A quad is judged by those three alone.
float KVXcullSign(const KVXprimVertex* v) {
    return (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
}

// A zero area is never culled, whatever the mode.
bool KVXculled(const KVXprimVertex* vertices, int cullMode) {
    const float e = KVXcullSign(vertices);
    if (cullMode == KVX_CULL_NEGATIVE) {
        return e < 0.0f;
    }
    if (cullMode == KVX_CULL_POSITIVE) {
        return e > 0.0f;
    }
    return false;
}

// Cutting uses the shifted right and bottom, outcodes the unshifted ones. With right 640 and
// farOffset 0.5, a vertex at 640.25 is marked RIGHT yet counts as inside and is not cut.
KVXclipEdges KVXmakeClipEdges(const KVXclipRect& clip, float farOffset) {
    KVXclipEdges e;
    e.top = clip.top;
    e.left = clip.left;
    e.right = clip.right + farOffset;
    e.bottom = clip.bottom + farOffset;
    e.outTop = clip.top;
    e.outLeft = clip.left;
    e.outRight = clip.right;
    e.outBottom = clip.bottom;
    return e;
}

namespace {

enum Edge { EDGE_TOP, EDGE_RIGHT, EDGE_LEFT, EDGE_BOTTOM };

// Indexed by Edge, so both must keep the same order.
const uint32_t EDGE_BIT[4] = {KVX_OUT_TOP, KVX_OUT_RIGHT, KVX_OUT_LEFT, KVX_OUT_BOTTOM};

float EdgeValue(const KVXclipEdges& e, int edge) {
    switch (edge) {
    case EDGE_TOP:
        return e.top;
    case EDGE_RIGHT:
        return e.right;
    case EDGE_LEFT:
        return e.left;
    default:
        return e.bottom;
    }
}

bool Horizontal(int edge) {
    return edge == EDGE_TOP || edge == EDGE_BOTTOM;
}

bool Inside(const KVXclipVertex& v, const KVXclipEdges& e, int edge) {
    switch (edge) {
    case EDGE_TOP:
        return v.y >= e.top;
    case EDGE_RIGHT:
        return v.x <= e.right;
    case EDGE_LEFT:
        return v.x >= e.left;
    default:
        return v.y <= e.bottom;
    }
}

// The point where a-b crosses the edge: the edge value on its axis, everything else as
// a + t (b - a); the outcode is taken again for the other axis only.
KVXclipVertex Cross(const KVXclipVertex& a, const KVXclipVertex& b, const KVXclipEdges& e,
                    int edge) {
    const float value = EdgeValue(e, edge);
    const bool horizontal = Horizontal(edge);
    // The divisor is not zero, because callers pass one end inside and one outside this edge. From
    // x 90 to 110 with the edge at 100, t is 0.5.
    const float t = horizontal ? (value - a.y) / (b.y - a.y) : (value - a.x) / (b.x - a.x);
    KVXclipVertex v;
    v.x = horizontal ? a.x + t * (b.x - a.x) : value;
    v.y = horizontal ? value : a.y + t * (b.y - a.y);
    v.z = a.z + t * (b.z - a.z);
    v.w = a.w + t * (b.w - a.w);
    for (int i = 0; i < KVX_CLIP_ATTRIBUTES; ++i) {
        v.attr[i] = a.attr[i] + t * (b.attr[i] - a.attr[i]);
    }
    // A point cut at the top may still lie left or right of the rectangle; without fresh bits the
    // later pass for that side could be skipped.
    v.outcode = 0;
    if (horizontal) {
        v.outcode |= v.x < e.outLeft ? KVX_OUT_LEFT : 0u;
        v.outcode |= v.x > e.outRight ? KVX_OUT_RIGHT : 0u;
    } else {
        v.outcode |= v.y < e.outTop ? KVX_OUT_TOP : 0u;
        v.outcode |= v.y > e.outBottom ? KVX_OUT_BOTTOM : 0u;
    }
    return v;
}

bool AnyOutside(const KVXclipVertex* v, int count, uint32_t bit) {
    for (int i = 0; i < count; ++i) {
        if (v[i].outcode & bit) {
            return true;
        }
    }
    return false;
}

} // namespace

// Both arrays need room for KVX_CLIP_VERTICES, since they swap roles after each cutting pass. The
// result is left in poly; after a return of 0 its contents may be half clipped.
int KVXclipPolygon(KVXclipVertex* poly, int count, KVXclipVertex* work, const KVXclipEdges& edges) {
    KVXclipVertex* in = poly;
    KVXclipVertex* out = work;
    for (int edge = EDGE_TOP; edge <= EDGE_BOTTOM; ++edge) {
        if (!AnyOutside(in, count, EDGE_BIT[edge])) {
            continue;
        }
        int produced = 0;
        for (int i = 0; i < count; ++i) {
            const KVXclipVertex& a = in[i];
            const KVXclipVertex& b = in[(i + 1) % count];
            const bool aInside = Inside(a, edges, edge);
            // NOTE: a convex polygon gains at most one vertex an edge; only a crossed-over
            // quad could need more room, and it is dropped rather than overrun the buffer.
            if (aInside) {
                if (produced == KVX_CLIP_VERTICES) {
                    return 0;
                }
                out[produced++] = a;
            }
            // A triangle with one corner outside keeps two vertices and gains two crossings,
            // making four.
            if (aInside != Inside(b, edges, edge)) {
                if (produced == KVX_CLIP_VERTICES) {
                    return 0;
                }
                out[produced++] = Cross(a, b, edges, edge);
            }
        }
        count = produced;
        if (count < 3) {
            return 0;
        }
        std::swap(in, out);
    }
    // After an odd number of cutting passes the result sits in work and must be copied back.
    if (in != poly) {
        for (int i = 0; i < count; ++i) {
            poly[i] = in[i];
        }
    }
    return count;
}

// Moves the ends in place and returns 2, or 0 when nothing is left, by which time an end may
// already have moved.
int KVXclipLine(KVXclipVertex* line, const KVXclipEdges& edges) {
    for (int edge = EDGE_TOP; edge <= EDGE_BOTTOM; ++edge) {
        if (!((line[0].outcode | line[1].outcode) & EDGE_BIT[edge])) {
            continue;
        }
        const bool in0 = Inside(line[0], edges, edge);
        const bool in1 = Inside(line[1], edges, edge);
        if (!in0 && !in1) {
            return 0;
        }
        // At most one end is outside here. If neither is, the marked end lies within the farOffset
        // margin and stays put.
        if (!in0) {
            line[0] = Cross(line[0], line[1], edges, edge);
        } else if (!in1) {
            line[1] = Cross(line[0], line[1], edges, edge);
        }
    }
    return 2;
}
