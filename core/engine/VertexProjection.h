// The engine's own vertex projection: view-space points to screen positions with 4 fractional
// bits, their clip codes against the six view planes, and the shared buffer every mesh vertex
// is projected into once per frame.
#pragma once

#include "core/Matrix34.h"

#include <cstdint>

struct EngineVertex;

constexpr int PROJECTED_VERTEX_CAPACITY = 15000; // bodies with more vertices are not drawn
constexpr int CLIP_BUFFER_VERTICES = 16; // a triangle clipped by two planes needs 5

// Outcode bits of a view-space point. The x and y planes are the 90-degree frustum the
// projection scales produce.
constexpr uint32_t OUTCODE_NEAR = 0x20; // nearer than the near plane, or not in front at all
constexpr uint32_t OUTCODE_FAR = 0x10;
constexpr uint32_t OUTCODE_RIGHT = 0x08; // x > z
constexpr uint32_t OUTCODE_LEFT = 0x04; // x < -z
constexpr uint32_t OUTCODE_BOTTOM = 0x02; // y > z
constexpr uint32_t OUTCODE_TOP = 0x01; // y < -z
constexpr uint32_t OUTCODE_MASK = 0xFF;

constexpr float ROUND16_BIAS = 786432.0f; // 3 x 2^18: floats there are 1/16 apart

struct ProjectedVertex {
    float viewX, viewY, viewZ; // x and y already carry the projection scales
    float screenX, screenY; // pixels, multiples of 1/16; unset for a point not in front
    float w; // 1 / viewZ; unset for a point not in front
    uint32_t outcode;
};

// One corner of a triangle on its way to the driver: position, colour and texture coordinates,
// interpolated in view space when an edge is clipped.
struct ClipVertex {
    float screenX, screenY;
    float r, g, b;
    uint32_t outcode;
    float a;
    float w;
    float u, v;
    float viewX, viewY, viewZ;
};

// What the view that set up the projection shares with the per-vertex code. NOTE: screen
// positions map through the viewport's own origin and half size, so views whose left or top
// edge is not 0 project where they are.
struct ProjectionState {
    float nearZ = 1.0f;
    float farZ = 6000.0f;
    float centreX = 0.0f; // the viewport centre in screen pixels
    float centreY = 0.0f;
    float halfWidth = 0.0f; // half the viewport's pixel columns and rows
    float halfHeight = 0.0f;
    float left = 0.0f; // the viewport's first column and row
    float top = 0.0f;
    Matrix34 view = Matrix34::Identity;
};

extern ProjectionState Projection;
extern ProjectedVertex ProjectedVertices[PROJECTED_VERTEX_CAPACITY];

// The nearest multiple of 1/16, in 32-bit float arithmetic.
float Round16(float value);

// The six-bit code of a view-space point against the near and far planes of Projection and
// the four side planes; OUTCODE_NEAR alone for a point not in front of the eye.
uint32_t ComputeOutcode(float x, float y, float z);

// Screen position and w of a point in front of the eye; its outcode is left alone.
void ProjectToScreen(float x, float y, float z, float* screenX, float* screenY, float* w);

// The outcode of the vertex's view-space point and, when it is in front of the eye, its screen
// position and w; otherwise those become 0.
void ProjectClipVertex(ClipVertex* c);
