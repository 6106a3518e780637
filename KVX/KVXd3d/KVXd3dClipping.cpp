// Clipping of lines and polygons in the device's vertex format.
#include "KVX/KVXd3d/KVXd3dClipping.h"

#include "KVX/KVXclip.h"

namespace {

// Converts device vertices to the clipper's form, has KVXclip cut them, and converts what is left
// back into the same array. ToClip and FromClip are inverses only under the same mode, since the
// mode decides which attributes are carried multiplied by rhw. Attribute fixes the slot each value
// has in attr between the two.
enum Attribute { ATTR_A, ATTR_R, ATTR_G, ATTR_B, ATTR_FOG, ATTR_U0, ATTR_V0, ATTR_U1, ATTR_V1 };
static_assert(ATTR_V1 + 1 == KVX_CLIP_ATTRIBUTES, "every clip attribute has its place");

float Byte(uint32_t word, int shift) {
    return static_cast<float>((word >> shift) & 0xFF);
}

uint32_t Limited(float value) {
    const int v = KVXround(value);
    if (v > 255) {
        return 255;
    }
    return v < 0 ? 0u : static_cast<uint32_t>(v);
}

KVXclipVertex ToClip(const D3DTLVertex2& v, const KVXd3dClipMode& mode) {
    KVXclipVertex c = {};
    c.x = v.x;
    c.y = v.y;
    c.z = v.z;
    c.w = v.rhw;
    // Values divided by depth vary linearly across the screen, so cutting an edge at a fraction of
    // its length stays correct. The second coordinate pair and fog are interpolated as they are.
    c.attr[ATTR_U0] = mode.textured ? v.u0 * v.rhw : v.u0;
    c.attr[ATTR_V0] = mode.textured ? v.v0 * v.rhw : v.v0;
    c.attr[ATTR_U1] = v.u1;
    c.attr[ATTR_V1] = v.v1;
    if (mode.iterated) {
        // Alpha 200 at rhw 0.5 travels as 100, and FromClip's division by 0.5 gives 200 again.
        c.attr[ATTR_A] = Byte(v.diffuse, 24) * v.rhw;
        c.attr[ATTR_R] = Byte(v.diffuse, 16) * v.rhw;
        c.attr[ATTR_G] = Byte(v.diffuse, 8) * v.rhw;
        c.attr[ATTR_B] = Byte(v.diffuse, 0) * v.rhw;
    }
    c.attr[ATTR_FOG] = mode.fog ? Byte(v.specular, 24) : 0.0f;
    c.outcode = v.specular & 0xFF;
    return c;
}

D3DTLVertex2 FromClip(const KVXclipVertex& c, const KVXd3dClipMode& mode) {
    D3DTLVertex2 v = {};
    v.x = c.x;
    v.y = c.y;
    v.z = c.z;
    v.rhw = c.w;
    v.u0 = mode.textured ? c.attr[ATTR_U0] / c.w : c.attr[ATTR_U0];
    v.v0 = mode.textured ? c.attr[ATTR_V0] / c.w : c.attr[ATTR_V0];
    v.u1 = c.attr[ATTR_U1];
    v.v1 = c.attr[ATTR_V1];
    if (mode.iterated) {
        v.diffuse = Limited(c.attr[ATTR_A] / c.w) << 24 | Limited(c.attr[ATTR_R] / c.w) << 16 |
                    Limited(c.attr[ATTR_G] / c.w) << 8 | Limited(c.attr[ATTR_B] / c.w);
    } else {
        v.diffuse = mode.flatColor;
    }
    uint32_t fog = 0;
    if (mode.fog) {
        fog = Limited(c.attr[ATTR_FOG]);
    } else if (!mode.line) {
        fog = 255;
    }
    // Fog and outcode share this word: fog in the top byte, outcode in the lowest.
    v.specular = fog << 24 | (c.outcode & 0xFF);
    return v;
}

} // namespace

int KVXd3dClip(D3DTLVertex2* vertices, int count, const KVXd3dClipMode& mode,
               const KVXclipEdges& edges) {
    // Both arrays have fixed room and the loop has no bound check, so count must not exceed
    // KVX_CLIP_VERTICES.
    KVXclipVertex poly[KVX_CLIP_VERTICES];
    KVXclipVertex work[KVX_CLIP_VERTICES];
    for (int i = 0; i < count; ++i) {
        poly[i] = ToClip(vertices[i], mode);
    }
    const int left =
        mode.line ? KVXclipLine(poly, edges) : KVXclipPolygon(poly, count, work, edges);
    for (int i = 0; i < left; ++i) {
        vertices[i] = FromClip(poly[i], mode);
    }
    return left;
}
