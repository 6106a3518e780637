// The face under the pointer: the request the 3D cursor leaves for the next render, the answer
// the render walk writes, and the texture coordinates under the pointer on the hit face.
#pragma once

#include "core/engine/VertexProjection.h"

class BodyInstance;
class RenderView;
struct EngineFace;

constexpr float PICK_NO_HIT = 999999.0f; // the depth of a pick that hit nothing

struct PickResult {
    float pointerX = 0.0f; // screen pixels
    float pointerY = 0.0f;
    float depth = PICK_NO_HIT; // view-space depth of the nearest hit
    float spare = 0.0f;
    BodyInstance* object = nullptr;
    const EngineFace* face = nullptr; // in the object's mesh
    int node = 0; // the node that owns the face
    ProjectedVertex corner[3] = {}; // the face's corners 0, 1 and 2 as projected

    // The face's texture coordinates at the pointer, interpolated with perspective; (0, 0)
    // without a face, corner 0's for a face seen edge-on.
    void GetTexCoords(float* u, float* v) const;
};

// The process-wide exchange between the 3D cursor and the render walk.
struct PickExchange {
    RenderView* pickView = nullptr; // the view that picks in its next render, null for none
    PickResult pick; // pointer x and y are the request, the rest the answer
};

extern PickExchange GlobalPick;

// Whether the face drawn with the three corners covers the pixel whose centre is the pointer:
// it lies inside the screen triangle, or on a top or left edge of it, as the driver fills pixels;
// from the front always, from behind only for a two-sided face (the faces the driver culls
// with KVX_CULL_POSITIVE). Its view-space depth there.
bool PointerInTriangle(float px, float py, const ProjectedVertex& c0, const ProjectedVertex& c1,
                       const ProjectedVertex& c2, bool twoSided, float* depth);
