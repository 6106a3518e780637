// The Glide driver's primitives: vertices in Glide's layout, rejection, the driver's own
// culling and clipping, and the draw calls.
#include "KVX/KVXvoodoo/KVXglideDriver.h"

namespace {

constexpr float COLOR_SCALE = 255.0f;
constexpr float LOWEST_ALPHA = 1.0f; // alpha reaches the board as 1..255
constexpr float HIGHEST_ALPHA = 255.0f;

// Attribute slots of the shared clipper.
enum { ATTR_R, ATTR_G, ATTR_B, ATTR_A, ATTR_S0, ATTR_T0, ATTR_S1, ATTR_T1 };

// The order of attrs must match the ATTR_ enum, because the loop copies by position and FromClip
// reads the slots back by name. The vertex's q travels in the clipper's w.
KVXclipVertex ToClip(const KVXglideVertex& v) {
    KVXclipVertex c = {};
    c.x = v.x;
    c.y = v.y;
    c.w = v.q;
    const float attrs[] = {v.r, v.g, v.b, v.a, v.s0, v.t0, v.s1, v.t1};
    for (int i = 0; i <= ATTR_T1; ++i) {
        c.attr[i] = attrs[i];
    }
    c.outcode = v.outcode;
    return c;
}

// The reverse of ToClip. The member one has no slot in the clipper, so it is written afresh here,
// as MakeVertex does.
KVXglideVertex FromClip(const KVXclipVertex& c) {
    KVXglideVertex v = {};
    v.x = c.x;
    v.y = c.y;
    v.q = c.w;
    v.r = c.attr[ATTR_R];
    v.g = c.attr[ATTR_G];
    v.b = c.attr[ATTR_B];
    v.a = c.attr[ATTR_A];
    v.one = 1.0f;
    v.s0 = c.attr[ATTR_S0];
    v.t0 = c.attr[ATTR_T0];
    v.s1 = c.attr[ATTR_S1];
    v.t1 = c.attr[ATTR_T1];
    v.outcode = c.outcode;
    return v;
}

void CopyColor(const KVXglideVertex& from, KVXglideVertex* to) {
    to->r = from.r;
    to->g = from.g;
    to->b = from.b;
    to->a = from.a;
}

} // namespace

int KVXglideDriver::KVXbeginPrimitive(int type) {
    int result = 0;
    common.BeginPrimitive(type, &result);
    return result;
}

int KVXglideDriver::KVXvertex(float x, float y, float z, float w) {
    int result = 0;
    common.AddVertex(x, y, z, w, &result);
    return result;
}

// A refusal by the shared state hands back its own result. A primitive that ends without being
// complete is not drawn, yet still returns 1.
int KVXglideDriver::KVXendPrimitive() {
    int result = 0;
    bool complete = false;
    if (!common.EndPrimitive(&result, &complete)) {
        return result;
    }
    if (complete) {
        Submit();
    }
    return 1;
}

// With a texture, u and v are multiplied by w as well as by the scale, since Glide takes s and t
// already multiplied by q. For example u 0.5, w 0.25 and an sScale of 256 give an s0 of 32. Submit
// calls ApplyStates first, so the scales are read after the texture has been bound.
void KVXglideDriver::MakeVertex(const KVXprimVertex& from, bool textured,
                                KVXglideVertex* to) const {
    *to = KVXglideVertex();
    to->x = from.x;
    to->y = from.y;
    to->q = from.w;
    // NOTE: red, green and blue outside 0..1 are outside the contract and pass unlimited.
    to->r = from.color[1] * COLOR_SCALE;
    to->g = from.color[2] * COLOR_SCALE;
    to->b = from.color[3] * COLOR_SCALE;
    float alpha = from.color[0] * COLOR_SCALE;
    // Opacity 0 becomes 1, and 1.5, which scales to 382.5, becomes 255.
    alpha = alpha < LOWEST_ALPHA ? LOWEST_ALPHA : (alpha > HIGHEST_ALPHA ? HIGHEST_ALPHA : alpha);
    to->a = alpha;
    to->one = 1.0f;
    if (textured) {
        to->s0 = from.uv[0][0] * from.w * sScale;
        to->t0 = from.uv[0][1] * from.w * tScale;
    } else {
        to->s0 = from.uv[0][0];
        to->t0 = from.uv[0][1];
    }
    to->s1 = from.uv[1][0];
    to->t1 = from.uv[1][1];
    to->outcode = from.outcode;
}

// ApplyStates must run first: fill, colour mode and cull are then read from the applied word,
// which it has just brought up to date. Rejection and culling look at the vertices as given,
// before any colour is copied or edge clipped.
void KVXglideDriver::Submit() {
    ApplyStates();
    const int count = common.vertexNeeded;
    const KVXprimVertex* given = common.vertices;
    const bool textured = AppliedField(KVX_FIELD_FILL) == KVX_FILL_TEXTURED;
    const bool flat = AppliedField(KVX_FIELD_COLOR) == KVX_COLOR_FLAT;
    KVXglideVertex v[KVX_PRIMITIVE_VERTICES];
    for (int i = 0; i < count; ++i) {
        MakeVertex(given[i], textured, &v[i]);
    }
    // A point is either wholly in or not drawn; it never reaches the clipper.
    if (count == 1) {
        if (v[0].outcode == 0) {
            gr.grDrawPoint(&v[0]);
        }
        return;
    }
    if (KVXrejected(given, count)) {
        return;
    }
    if (count > 2 && KVXculled(given, AppliedField(KVX_FIELD_CULL))) {
        return;
    }
    // Glide interpolates between vertex colours, so a flat primitive needs the first vertex's
    // colour in all of them.
    if (flat) {
        for (int i = 1; i < count; ++i) {
            CopyColor(v[0], &v[i]);
        }
    }
    // The union is 0 only if every vertex lies inside. Outcodes 1, 0 and 4 give 5, and the
    // primitive goes to the clipper.
    uint32_t outcodes = 0;
    for (int i = 0; i < count; ++i) {
        outcodes |= v[i].outcode;
    }
    if (outcodes != 0) {
        DrawClipped(v, count, flat, count == 2);
    } else if (count == 2) {
        gr.grDrawLine(&v[0], &v[1]);
    } else if (count == 3) {
        gr.grDrawTriangle(&v[0], &v[1], &v[2]);
    } else {
        gr.grDrawVertexArrayContiguous(GR_TRIANGLE_FAN, static_cast<uint32_t>(count), v,
                                       sizeof(KVXglideVertex));
    }
}

// The clipper works on copies and leaves its result in poly; work is scratch space for polygons
// only. The vertices passed in stay unchanged, so vertices[0] still holds the flat colour
// afterwards.
void KVXglideDriver::DrawClipped(KVXglideVertex* vertices, int count, bool flat, bool line) {
    KVXclipVertex poly[KVX_CLIP_VERTICES];
    KVXclipVertex work[KVX_CLIP_VERTICES];
    for (int i = 0; i < count; ++i) {
        poly[i] = ToClip(vertices[i]);
    }
    const KVXclipEdges edges = common.ClipEdges();
    const int clipped = line ? KVXclipLine(poly, edges) : KVXclipPolygon(poly, count, work, edges);
    if (clipped < (line ? 2 : 3)) {
        return;
    }
    for (int i = 0; i < clipped; ++i) {
        clipBuffer[i] = FromClip(poly[i]);
        // Vertices made by clipping get interpolated colours; copying again gives them exactly the
        // first vertex's.
        if (flat) {
            CopyColor(vertices[0], &clipBuffer[i]);
        }
    }
    if (line) {
        gr.grDrawLine(&clipBuffer[0], &clipBuffer[1]);
    } else {
        // Clipping can add vertices, so even a triangle is drawn as a fan: with one corner cut off
        // it has four vertices and becomes two triangles.
        gr.grDrawVertexArrayContiguous(GR_TRIANGLE_FAN, static_cast<uint32_t>(clipped), clipBuffer,
                                       sizeof(KVXglideVertex));
    }
}
