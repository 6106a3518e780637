// The Direct3D driver's primitive clipper: vertices in the device's format are cut against the
// clip rectangle with perspective-correct colours, fog and texture coordinates. A pure
// function of its inputs, so that it can be checked on its own.
#pragma once

#include "KVX/KVXprimitive.h"
#include "platform/ddraw/DDraw.h"

#include <cstdint>

struct KVXd3dClipMode {
    bool textured = false; // u and v of unit 0 are interpolated over rhw
    bool iterated = false; // the colours are interpolated over rhw; else flatColor is used
    bool fog = false; // the fog byte is interpolated; else 255 on polygons
    bool line = false;
    uint32_t flatColor = 0; // ARGB of the first vertex
};

// Clips count vertices (2 for a line, 3 or 4 for a polygon) whose specular byte 0 holds the
// outcode, writing the result over vertices (room for KVX_CLIP_VERTICES). Returns the count
// left: 2 for a line, 3 or more for a polygon, 0 when it is cut away.
int KVXd3dClip(D3DTLVertex2* vertices, int count, const KVXd3dClipMode& mode,
               const KVXclipEdges& edges);
